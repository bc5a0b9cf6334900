#pragma once
// The editor of the user tools, frmToolConfig: the tools in menu order on the
// left, the fields of one tool on the right, and the buttons that insert,
// replace, delete and move tools. It stands beside the main window, not
// modal; OK writes the list into "Zoltdesk.INI" and has the Tool menu built
// again, Cancel leaves the file as it was. The rules are ToolListState and
// UserTools.
#include "desk/tools/ToolListState.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zd {
class ErrorReporter;
class LanguageTexts;
struct FormLook;
}

namespace zd::desk {

class frmToolConfig : public QDialog {
    Q_OBJECT
public:
    frmToolConfig(const QString& iniPath, const LanguageTexts& texts, ErrorReporter& reporter, const FormLook& look,
                  QWidget* parent = nullptr);

    // Runs after the list was written (the main window builds its Tool menu).
    std::function<void()> saved;
    // Replace the file and folder pickers (tests); an empty text is a cancel.
    std::function<QString(const QString& title, const QString& filter)> openFileName;
    std::function<QString(const QString& prompt)> browseFolder;

    const ToolListState& state() const { return m_state; }

    // The buttons' actions.
    void insertTool();
    void replaceTool();
    void deleteTool();
    void moveUp();
    void moveDown();
    void showSelected();
    void browseCmdLine();
    void browseWorkingDir();
    void browseIconFile();
    // True when the list was written; the window then closes.
    bool save();

private:
    ToolEntry fields() const;
    void setFields(const ToolEntry& entry);
    void showList();
    void UpdateToolButtons();
    QString text(const char* key) const;
    QString labelText(const QLabel* label) const;

    QString m_iniPath;
    const LanguageTexts& m_texts;
    ErrorReporter& m_reporter;
    ToolListState m_state;

    QLabel* wndToolConfig = nullptr;
    QLabel* lblItems = nullptr;
    QListWidget* lstToolbar = nullptr;
    QGroupBox* fraItemProperty = nullptr;
    QLabel* lblMenuItemName = nullptr;
    QLineEdit* txtMenuItemName = nullptr;
    QLabel* lblCmdLine = nullptr;
    QLineEdit* txtCmdLine = nullptr;
    QPushButton* cmdCmdLineBrowser = nullptr;
    QLabel* lblParameters = nullptr;
    QLineEdit* txtParameters = nullptr;
    QLabel* lblWorkingDir = nullptr;
    QLineEdit* txtWorkingDir = nullptr;
    QPushButton* cmdWorkingDirBrowser = nullptr;
    QLabel* lblToolbarIconFileName = nullptr;
    QLineEdit* txtToolbarIconFileName = nullptr;
    QPushButton* cmdToolbarIconFileNameBrowser = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdReplace = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace zd::desk
