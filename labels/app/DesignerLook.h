#pragma once
// The one background colour the designer's windows share (the document
// windows, rulers, the model dialog, the text editor and the about box): the
// face colour of the main window's bars.
#include <QColor>

namespace zd::tagcraft {

QColor DesignerBackColor();

} // namespace zd::tagcraft
