#include "common/SavedLine.h"

#include <QTime>

namespace zd {

SavedLine::SavedLine(QWidget* parent)
    : QLabel(parent)
{
    // Without a name: the forms' translation leaves it alone, its texts
    // come with each save.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long name wraps rather than widen the window: the line takes the
    // width the window has and asks for none of its own.
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void SavedLine::say(const QString& text)
{
    setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + text);
}

void SavedLine::forget()
{
    clear();
}

} // namespace zd
