/*
 * Finds the Alt letters that more than one part of a window claims. Each caption's letter is the
 * one behind its first single "&"; captions are gathered in a map under that letter, and letters
 * holding two or more become one line each. Only what is visible at the call counts, so the window
 * must be shown first.
 */
#include "tests/support/Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QTabBar>

namespace zd::test {

QChar mnemonicOf(const QString& text)
{
    // In "A && &B" the pair at 2 and 3 is stepped over whole and the "&" at 5 gives 'b'. A
    // trailing "&" marks nothing.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

QStringList mnemonicClashes(QWidget* window)
{
    QMap<QChar, QStringList> targets;
    const auto add = [&](const QString& text) {
        const QChar key = mnemonicOf(text);
        if (!key.isNull())
            targets[key] << text;
    };
    const auto mine = [window](const QWidget* w) { return w->isVisible() && w->window() == window; };
    // menuBar() would make a bar for a main window that has none, so menuWidget() is asked first.
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuWidget()) {
        for (QAction* action : main->menuBar()->actions())
            if (action->isVisible())
                add(action->text());
    }
    for (QTabBar* bar : window->findChildren<QTabBar*>())
        if (mine(bar))
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    add(bar->tabText(i));
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (mine(button))
            add(button->text());
    // The suite's flat push button shows its Alt key from its caption.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (mine(w) && !qobject_cast<QAbstractButton*>(w) && w->property("caption").userType() == QMetaType::QString)
            add(w->property("caption").toString());
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        if (mine(box) && box->isCheckable())
            add(box->title());
    for (QLabel* label : window->findChildren<QLabel*>())
        if (mine(label) && label->buddy())
            add(label->text());
    QStringList out;
    // The map is ordered by letter, so the lines come in the same order on every run.
    for (auto it = targets.cbegin(); it != targets.cend(); ++it)
        if (it.value().size() > 1)
            out << QStringLiteral("Alt+%1: %2").arg(it.key().toUpper(), it.value().join(QStringLiteral(" | ")));
    return out;
}

} // namespace zd::test
