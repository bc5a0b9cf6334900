#include "tests/support/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QToolBar>

namespace zd::test {
namespace {

QRect globalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The suite's own push button draws its caption itself; it is known by its
// class name so that the check needs no link to the controls library.
bool isSuiteButton(const QWidget* w)
{
    return w->inherits("Glosspush");
}

QString name(const QWidget* w)
{
    const QString text = qobject_cast<const QAbstractButton*>(w) ? qobject_cast<const QAbstractButton*>(w)->text()
                         : qobject_cast<const QLabel*>(w)        ? qobject_cast<const QLabel*>(w)->text()
                         : isSuiteButton(w)                      ? w->property("caption").toString()
                                                                 : QString();
    return QStringLiteral("%1 \"%2\"").arg(w->objectName(), text);
}

// The part of the widget that shows: cut by every parent up to its window.
QRect shownRect(const QWidget* w)
{
    QRect r = globalRect(w);
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        r &= globalRect(p);
        if (p->isWindow())
            break;
    }
    return r;
}

bool inScrollArea(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    }
    return false;
}

const QWidget* paneOf(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QDockWidget*>(p) || qobject_cast<const QToolBar*>(p) || p->isWindow())
            return p;
    }
    return w->window();
}

QString plain(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Room the widget needs beside its text: the check box's box, a button's frame.
int textRoomNeeded(const QWidget* w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        // A tool button that shows only its picture shows no text to cut.
        if (auto* t = qobject_cast<const QToolButton*>(w);
            t && t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull())
            return 0;
        const int text = fm.horizontalAdvance(plain(b->text()));
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
            return text + fm.height();
        return b->text().isEmpty() ? 0 : text + 4;
    }
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap() || l->textFormat() == Qt::RichText || l->text().contains(QLatin1Char('<')) ||
            !l->pixmap().isNull())
            return 0;
        return fm.horizontalAdvance(plain(l->text()));
    }
    if (isSuiteButton(w)) {
        // Its caption is drawn as it stands: an "&" is a character.
        const QString caption = w->property("caption").toString();
        return caption.isEmpty() ? 0 : fm.horizontalAdvance(caption) + 4;
    }
    return 0;
}

} // namespace

QStringList layoutFaults(QWidget* window)
{
    QStringList faults;
    QList<QWidget*> shown;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window)
            continue;
        const bool button = qobject_cast<QAbstractButton*>(w) != nullptr || isSuiteButton(w);
        const bool label = qobject_cast<QLabel*>(w) != nullptr;
        if (!button && !label)
            continue;
        // A control scrolled out of sight is reached by scrolling.
        const QRect visible = shownRect(w);
        const bool scrolls = inScrollArea(w);
        if (!scrolls) {
            const QWidget* pane = paneOf(w);
            if (!globalRect(pane).contains(globalRect(w)))
                faults << QStringLiteral("%1 lies outside its pane %2").arg(name(w), pane->objectName());
        }
        if (const int needed = textRoomNeeded(w); needed > w->width())
            faults << QStringLiteral("%1 cuts its text (%2 of %3 px)").arg(name(w)).arg(w->width()).arg(needed);
        if (button && !visible.isEmpty())
            shown << w;
    }
    for (int i = 0; i < shown.size(); ++i) {
        for (int j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->isAncestorOf(shown[j]) || shown[j]->isAncestorOf(shown[i]))
                continue;
            if (shownRect(shown[i]).intersects(shownRect(shown[j])))
                faults << QStringLiteral("%1 overlaps %2").arg(name(shown[i]), name(shown[j]));
        }
    }
    return faults;
}

} // namespace zd::test
