#pragma once
// The 16 x 16 pictures of the commands that carry one (New, Open, Save,
// Undo, Redo, Zoom Out, Zoom In, Send, Receive, Option, About): the desktop
// theme's where it has them, else drawn here.
#include <QIcon>

namespace zd::tagcraft {

class DesignerIcons {
public:
    // An empty icon for a command without a picture.
    static QIcon icon(int id);
};

} // namespace zd::tagcraft
