#pragma once
// The page count of the automatic assignment: one, two or three pages.
#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zd::padmap {

class PadmapSession;

class frmAutoPDMConfig : public QDialog {
    Q_OBJECT
public:
    explicit frmAutoPDMConfig(PadmapSession& session, QWidget* parent = nullptr);

    // Runs the dialog: 1, 2 or 3 after OK; 0 after Cancel, Esc or the close box.
    int Show();

private:
    QGroupBox* fraSelectPage = nullptr;
    QRadioButton* optOnePage = nullptr;
    QRadioButton* OptTwoPages = nullptr;
    QRadioButton* optThreePages = nullptr;
    QPushButton* cmdConfirm = nullptr;
    QPushButton* cmdCancel = nullptr;
    int m_pages = 0;
};

} // namespace zd::padmap
