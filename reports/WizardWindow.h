#pragma once
// What every window of the report and group wizards shares: a fixed frame
// without minimise and maximise buttons, centred on its owner; a caption
// band and the lines that say what to do; a row of push buttons along the
// bottom; captions from the language table; Enter for the default button
// and Esc, like closing the window, for Cancel. A window ends with the move
// the user chose, which the wizard reads to open the next window.
#include "reports/ReportWizardFlow.h"

#include <QDialog>
#include <QMessageBox>

class Glosspush;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace zd::report {

struct ReportProgram;

class WizardWindow : public QDialog {
    Q_OBJECT
public:
    using Move = ReportWizardFlow::Move;

    // The move that closed the window (Cancel until another is chosen).
    Move move() const { return m_move; }

    Glosspush* button(const QString& name) const;

protected:
    // name: the window's name in the language table; width and height of the
    // client area in twips.
    WizardWindow(ReportProgram& program, const QString& name, int widthTwips, int heightTwips, QWidget* parent);

    // A label of the lines block under the caption band.
    QLabel* addLine(const QString& name, const QString& designText);
    // The area between the lines and the buttons.
    QVBoxLayout* body() const { return m_body; }
    // A push button of the bottom row, in the order added.
    Glosspush* addButton(const QString& name, const QString& designCaption, bool isDefault = false);
    // A push button placed elsewhere by the window.
    Glosspush* makeButton(const QString& name, const QString& designCaption);

    // Captions from the language table (the window, its controls and its
    // push buttons), then the size and the place over the owner.
    void finishLoad();

    // Ends the window with the move.
    void close(Move move);

    // A message of the window's own texts.
    QMessageBox::StandardButton message(const char* textKey, const char* titleKey, QMessageBox::Icon icon);
    QString text(const QString& key) const;
    int twips(int value) const;

    ReportProgram& m_program;

    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QLabel* m_band = nullptr;
    QVBoxLayout* m_lines = nullptr;
    QVBoxLayout* m_body = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    Glosspush* m_default = nullptr;
    QSize m_design;
    Move m_move = Move::Cancel;
};

} // namespace zd::report
