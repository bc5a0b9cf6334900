#pragma once
// The set-up tool's main window: the global options of host PLU files, the
// item list of the layout with the current item's fields, Save and the two
// imports. It shows, collects and calls LayoutEditor.
#include "conversion/recaster/HostFileImport.h"
#include "conversion/recaster/LayoutEditor.h"
#include "conversion/recaster/LayoutItemModel.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace zd {
struct FormLook;
class SavedLine;
}

namespace zd::recaster {

class RecasterSession;

class frmMain : public QWidget {
    Q_OBJECT
public:
    // The open-file dialog of the imports and of the file-names dialog.
    static QString chooseHostFile(QWidget* parent);

    explicit frmMain(RecasterSession& session, QWidget* parent = nullptr);

    // Form_Load: opens the databases, reads the descriptor and the
    // settings, translates the window and fills it. What cannot be loaded is
    // reported once; the window opens with the rest.
    void load();

    // Seams for tests: the open-file dialog (empty: cancelled) and the
    // conversion library.
    std::function<QString(QWidget*)> chooseFile = &frmMain::chooseHostFile;
    ConverterFactory converter = libraryConverter();

    LayoutEditor& editor() { return m_editor; }
    LayoutItemModel& itemModel() { return m_model; }
    QTableView* itemList() const { return wndItemSet; }
    // The line that confirms a save.
    SavedLine* savedLine() const { return m_saved; }

    // The commands behind the buttons.
    void FillItemList(bool usedOnly);
    void EditItemSet();
    void Save();
    void LoadDefault();
    void Import(ImportKind kind);
    void SetConvFiles();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // What the controls held when they were last shown or saved, so that
    // edits not saved are noticed before another item or the end of the
    // program throws them away.
    void rememberShown();
    bool itemEdited() const;
    bool optionsEdited() const;
    // Asks whether to save the edits (the message key's text, with the
    // item's name): true when the user may go on, after saving (Yes) or
    // dropping them (No); false on Cancel or when the save was refused.
    bool settleEdits(const char* key);
    bool saveAll();

    void build();
    void showOptions(const ConvertOptions& options);
    void showItem(const LayoutItem& item);
    void applyFileType();
    void applyItemUsed();
    OptionsInput optionsInput() const;
    ItemInput itemInput() const;
    FormLook look() const;
    void centreOnScreen();

    RecasterSession& m_session;
    LayoutEditor m_editor;
    LayoutItemModel m_model;
    ItemInput m_shownItem;
    OptionsInput m_shownOptions;

    QGroupBox* fraGlobalSetting = nullptr;
    QRadioButton* optFixed = nullptr;
    QRadioButton* optBySplit = nullptr;
    QLabel* lblDivisFlag = nullptr;
    QComboBox* cobDivisFlag = nullptr;
    QLabel* lblStartLine = nullptr;
    QSpinBox* txtStartLine = nullptr;
    QLabel* lblPriceDemical = nullptr;
    QComboBox* combPriceDemical = nullptr;
    QLabel* lblDecimalNum = nullptr;
    QSpinBox* TDBDecimalNum = nullptr;
    QSpinBox* tdbnMaxCommodLength = nullptr;
    QSpinBox* tdbnMaxIngredLength = nullptr;
    QSpinBox* tdbnSPMessageLength = nullptr;
    QCheckBox* chkCommodityAutoline = nullptr;
    QCheckBox* chkIngredientAutoline = nullptr;
    QCheckBox* chkSPMMessageAutoline = nullptr;
    QPushButton* cmdSetConvFiles = nullptr;

    QGroupBox* fraItemSetting = nullptr;
    QLabel* shcpTips = nullptr;
    QTableView* wndItemSet = nullptr;
    QPushButton* cmdSetItemUsed = nullptr;
    QPushButton* cmdDispALLItem = nullptr;
    QPushButton* cmdLoadDefault = nullptr;

    QGroupBox* fraEdit = nullptr;
    QLabel* shcpItemNameDesc = nullptr;
    QCheckBox* chkItemUsed = nullptr;
    QCheckBox* chkDisplay = nullptr;
    QLineEdit* txtItemName = nullptr;
    QPlainTextEdit* txtItemDesc = nullptr;
    QSpinBox* txtDivisionFlag = nullptr;
    QSpinBox* txtFixedPosValue = nullptr;
    QSpinBox* txtFixedItemLen = nullptr;
    QLineEdit* txtDefualtVaule = nullptr;
    QLabel* lblTip = nullptr;

    QPushButton* cmdSave = nullptr;
    QPushButton* cmdFullRecasterToDB = nullptr;
    QPushButton* cmdUpdateRecasterToDB = nullptr;
    SavedLine* m_saved = nullptr;
};

} // namespace zd::recaster
