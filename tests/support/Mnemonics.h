#pragma once
// What a window test checks of a window's Alt keys: each letter leads to one
// place. Counted are the menu bar's menus, the tabs of visible tab bars, the
// visible buttons (the flat push button's caption too) and group boxes, and
// the visible labels that lead to a control, all of the window itself (not
// of its dialogs).
#include <QStringList>

class QWidget;

namespace zd::test {

// The letter a text's "&" marks, lower case; none for a text without one
// ("&&" is a plain "&").
QChar mnemonicOf(const QString& text);

// One line per letter that leads to more than one place, naming them;
// empty when every letter has one target.
QStringList mnemonicClashes(QWidget* window);

} // namespace zd::test
