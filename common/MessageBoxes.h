#pragma once
// The one way the suite shows a message box. In interactive mode it shows a
// modal QMessageBox; in log-only mode (tests, background builds) it shows
// nothing and answers with a preset button, so that no box ever blocks an
// unattended run. Either way the message can go to a daily log, and the last
// messages are kept so that a test can see what would have been shown.
#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

namespace zd {

class DailyLog;

class MessageBoxes {
public:
    enum class Mode { Interactive, LogOnly };

    struct Shown {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton answer;
        // The routine a failure was reported under (logged, not shown);
        // empty for a box that reports no failure.
        QString source = {};
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    static void setMode(Mode mode);
    static Mode mode();
    // The answer given in log-only mode. NoButton (the default) answers with
    // the box's default button, or with its first button when it has none.
    static void setPresetAnswer(QMessageBox::StandardButton answer);

    // Shows the box (or, in log-only mode or without a widget application,
    // only records it) and returns the button chosen. A log, when given,
    // receives "title:    text" (the text alone when the title is empty).
    // Without a parent the box opens over the active window. When it closes,
    // the focus goes back to the control that had it, so that the user
    // goes on where the box interrupted.
    static QMessageBox::StandardButton show(
        QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::Icon icon = QMessageBox::NoIcon,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
        const DailyLog* log = nullptr);

    // A failure reported by the error reporter: an OK box with the warning
    // icon, its routine kept with the message for the tests.
    static void showFailure(QWidget* parent, const QString& title, const QString& text, const QString& source);

    // The most recent messages, oldest first (at most 100 are kept).
    static QList<Shown> history();
    static void clearHistory();
};

} // namespace zd
