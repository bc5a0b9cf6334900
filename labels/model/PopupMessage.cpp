/*
 * Works out the popup's texts, picture and places from the sizes of the main window and the
 * screen, without drawing or keeping state.
 */
#include "labels/model/PopupMessage.h"

#include "labels/model/DotMath.h"

#include <algorithm>

namespace zd::tagcraft {

PopupLayout PopupMessage::ShowPopupMessage(const QString& message, const QString& title, int kind, int mainLeft,
                                           int mainTop, int mainWidth, int mainHeight, int screenWidth,
                                           int screenHeight)
{
    PopupLayout p;
    const int H = RoundHalfEven(mainHeight / 2.0);
    const int W = RoundHalfEven(mainWidth / 2.0);
    p.title = title.isEmpty() ? (kind == 0 ? QStringLiteral("Error") : QStringLiteral("Information")) : title;
    p.message = message;
    if (kind == 0)
        p.iconFile = QStringLiteral("Icon\\error.bmp");
    else if (kind == 1)
        p.iconFile = QStringLiteral("Icon\\info.bmp");
    // For W 400 and H 300 the title ends at x 374, the close box runs from 380 to 396 and the
    // message fills 10, 40 to 390, 290.
    p.titleItem = {35, 15, W - 26, 35};
    p.closeItem = {W - 20, 14, W - 4, 30};
    p.iconItem = {12, 15, 28, 31};
    p.messageItem = {10, 40, W - 10, H - 10};
    p.width = W;
    p.height = H;
    // A window edge at 2300 on a screen 1920 wide gives 1920.
    p.right = std::min(mainLeft + mainWidth, screenWidth);
    p.bottom = std::min(mainTop + mainHeight, screenHeight);
    return p;
}

} // namespace zd::tagcraft
