#pragma once
// The line at a window's foot that confirms work stored: after a save (or a
// delete) it says what was stored, with the time, so that a second save of
// the same thing shows as well; any other outcome leaves it empty, so that
// it never vouches for a save that failed.
#include <QLabel>

namespace zd {

class SavedLine : public QLabel {
public:
    explicit SavedLine(QWidget* parent = nullptr);

    // "hh:mm:ss  " and the text.
    void say(const QString& text);
    void forget();
};

} // namespace zd
