#pragma once
// The PLU list program's window: which PLUs to list (all, a number range, a
// department or a main group), and the list previewed or printed. The
// choices' rules live in PluListChoice.
#include "tools/itemlister/PluListChoice.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zd {
class ReportOutputDialogs;
}

namespace zd::itemlister {

class ItemlisterSession;

class frmMain : public QDialog {
    Q_OBJECT
public:
    explicit frmMain(ItemlisterSession& session, QWidget* parent = nullptr);
    ~frmMain() override;

    // Window load: databases, translation, the department and main-group lists.
    void load();

    // The print and save dialogs; the real ones until a test gives others.
    ReportOutputDialogs* dialogs = nullptr;

    PluListChoice::Kind kind() const;
    // The filter the next print or preview uses (the range boxes read as
    // Enter in each would); nullopt when there is nothing to list.
    std::optional<pluinfo::PluFilter> currentFilter();

    void Print();
    void PrintView();

    QGroupBox* fraSelectRange = nullptr;
    QRadioButton* optPrintAllPLU = nullptr;
    QRadioButton* optPrintPartPLU = nullptr;
    QRadioButton* optByDept = nullptr;
    QRadioButton* optByMG = nullptr;
    QLineEdit* txtStartPLUNo = nullptr;
    QLineEdit* txtEndPLUNo = nullptr;
    QLabel* lblStartPLU = nullptr;
    QLabel* lblSplitSymb = nullptr;
    QLabel* lblEndPLU = nullptr;
    QLabel* lblStartPLUName = nullptr;
    QLabel* lblEndPLUName = nullptr;
    QComboBox* cobDeptList = nullptr;
    QComboBox* combMGlist = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdPrintView = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void optionChosen();
    // Enter in a range box: its PLU's name beside it and the focus onward.
    void rangeEntered(QLineEdit* box, QLabel* name, QWidget* next);
    std::unique_ptr<pluinfo::PluInfoReport> makeReport();

    ItemlisterSession& m_session;
    std::unique_ptr<PluListChoice> m_choice;
    std::unique_ptr<ReportOutputDialogs> m_ownDialogs;
};

} // namespace zd::itemlister
