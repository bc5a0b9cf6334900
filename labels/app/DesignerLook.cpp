/*
 * Reads the application palette's button colour afresh on each call.
 */
#include "labels/app/DesignerLook.h"

#include <QApplication>
#include <QPalette>

namespace zd::tagcraft {

QColor DesignerBackColor()
{
    return QApplication::palette().color(QPalette::Button);
}

} // namespace zd::tagcraft
