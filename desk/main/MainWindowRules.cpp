/*
 * Stateless helpers that build version texts and turn keys into a page index, where -1 means that
 * no page is to be selected.
 */
#include "desk/main/MainWindowRules.h"

namespace zd::desk {

QString MainWindowRules::caption(const QString& translated, int major, int minor, int revision,
                                 const QString& edition)
{
    return translated + QStringLiteral(" V%1.%2.%3 ").arg(major).arg(minor).arg(revision) + edition;
}

QString MainWindowRules::aboutVersion(int major, int minor, int revision, const QString& edition)
{
    return QStringLiteral("Version %1.%2.%3 ").arg(major).arg(minor).arg(revision) + edition;
}

int MainWindowRules::nextPage(int current, int count, bool backward)
{
    if (count <= 0)
        return -1;
    const int from = current < 0 ? 0 : current;
    // Adding count before subtracting keeps the remainder from going negative: backward from page
    // 0 of 3 gives (0 + 3 - 1) % 3 = 2.
    return backward ? (from + count - 1) % count : (from + 1) % count;
}

int MainWindowRules::acceleratorPage(const QStringList& captions, int keyCode)
{
    for (int i = 0; i < captions.size(); ++i) {
        QString text = captions.at(i);
        // Pairs go first, so an escaped ampersand is not taken for the mark: "A && B&C" still
        // yields C.
        text.remove(QStringLiteral("&&"));
        const qsizetype amp = text.lastIndexOf(QLatin1Char('&'));
        if (amp < 0 || amp + 1 >= text.size())
            continue;
        if (text.at(amp + 1).unicode() == keyCode)
            return i;
    }
    return -1;
}

} // namespace zd::desk
