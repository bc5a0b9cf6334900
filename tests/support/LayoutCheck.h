#pragma once
// What a window test checks of a laid-out window: every visible button (the
// suite's push buttons among them) lies whole inside its pane (the dock
// widget, or the window, that holds it) or, inside a scroll area, can be
// scrolled to; no two buttons that show overlap; no button or label shows
// its text cut.
#include <QStringList>

class QWidget;

namespace zd::test {

// One line per fault, empty when the window is sound.
QStringList layoutFaults(QWidget* window);

} // namespace zd::test
