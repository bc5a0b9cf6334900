#pragma once
// The PLU editor panel (picItemsmith): a tab strip of five pages with every
// input control of a PLU, and the buttons New, Save, Upload and Delete under
// it. The panel only makes and lays out its controls; the editor fills them
// and reads them back.
#include "common/NumberBox.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QGroupBox;
class QIcon;

namespace zd::desk {

class PluEditorPanel : public QWidget {
    Q_OBJECT
public:
    explicit PluEditorPanel(QWidget* parent = nullptr);

    enum Page { ItemPage, LabelPage, DiscountPage, ImageTextPage, OtherPage, PageCount };
    // Shows the pages whose flag is set, in their fixed order, with these
    // captions; each takes the strip's image of its position (imlPLU), so a
    // page's image depends on which pages come before it.
    void setPages(const std::array<bool, PageCount>& shown, const std::array<QString, PageCount>& captions);
    QWidget* page(Page p) const { return m_pages[p]; }
    // The strip's image list, by position.
    static QIcon pageImage(int position);
    // The page frames in the strip now, in order; each sits in a scroll area
    // that the strip holds.
    QList<QWidget*> shownPages() const;
    void showPage(Page p);

    QTabWidget* tabs = nullptr;  // wndTabCtrl
    QPushButton* cmdNewPLU = nullptr;
    QPushButton* cmdSavePLU = nullptr;
    QPushButton* cmdUploadPLU = nullptr;
    QPushButton* cmdDeletePLU = nullptr;

    // Item page
    NumberBox* txtPluNo = nullptr;
    QComboBox* combMGlist = nullptr;
    NumberBox* txtItemCode = nullptr;
    QLineEdit* txtPluName = nullptr;
    QPushButton* cmdNameEdit = nullptr;
    NumberBox* txtPrice = nullptr;
    NumberBox* txtCost = nullptr;
    NumberBox* txtQuantity = nullptr;
    QLabel* lblQuantity = nullptr;
    QLabel* lblPCS = nullptr;
    QComboBox* cboQuantitySymbol = nullptr;
    NumberBox* txtTare = nullptr;
    QLabel* lblTare = nullptr;
    QLabel* lblGram = nullptr;
    NumberBox* txtWeightQTYQuota = nullptr;
    QLabel* lblWeightQTYQuota = nullptr;
    QLabel* lblWeightUnit = nullptr;
    QCheckBox* chkWeighed = nullptr;
    QCheckBox* chkPriceBase = nullptr;
    QCheckBox* chkUPriceOvd = nullptr;
    NumberBox* txtSellByDate = nullptr;
    NumberBox* txtUsedByDate = nullptr;
    NumberBox* txtPackedDate = nullptr;
    QTimeEdit* txtSellByTime = nullptr;
    QTimeEdit* txtPackedTime = nullptr;
    QCheckBox* chkSBDatePrint = nullptr;
    QCheckBox* chkUBDatePrint = nullptr;
    QCheckBox* chkPackDatePrint = nullptr;
    QCheckBox* chkSBTimePrint = nullptr;
    QCheckBox* chkPackTimePrint = nullptr;
    QCheckBox* chkRTCSBTimePrint = nullptr;
    QCheckBox* chkRTCPackTimePrint = nullptr;
    QLineEdit* txtIngredient = nullptr;
    QPushButton* cmdIngredientEdit = nullptr;
    QLineEdit* txtSpecialMessage = nullptr;
    QPushButton* cmdSpecialMessageEdit = nullptr;
    QPlainTextEdit* txtPlace = nullptr;  // multi-line
    QPushButton* cmdPlaceNoSelect = nullptr;
    QPushButton* cmdPlaceNoEdit = nullptr;
    QGroupBox* fraTraceability = nullptr;
    QComboBox* cboTraceability = nullptr;
    NumberBox* txtTraceabilityLink = nullptr;
    QRadioButton* optPrintTraCode = nullptr;
    QRadioButton* optNoPrintTraCode = nullptr;

    // Label page
    QRadioButton* optEANBarcode = nullptr;
    QRadioButton* optITFBarcode = nullptr;
    QComboBox* cboBarcodeFormat = nullptr;
    QComboBox* cboBarcodeFlag = nullptr;
    NumberBox* txtFlagCode1 = nullptr;
    NumberBox* txtFlagCode2 = nullptr;
    QCheckBox* chkBarcodeAddOn = nullptr;
    QComboBox* cboMultiBarcode = nullptr;
    QLineEdit* txtMultiBarcode1 = nullptr;
    QLineEdit* txtMultiBarcode2 = nullptr;
    QLineEdit* txtMultiBarcode1Exp = nullptr;
    QLineEdit* txtMultiBarcode2Exp = nullptr;
    QLineEdit* txtIndiaBarHead = nullptr;
    QLineEdit* txtIndiaExtItemcode = nullptr;
    QComboBox* cbo1stTagcraft = nullptr;
    QComboBox* cbo2ndTagcraft = nullptr;

    // Other page
    QLineEdit* txt2ndPrice = nullptr;
    QLineEdit* txt2ndQuantity = nullptr;
    QComboBox* cbo2ndQuantitySymbol = nullptr;
    QLineEdit* txtCoupledPluNo = nullptr;
    QLineEdit* txtRefPluNumber = nullptr;
    QLineEdit* txtDiscountDayOfWeek = nullptr;
    QLineEdit* txtCustomerDiscount = nullptr;
    QLineEdit* txtStaffDiscount = nullptr;
    QLineEdit* txtRestaurantPrice = nullptr;
    QLineEdit* txtPackagingIndicator = nullptr;
    QLineEdit* txtBonusPoint = nullptr;
    QLineEdit* txtTaxNo = nullptr;

    // Image and text page
    std::array<QLineEdit*, 10> txtImage{};
    std::array<QLineEdit*, 5> txtText{};

    // Discount page
    QCheckBox* chkUseDiscount = nullptr;
    QComboBox* cboDiscountType = nullptr;
    QComboBox* cboMarkdownType = nullptr;
    QDateEdit* txtDiscountStartDate = nullptr;
    QDateEdit* txtDiscountEndDate = nullptr;
    QTimeEdit* txtDiscountStartTime = nullptr;
    QTimeEdit* txtDiscountEndTime = nullptr;
    NumberBox* txt1stLimitForDiscount = nullptr;
    NumberBox* txt2ndLimitForDiscount = nullptr;
    NumberBox* txtDiscountWithin1stLimit = nullptr;
    NumberBox* txtDiscountWithin2ndLimit = nullptr;

    // A date box shows no date (and gives an invalid one) at its minimum.
    static QDate dateOf(const QDateEdit* box);
    static void setDate(QDateEdit* box, const QDate& date);

private:
    std::array<QWidget*, PageCount> m_pages{};
    std::array<QWidget*, PageCount> m_hosts{};
};

} // namespace zd::desk
