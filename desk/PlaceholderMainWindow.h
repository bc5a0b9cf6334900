#pragma once
// A plain main window with the program's title, shown at the end of the
// start-up until the real main window takes its place in main.cpp.
#include <QMainWindow>

namespace zd::desk {

struct Program;

class PlaceholderMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlaceholderMainWindow(Program& program, QWidget* parent = nullptr);
};

} // namespace zd::desk
