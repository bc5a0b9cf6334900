#pragma once
// The dialog of the import file names: the full-data and the update-data
// file, each typed or chosen, stored by Save in "ConvertFMT.ini"; Exit
// closes without saving.
#include "conversion/recaster/DataFileNames.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zd {
struct FormLook;
}

namespace zd::recaster {

class RecasterSession;

class frmDataFile : public QDialog {
    Q_OBJECT
public:
    frmDataFile(RecasterSession& session, const FormLook& look, QWidget* parent = nullptr);

    // The open-file dialog; an empty name means it was cancelled.
    std::function<QString(QWidget*)> chooseFile;

    void BrowsePathAllData();
    void BrowsePathCHData();
    void SaveNames();

private:
    RecasterSession& m_session;
    BrowseMemory m_allData;
    BrowseMemory m_chData;

    QGroupBox* fraEdit = nullptr;
    QLineEdit* txtFileNameAllData = nullptr;
    QLineEdit* txtFileNameCHData = nullptr;
    QPushButton* cmdBrowsePathAllData = nullptr;
    QPushButton* cmdBrowsePathCHData = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;
};

} // namespace zd::recaster
