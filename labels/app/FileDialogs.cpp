/*
 * Converts the old pipe-separated filter text into the toolkit's form and runs the open and save
 * dialogs with it. Both dialogs give back an empty string when the user cancels.
 */
#include "labels/app/FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace zd::tagcraft {

QString FileDialogs::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Parts go in pairs of description and patterns. The closing "||" of a filter leaves a last
    // pair with an empty description, which is skipped, and an odd part at the end is never read.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        if (description.isEmpty())
            continue;
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            if (p == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << p.toUpper();
            // A pattern without letters, such as "*.123", would otherwise be listed twice.
            if (p.toLower() != p.toUpper())
                patterns << p.toLower();
        }
        QString shown = description;
        // The old pattern list is cut off the description, because the new one is appended in its
        // place.
        const qsizetype paren = shown.indexOf(u'(');
        if (paren >= 0)
            shown = shown.left(paren).trimmed();
        out << shown + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

QString QtFileDialogs::open(QWidget* parent, const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, QString(), qtFilter(filter));
}

QString QtFileDialogs::save(QWidget* parent, const QString& title, const QString& filter, const QString& suffix)
{
    QFileDialog dialog(parent, title, QString(), qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

} // namespace zd::tagcraft
