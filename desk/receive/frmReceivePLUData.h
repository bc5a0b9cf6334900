#pragma once
// The received-PLU window: the PLUs read back from scales (RC_PLU), page by
// page, filtered by scale and main group, those that differ from the master
// PLU shown in light yellow. From here the user reads PLUs from scales,
// applies the marked differences, copies one scale's PLUs into PLU, exports
// one scale's PLUs to a CSV file and starts the PLU list printing program.
//
// The rules live in ReceivedPluFilters, ReceivedPluApply and
// ReceivedPluExport; the window shows, collects and calls. The list query
// it remembers belongs to the page query it is given, so it outlives the
// window.
#include "desk/receive/ReceivedPluApply.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zd {
class PluPageModel;
class PluPageQuery;
class frmStatusprocess;
struct ProgressTexts;
}

namespace zd::kitlib {
class ScalePicker;
}

namespace zd::desk {

struct Program;

// What the window asks of its surroundings.
struct ReceiveServices {
    kitlib::ScalePicker* picker = nullptr;
    // Reads the PLUs of the listed scales (the data-exchange object's RDFPLU).
    std::function<void(const QString& scaleList, bool clear)> readPlus;
    // The file the export writes to, proposed name given; empty: cancelled.
    std::function<QString(const QString& proposed)> saveFileName;
    // Starts a program of the program folder without waiting; false when
    // it cannot be started.
    std::function<bool(const QString& path)> startProgram;
    // The main window's PLU list after PLU changed.
    std::function<void()> refreshPluList;
};

class frmReceivePLUData : public QDialog {
    Q_OBJECT
public:
    frmReceivePLUData(Program& program, PluPageQuery& pageQuery, ReceiveServices services, QWidget* parent = nullptr);
    ~frmReceivePLUData() override;

    // The buttons' commands.
    void ReceivePLU();
    bool ImportRecScalePLUToPLUtbl();
    bool UpdateReceivedPLUToPLU(qint16 importType);
    bool ExportReceivedPLUToCSV();
    void PrintPLUList();
    void SelectReset();
    void GoToPage(int pageNo);

    void FillScaleFilter();
    void FillMGFilter();

    int pageNo() const { return m_pageNo; }
    int pageCount() const { return m_pageCount; }
    PluPageModel& gridModel() const { return *m_model; }
    QTableView* grid() const { return wndRevPLU; }
    QComboBox* scaleFilter() const { return cobSelectScaleList; }
    QComboBox* mainGroupFilter() const { return cobSelectMGList; }

private:
    void buildWidgets();
    void LoadGridLayout();
    void LoadReceivedList();
    void showPage();
    void setPageButtons();
    QString text(const QString& key) const;
    QString globalText(const QString& key) const;
    ProgressTexts progressTexts(const char* title, const char* done, const QString& file) const;
    frmStatusprocess* progressWindow();
    void showOutcome(const ReceivedPluApply::Outcome& outcome, const QString& done);
    QString pickOneScale();

    Program& m_program;
    PluPageQuery& m_query;
    ReceiveServices m_services;
    std::unique_ptr<PluPageModel> m_model;
    std::unique_ptr<frmStatusprocess> m_progress;
    int m_pageNo = 0;
    int m_pageCount = 0;

    QTableView* wndRevPLU = nullptr;
    QGroupBox* fraSelectRecvPLU = nullptr;
    QLabel* lblSelectScale = nullptr;
    QComboBox* cobSelectScaleList = nullptr;
    QLabel* lblSelectMG = nullptr;
    QComboBox* cobSelectMGList = nullptr;
    QLabel* lblSelectDept = nullptr;
    QComboBox* cobSelectDeptList = nullptr;
    QPushButton* cmdSelectReset = nullptr;
    QGroupBox* fraPage = nullptr;
    QPushButton* cmdFirstPage = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QLineEdit* txtPageNo = nullptr;
    QLabel* lblSlash = nullptr;
    QLineEdit* txtPageCount = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLastPage = nullptr;
    QPushButton* cmdReceivePLU = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdUpdateToPLU = nullptr;
    QPushButton* cmdExportCSV = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExit = nullptr;
};

} // namespace zd::desk
