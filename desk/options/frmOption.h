#pragma once
// The options dialog frmOption: main groups, page size, decimal places,
// default font, the driver's log switch, the code page of the scales' texts,
// the import mode of PLU files, the editor's pages and the font countries.
// OK refuses values out of range, writes every setting, takes the values
// the running program uses at once, and rebuilds every PLU's scale record
// (with a progress bar) when a setting the records depend on has changed.
// The caller reads m_bCancel afterwards: false once OK has stored the values.
#include "desk/options/OptionValues.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zd {
struct FormLook;
}

namespace zd::desk {

struct Program;

class frmOption : public QDialog {
    Q_OBJECT
public:
    frmOption(Program& program, const FormLook& look, QWidget* parent = nullptr);

    bool m_bCancel = true;

    // The values the dialog opened with.
    const OptionValues& opened() const { return m_opened; }
    // Whether OK rebuilt the scale records.
    bool rebuilt() const { return m_rebuilt; }

private:
    void showValues(const OptionValues& v);
    OptionValues::Typed typed() const;
    void onOK();
    bool rebuildRecords();
    QString text(const char* key) const;

    Program& m_program;
    OptionValues m_opened;
    bool m_rebuilt = false;

    QCheckBox* chkUseMainGroup = nullptr;
    QLabel* lblPLUPageSize = nullptr;
    QLineEdit* txtPLUPageSize = nullptr;
    QLabel* lblPriceDecimalPlace = nullptr;
    QLineEdit* txtPriceDecimalPlace = nullptr;
    QLabel* lblWeightDecimalPlace = nullptr;
    QLineEdit* txtWeightDecimalPlace = nullptr;
    QLabel* lblDefaultFontSize = nullptr;
    QComboBox* cboDefaultFontSize = nullptr;
    QLabel* lblKVZDoLog = nullptr;
    QComboBox* cboKVZDoLog = nullptr;
    QGroupBox* fraLangCodeSetting = nullptr;
    QRadioButton* optConvertCodepage = nullptr;
    QComboBox* combCodepageSelect = nullptr;
    QRadioButton* optDependOnSysCode = nullptr;
    QGroupBox* fraImportType = nullptr;
    QLabel* lblImportbyRevPLUData = nullptr;
    QButtonGroup* m_importType = nullptr;
    std::array<QRadioButton*, 3> m_importButtons{};   // optDelAllUpdate, optUpdateNoExist, optUpdateAll
    QGroupBox* fraEditorPLUformVisible = nullptr;
    std::array<QCheckBox*, OptionValues::kPageCount> m_pageChecks{};
    QGroupBox* fraFontsUsed = nullptr;
    std::array<QCheckBox*, OptionValues::kFontCountryCount> m_fontChecks{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace zd::desk
