#pragma once
// The language text editor's main window: the page list of tbl_LANGUAGE with
// its filter, page and row buttons, the line editor of the chosen row with
// Save, and the button to the import window. It shows, collects and calls
// LanguagePager and LineEditorRows.
#include "tools/zolttongue/LanguagePager.h"
#include "tools/zolttongue/LineEditorRows.h"
#include "tools/zolttongue/RowButtons.h"

#include <QWidget>

#include <functional>

class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zd {
class SavedLine;
}

namespace zd::tongue {

class ZolttongueSession;

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(ZolttongueSession& session, QWidget* parent = nullptr);

    // Form_Load: opens the language database, reads the list descriptor,
    // translates the window, shows the first page and fills the filter. What
    // cannot be loaded is reported once; the window opens with the rest.
    void load();

    // The import window, shown modally (a seam for tests).
    std::function<void(QWidget* parent)> showImport;

    // The commands behind the buttons.
    void TurnPage(int page);          // the page buttons: "redo" with that page
    void Reset();                     // the filter
    void SelectRow(RowButton button); // the row buttons
    // Save: false when nothing was stored (nothing loaded, or the update
    // failed and was reported).
    bool Save();

    int currentPage() const { return m_page.page; }
    int pageCount() const { return m_page.pageCount; }
    LineEditorRows& editorRows() { return m_rows; }
    QTableWidget* pageList() const { return wndLang; }
    QTableWidget* lineEditor() const { return wndItemEditor; }
    QComboBox* filterBox() const { return combEName; }
    // The ID of a row of the page list; 0 when there is none.
    qint64 idOfRow(int row) const;
    // Whether the line editor holds translation lines not saved.
    bool hasUnsavedLines();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showPage(const std::optional<LanguagePage>& page);
    void fillFilter();
    void loadFromSelection();
    void fillEditor();
    void commitEdit();
    QStringList editedLines() const;
    // Asks before the typed lines would be dropped; true when the caller may
    // go on (saved or dropped).
    bool settleLines();
    void selectLoadedRow();

    ZolttongueSession& m_session;
    LanguagePager m_pager;
    LineEditorRows m_rows;
    LanguagePage m_page;
    bool m_filling = false;
    // A row chosen while lines are unsaved waits for the event to end.
    bool m_rowPending = false;

    QLabel* wndRepricer = nullptr;
    QLabel* lblEName = nullptr;
    QComboBox* combEName = nullptr;
    QPushButton* cmdReset = nullptr;
    QTableWidget* wndLang = nullptr;
    QPushButton* cmdFirstPage = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QLineEdit* txtPageNo = nullptr;
    QLabel* lblPageOf = nullptr;
    QLineEdit* txtPageCount = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLastPage = nullptr;
    QTableWidget* wndItemEditor = nullptr;
    QPushButton* cmdToFirst = nullptr;
    QPushButton* cmdToForward = nullptr;
    QPushButton* cmdToNext = nullptr;
    QPushButton* cmdToLast = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdImportOtherLang = nullptr;
    SavedLine* m_saved = nullptr;

public:
    // The line that confirms a save.
    SavedLine* savedLine() const { return m_saved; }
};

} // namespace zd::tongue
