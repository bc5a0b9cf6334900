#pragma once
// The PLU editor: the panel's controls on one side, the editor state and the
// PLU tables on the other. It resets the panel from the current main group's
// defaults, loads a stored PLU with its status flags and discount row, splits
// and composes the barcode data, collects the controls back and saves, and
// runs the commands New, Save and Delete and the three text buttons.
#include "desk/plu/PluEditorPanel.h"
#include "desk/plu/PluEditorState.h"
#include "desk/plu/PluRecordStore.h"

#include "common/BarcodeList.h"
#include "exchange/records/MainGroupProperties.h"
#include "platform/db.h"

#include <QObject>

#include <functional>
#include <memory>

namespace zd::desk {

struct Program;

class PluEditor : public QObject {
    Q_OBJECT
public:
    explicit PluEditor(QWidget* panelParent, QObject* parent = nullptr);
    ~PluEditor() override;

    // The program-wide values the editor works with; nothing is read before.
    void attach(Program& program);
    bool isAttached() const { return m_program != nullptr; }

    PluEditorPanel* panel() const { return m_panel; }
    PluEditorState& state() { return m_state; }
    const PluEditorState& state() const { return m_state; }
    PluRecordStore* store() const { return m_store.get(); }
    const BarcodeList& barcodes() const { return m_barcodes; }

    // What the editor asks of its host before and after a save or for a delete.
    std::function<void()> aboutToSave;
    std::function<void(qint32 pluNo)> createPluData;
    std::function<void()> refreshList;
    std::function<void(const QList<qint32>&)> deletePlus;
    // The text editor; EditText of the shared services unless replaced.
    std::function<QString(const QString&)> editText;

    void ResetItemsmith();
    void ItemsmithEnabled(bool enabled);
    void ItemsmithCmdEnabled(const QString& state);
    // Loads the opened PLU of the current main group; false (editor reset
    // and disabled) when there is none.
    bool ShowPLUInEditor();
    void LoadPLUFields();
    void CollectPLUFields();
    bool SaveToDatabase();

    // Whether the user changed what the editor shows since it was cleared
    // or loaded; a disabled editor, or a user who may not save, holds none.
    bool hasUnsavedChanges() const;
    // Before the editor is cleared for another PLU: with unsaved changes,
    // asks whether to save them. Yes saves (true when the save succeeded),
    // No discards (true), Cancel keeps everything as it is (false).
    bool ConfirmLeave();

    // The commands of the editor's buttons.
    void New();
    bool Save();
    void Delete();
    void EditLongText(PluText text);

    void SetBarcodeOptions(int mainGroup);
    QString ComposeEANData() const;
    int SplitEANData(int formatCode, const QString& data);
    // Rebuilds the program's table of the main groups' effective defaults.
    void LoadMGProperties();

signals:
    void uploadRequested(int pluNo);

private:
    void fillLists();
    // The fields as a save would collect them, into the given state.
    void collectInto(PluEditorState& s) const;
    // What a save would write, without the build date and time.
    QStringList contentsForSave() const;
    void markUnchanged();
    void onBarcodeType(bool itf);
    void onFormatChosen();
    void onWeighed();
    void onUseDiscount();
    void setItemCodeBox(int itemNum, const QString& taken);
    void setFlags(const PluFlags& flags);
    PluFlags collectFlags() const;
    PluDiscount collectDiscount() const;
    void showDiscount(const PluDiscount& d);
    QString lang(const char* key) const;
    QString title() const;
    // Decimal places of the scales' prices (PriceDecimalPlace).
    int priceDecimals() const;
    bool allowed(const char* key) const;
    const records::MGProperty* mgProperty(int mainGroup) const;

    Program* m_program = nullptr;
    PluEditorPanel* m_panel = nullptr;
    PluEditorState m_state;
    std::unique_ptr<PluRecordStore> m_store;
    // The editor's own barcode list: choosing a barcode type reloads it
    // with the formats of that type only.
    BarcodeList m_barcodes;
    bool m_enabled = false;
    QStringList m_unchanged;  // contentsForSave when last cleared or loaded
    // The database as it was when a main group was last looked for in vain.
    mutable db::Database::ChangeStamp m_mgMissStamp;
};

} // namespace zd::desk
