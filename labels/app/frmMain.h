#pragma once
// The label designer's main window: label documents as child windows of a
// multi-document area, the menu bar, the tool bar with the zoom box, the
// status bar, the field toolbox docked on the left and the property grid on
// the right, and the notification popup. Every command has one action and
// one id; ExecuteCommand runs the id, UpdateCommands sets every action from
// one snapshot of the window through DesignerCommands::UpdateCommand.
#include "labels/model/LabelExchange.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;

namespace zd {
class CommandActions;
class CommandRouter;
}
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace zd::tagcraft {

class DesignerServices;
class FileDialogs;
class LabelDocument;
class PopupMsg;
class frmExchangeProgress;
class frmDocument;
class frmProperty;
class frmToolbox;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // services: started (InitApplication) and loaded for the main window
    // (LoadMainWindowData).
    explicit frmMain(DesignerServices& services, QWidget* parent = nullptr);
    ~frmMain() override;

    // --- commands
    // Runs the command of the id; text: the zoom box's text for 172.
    void ExecuteCommand(int id, const QString& text = QString());
    void UpdateCommands();

    // --- documents
    frmDocument* activeDocument() const;
    QList<frmDocument*> documents() const;
    int documentCounter() const { return m_documentCounter; }
    // A new document window titled "Tagcraft <counter>"; with askModel the
    // user picks its scale model first. document: one made by an import.
    frmDocument* NewDocument(bool askModel, std::unique_ptr<LabelDocument> document = nullptr);
    void OpenDocument();
    // The Save command on a document (the active one when none is given);
    // false when nothing was saved.
    bool mnuFileSave_Click(frmDocument* document = nullptr);
    void SaveDocumentAs();
    void ExportFormat();
    void ExportText(int fieldType);
    void ImportFormat();
    void ImportText(int fieldType);
    // One new document per label format of the file, each on the model row,
    // with the texts and shop names of the other two files (empty names for
    // none).
    void ImportFormatFile(const QString& formatFile, const QString& textFile, const QString& shopNameFile,
                          int modelIndex);
    void Zoom(int percent);

    // --- exchange with the scales
    void SendToScale();
    void ReceiveFromScale();
    LabelExchange& exchange() { return m_exchange; }
    // The progress window of the exchange that runs; none between exchanges.
    frmExchangeProgress* exchangeProgress() const { return m_progress; }

    // stays: the popup stays until the user closes it.
    void ShowPopupMessage(const QString& message, const QString& title, int kind, bool stays = false);

    // --- seams and parts, for tests
    void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);
    // Where Codeweave is looked for; the program folder's unless set.
    void setCodeweaveProgram(const QString& path) { m_codeweave = path; }
    QMdiArea* mdiArea() const { return m_mdi; }
    frmToolbox* toolbox() const { return m_toolbox; }
    frmProperty* propertyWindow() const { return m_property; }
    QDockWidget* pane(int id) const;
    PopupMsg* popup() const { return m_popup; }
    QComboBox* zoomBox() const { return m_zoomBox; }
    QToolBar* toolBar() const { return m_toolBar; }
    // The text of the status bar's pane.
    QString statusText() const;
    // The action of a command id: a pop-up's own action for a pop-up, the
    // zoom box's place in the tool bar for 172.
    QAction* action(int id) const;
    QMenu* menu(int id) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenuBar();
    void CreateToolbar();
    void CreatePanes();
    void registerCommands();
    void fillWindowList();
    void setStatusText(const QString& text);
    QString caption(const QString& key) const;
    QString text(const char* form, const char* key) const;
    // The documents' shared question before their label is replaced or closed.
    void showDriverNotStarted(const QString& text);
    // Runs an exchange with its progress window.
    LabelExchange::Outcome runExchange(const std::function<LabelExchange::Outcome()>& exchange);
    void showOutcome(const LabelExchange::Outcome& outcome);
    void ChooseLanguage(int id);
    void StartCodeweave();
    void ScaleOption();
    void About();
    void tile(Qt::Orientation stacking);
    void cascade();
    // Room for the document's label within the area.
    QSize documentWindowSize(const frmDocument* doc) const;

    DesignerServices& m_services;
    LabelExchange m_exchange;
    std::unique_ptr<FileDialogs> m_dialogs;
    QString m_codeweave;
    int m_documentCounter = 0;

    QMdiArea* m_mdi = nullptr;
    frmToolbox* m_toolbox = nullptr;
    frmProperty* m_property = nullptr;
    QDockWidget* m_fieldsPane = nullptr;
    QDockWidget* m_propertyPane = nullptr;
    PopupMsg* m_popup = nullptr;
    frmExchangeProgress* m_progress = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_statusPane = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QAction* m_zoomAction = nullptr;
    CommandActions* m_bars = nullptr;
    std::unique_ptr<CommandRouter> m_router;
    QList<QAction*> m_windowList;
};

} // namespace zd::tagcraft
