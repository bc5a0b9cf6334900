#pragma once
// The progress window of the long PLU procedures (CSV import and export, the
// import of scale-record files, the copy of received PLUs): a text, a bar
// with its percentage and an Exit button, in a small window without a title
// bar, centred over its owner. It never blocks its caller and does nothing
// by itself; the procedure sets what it shows and closes it when its work
// has ended. Exit closes it at once; the procedure goes on without it.
#include "common/ProgressTexts.h"

#include <QColor>
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zd {

class frmStatusprocess : public QDialog {
    Q_OBJECT
public:
    // exitCaption: the program's text of "frmStatusprocess.cmdExit".
    frmStatusprocess(const QString& exitCaption, const QColor& backColor = QColor(), QWidget* owner = nullptr);

    // Shows the window with the bar from minimum to maximum.
    void start(const ProgressTexts& texts, int minimum, int maximum);
    // After record n: the text, the bar and the percentage.
    void step(int n);
    // A text of its own in place of the record count (for a closing step).
    void setMessage(const QString& text);
    void hideBar();
    // The work has ended: the end text, the Exit button, and the window closes.
    void finish();

    QLabel* processLabel() const { return lblProcess; }
    QProgressBar* bar() const { return prgbarProcess; }
    QLabel* percentLabel() const { return lblPrecentValue; }
    QPushButton* exitButton() const { return cmdExit; }

private:
    void keepAlive();

    ProgressTexts m_texts;
    QLabel* lblProcess = nullptr;
    QProgressBar* prgbarProcess = nullptr;
    QLabel* lblPrecentValue = nullptr;
    QPushButton* cmdExit = nullptr;
};

} // namespace zd
