#pragma once
// The notification popup of the main window as data: its title, picture,
// the places of its four items and where it stands, for a message of a kind
// (0 error, 1 information). The window only draws what this says. All
// lengths are pixels; item boxes count inside the popup.
#include <QString>

namespace zd::tagcraft {

struct PopupBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct PopupLayout {
    QString title;      // an empty title becomes "Error" (kind 0) or "Information"
    QString message;
    QString iconFile;   // "Icon\error.bmp", "Icon\info.bmp" or none, under the program folder
    QString closeIconFile = QStringLiteral("Icon\\Close.bmp");
    int closeItemId = 1; // the main window closes the popup when this item is clicked
    PopupBox titleItem;
    PopupBox closeItem;
    PopupBox iconItem;
    PopupBox messageItem;
    int width = 0;       // half the main window's width
    int height = 0;      // half its height
    int right = 0;       // the popup's bottom-right corner on the screen
    int bottom = 0;
    int transparency = 210;      // of 255, 255 being opaque
    int animationDelayMs = 1024;
    int showDelayMs = 10240;
    bool stays = false;          // shown until closed, not hidden after the delay
};

class PopupMessage {
public:
    // mainLeft .. mainHeight: the main window on the screen; screenWidth and
    // screenHeight: the screen's size. The popup's corner sits on the main
    // window's bottom-right corner, kept inside the screen.
    static PopupLayout ShowPopupMessage(const QString& message, const QString& title, int kind, int mainLeft,
                                        int mainTop, int mainWidth, int mainHeight, int screenWidth,
                                        int screenHeight);
};

} // namespace zd::tagcraft
