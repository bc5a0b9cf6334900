#pragma once
// The frame the store, department and main-group property dialogs share: the
// number and name of the row, and its six barcode and label defaults (flag
// codes, EAN or ITF formats, barcode flag, label format). The dialogs differ
// in their row, their names and their save; the rules they apply are in
// PropertyRules and PropertyStore.
#include "common/BarcodeList.h"
#include "common/FormTranslator.h"
#include "desk/store/PropertyStore.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zd {
class DbConnections;
class ErrorReporter;
class LanguageTexts;
}

namespace zd::desk {

struct PropertyContext {
    DbConnections& db;
    const LanguageTexts& texts;
    ErrorReporter& reporter;
    FormLook look;
    QString iniPath;
    bool useMainGroup = true;
    // Rebuilds the effective main-group properties after a save.
    std::function<void()> LoadMGProperties;
};

class PropertyDialog : public QDialog {
    Q_OBJECT
public:
    // True from opening until a save succeeded.
    bool m_bCancel = true;

    QLineEdit* numberBox() const { return m_txtNumber; }
    QLineEdit* nameBox() const { return m_txtName; }
    QLineEdit* flagBox1() const { return txtFlagCode1; }
    QLineEdit* flagBox2() const { return txtFlagCode2; }
    QRadioButton* eanOption() const { return optEANBarcode; }
    QRadioButton* itfOption() const { return optITFBarcode; }
    QComboBox* formatList() const { return cboBarcodeFormat; }
    QComboBox* flagList() const { return cboBarcodeFlag; }
    QComboBox* labelList() const { return cboTagcraft; }
    QPushButton* okButton() const { return cmdOK; }
    QPushButton* cancelButton() const { return cmdCancel; }
    // The formats the list shows, entry i being element i.
    const BarcodeList& barcodes() const { return m_barcodes; }

    // Opens the row the members name; exec() does it when it was not done.
    void load();
    int exec() override;

protected:
    PropertyDialog(PropertyLevel level, PropertyContext context, int numberLength, QWidget* parent);

    // Translates the dialog, fills the label formats and opens the row: the
    // caller's new or existing values.
    void openNew(const QString& number, const QString& name);
    void openExisting(const std::optional<PropertyRow>& row, bool numberLocked);

    // The option handlers: the list of the option's formats and the flag
    // list, then the row's choices (or the first entries for a new row).
    void onOption(bool itf);
    void onFormatChosen();

    // Opens the dialog's row through openNew or openExisting.
    virtual void openRow() = 0;
    // The row as stored now, read again by the option handlers.
    virtual std::optional<PropertyRow> reloadRow() = 0;
    virtual void onOK() = 0;

    BarcodeDefaults collectDefaults() const;
    // Runs the input check; shows the first failing rule's message and puts
    // the focus on its field.
    bool checkInput();
    void showError(const QString& key);
    QString text(const QString& form, const QString& key) const;
    // Shows the refusal that a save result needs; true when it was saved.
    bool handleSaveResult(PropertyStore::SaveResult result, const QString& existsKey, const QString& inUseKey);

    PropertyLevel m_level;
    PropertyContext m_ctx;
    PropertyStore m_store;
    BarcodeList m_barcodes;
    bool m_isNew = false;

    QLabel* m_captionBar;
    QLabel* m_lblNumber;
    QLineEdit* m_txtNumber;
    QLabel* m_lblName;
    QLineEdit* m_txtName;
    QGroupBox* fraDefaultFormat;
    QRadioButton* optEANBarcode;
    QRadioButton* optITFBarcode;
    QLabel* lblBarcodeFormat;
    QComboBox* cboBarcodeFormat;
    QLabel* lblFlagCode;
    QLineEdit* txtFlagCode1;
    QLineEdit* txtFlagCode2;
    QLabel* lblBarcodeFlag;
    QComboBox* cboBarcodeFlag;
    QLabel* lblTagcraft;
    QComboBox* cboTagcraft;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    bool m_loaded = false;
};

} // namespace zd::desk
