/*
 * Builds the controls of a tab strip with five pages and four command buttons beneath it, and
 * decides which pages the strip offers. The constructor creates every control once, wraps each
 * page in a scroll area and ends by calling setPages, which can be called again later to rebuild
 * the strip without creating anything anew. Each page is therefore held twice, as content in
 * m_pages and as its scroll area in m_hosts; the strip only knows the scroll areas, so the page
 * functions translate between the two. No signal is connected here and no list gets entries. Dates
 * pass through dateOf and setDate, which agree on how a box shows that there is none.
 */
#include "desk/plu/PluEditorPanel.h"

#include "common/FocusOrder.h"
#include "common/LabelFollower.h"
#include "common/Named.h"
#include "common/NumberBox.h"
#include "desk/plu/SelectOnFocus.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zd::desk {

namespace {
// The earliest date of a date box stands for "no date".
const QDate kNoDate(1900, 1, 1);

// The caption is read as Latin-1, one byte per character, so a literal with UTF-8 characters
// beyond ASCII would come out garbled.
QLabel* label(QWidget* parent, const char* name, const char* text)
{
    return named(new QLabel(QString::fromLatin1(text), parent), name);
}

// A maxLength of 0 leaves Qt's own limit in place. Pass numeric only for boxes whose content is
// read as a number, as it shuts out letters.
QLineEdit* textBox(QWidget* parent, const char* name, int maxLength = 0, bool numeric = false)
{
    auto* box = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    // These boxes feed numeric columns: only numbers can be typed.
    if (numeric) {
        // The pattern must also accept half-typed input, so an empty box, "-" and "," all pass
        // along with "-12,5"; whoever reads the text has to cope with those and with either
        // decimal sign. The validator checks typing only, not setText. The box is its parent and
        // deletes it.
        box->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^-?\\d*([.,]\\d*)?$")), box));
    }
    return box;
}

// Digits and range are independent settings: the price box passes 5 digits with an upper limit of
// 99999999, so neither can be worked out from the other.
NumberBox* numberBox(QWidget* parent, const char* name, int digits, int decimals, double min, double max,
                     NumberBox::Display display, bool selectOnFocus)
{
    auto* box = named(new NumberBox(parent), name);
    box->setPattern(digits, decimals);
    box->setRange(min, max);
    box->setDisplay(display);
    box->setSelectOnFocus(selectOnFocus);
    return box;
}

// The user can only pick an entry, not type one. The list comes back empty.
QComboBox* list(QWidget* parent, const char* name)
{
    auto* combo = named(new QComboBox(parent), name);
    combo->setEditable(false);
    return combo;
}

QCheckBox* check(QWidget* parent, const char* name, const char* text)
{
    return named(new QCheckBox(QString::fromLatin1(text), parent), name);
}

// Inside a QDialog, push buttons are auto-default unless told otherwise, and Enter in a field
// could then press one of them, Delete included. Switching it off leaves Enter to the field.
QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = named(new QPushButton(QString::fromLatin1(text), parent), name);
    b->setAutoDefault(false);
    return b;
}

// Uses the 24-hour clock, with minutes as the finest unit the user can edit.
QTimeEdit* timeBox(QWidget* parent, const char* name)
{
    auto* box = named(new QTimeEdit(parent), name);
    box->setDisplayFormat(QStringLiteral("HH:mm"));
    return box;
}

// Makes a date box that can look empty. At its minimum date Qt shows the special text instead of
// the date; that text is a single space because an empty string would switch the feature off.
// setDate and dateOf depend on the minimum set here.
QDateEdit* dateBox(QWidget* parent, const char* name)
{
    auto* box = named(new QDateEdit(parent), name);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    box->setMinimumDate(kNoDate);
    box->setSpecialValueText(QStringLiteral(" "));
    return box;
}

// Pages share their pane with the list: rows stand close together.
template <typename L>
L* compact(L* layout, int margin = 6)
{
    // Gives the same margin on all four sides and hands the layout back, so the call can wrap its
    // creation. Pages use the default margin, the group boxes inside them pass 4.
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(4);
    return layout;
}

// Puts several controls side by side into one grid cell. They must already exist, since a null
// pointer would be dereferenced, and their order in the list is their order on screen.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    // Without its own margins the row lines up with the single controls in the neighbouring cells.
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : widgets) {
        // The control was created as a child of the page or group; from here on the row is its
        // parent and deletes it.
        c->setParent(w);
        l->addWidget(c);
    }
    // A row whose controls are all hidden takes no room.
    LabelFollower::follow(w, QList<QWidget*>(widgets));
    return w;
}
} // namespace

// Counterpart of setDate: a box at its minimum date yields a null QDate, any other date is
// returned as it is. With the minimum of dateBox, 1900-01-01 reads as no date and 1900-01-02 as a
// real one, so the minimum itself can't be entered as a date.
QDate PluEditorPanel::dateOf(const QDateEdit* box)
{
    return box->date() == box->minimumDate() ? QDate() : box->date();
}

// An invalid or null date puts the box at its minimum, where it looks blank and dateOf reads it as
// no date. A valid date before the minimum is pulled up to it by Qt and so ends up as no date too.
void PluEditorPanel::setDate(QDateEdit* box, const QDate& date)
{
    box->setDate(date.isValid() ? date : box->minimumDate());
}

// Builds the pages one after the other, each in its own block. Within a block the controls come
// first and the layout second, because row and LabelFollower::follow take the finished pointers.
// The scroll areas and setPages come last, as they need all pages complete.
PluEditorPanel::PluEditorPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picItemsmith"));
    auto* outer = new QVBoxLayout(this);
    tabs = named(new QTabWidget(this), "wndTabCtrl");
    outer->addWidget(tabs);
    auto* buttons = new QHBoxLayout();
    // The command buttons belong to the panel and not to a page, so they stay in view whichever
    // tab is open.
    cmdNewPLU = button(this, "cmdNewPLU", "New");
    cmdSavePLU = button(this, "cmdSavePLU", "Save");
    cmdUploadPLU = button(this, "cmdUploadPLU", "Upload");
    cmdDeletePLU = button(this, "cmdDeletePLU", "Delete");
    for (QPushButton* b : {cmdNewPLU, cmdSavePLU, cmdUploadPLU, cmdDeletePLU})
        buttons->addWidget(b);
    buttons->addStretch();
    outer->addLayout(buttons);

    // ---------------------------------------------------------------- item
    QWidget* item = named(new QWidget(this), "fraItemPage");
    // The index is the page's fixed Page value. Its position in the strip may differ, since
    // setPages can leave pages out.
    m_pages[ItemPage] = item;
    {
        auto* g = compact(new QGridLayout(item));
        txtPluNo = numberBox(item, "txtPluNo", 6, 0, 0, 999999, NumberBox::Display::Integer, true);
        combMGlist = list(item, "combMGlist");
        txtItemCode = numberBox(item, "txtItemCode", 5, 0, 0, 99999999, NumberBox::Display::AsTyped, true);
        // The factory passes only the first argument; the item code repeats the call because it
        // alone sets the second one as well.
        txtItemCode->setSelectOnFocus(true, true);
        txtPluName = textBox(item, "txtPluName");
        cmdNameEdit = button(item, "cmdNameEdit", "...");
        txtPrice = numberBox(item, "txtPrice", 5, 0, 0, 99999999, NumberBox::Display::TwoDecimals, true);
        txtCost = numberBox(item, "txtCost", 5, 0, 0, 99999999, NumberBox::Display::TwoDecimals, true);
        txtQuantity = numberBox(item, "txtQuantity", 6, 0, 0, 999999, NumberBox::Display::Integer, true);
        // Captions that other code has to reach are kept in members. Those created inside the
        // addWidget calls have no member and can only be found through the widget tree.
        lblQuantity = label(item, "lblQuantity", "Quantity");
        lblPCS = label(item, "lblPCS", "pcs");
        cboQuantitySymbol = list(item, "cboQuantitySymbol");
        txtTare = numberBox(item, "txtTare", 6, 0, 0, 999999, NumberBox::Display::Integer, true);
        lblTare = label(item, "lblTare", "Tare");
        lblGram = label(item, "lblGram", "g");
        txtWeightQTYQuota = numberBox(item, "txtWeightQTYQuota", 6, 0, 0, 99999, NumberBox::Display::Integer, true);
        lblWeightQTYQuota = label(item, "lblWeightQTYQuota", "Quota");
        lblWeightUnit = label(item, "lblWeightUnit", "g");
        chkWeighed = check(item, "chkWeighed", "Weighed");
        chkPriceBase = check(item, "chkPriceBase", "Price per unit");
        chkUPriceOvd = check(item, "chkUPriceOvd", "Price override");

        // r is the current grid row. Columns 0 and 2 hold captions, 1 and 3 their controls. The
        // number goes into row 0, the quantity and tare into row 3, the quota into row 5, and the
        // three group boxes into rows 6 to 8.
        int r = 0;
        g->addWidget(label(item, "lblPluNo", "PLU No."), r, 0);
        g->addWidget(txtPluNo, r, 1);
        g->addWidget(label(item, "lblMainGroup", "Main Group"), r, 2);
        g->addWidget(combMGlist, r, 3);
        ++r;
        g->addWidget(label(item, "lblItemCode", "Item Code"), r, 0);
        g->addWidget(txtItemCode, r, 1);
        g->addWidget(label(item, "lblPluName", "Name"), r, 2);
        g->addWidget(row(item, {txtPluName, cmdNameEdit}), r, 3);
        ++r;
        g->addWidget(label(item, "lblPrice", "Price"), r, 0);
        g->addWidget(txtPrice, r, 1);
        g->addWidget(label(item, "lblCost", "Cost"), r, 2);
        g->addWidget(txtCost, r, 3);
        ++r;
        g->addWidget(lblQuantity, r, 0);
        // The box, its unit caption and the symbol list share one cell, so hiding some of them
        // lets the others close up without touching the grid.
        g->addWidget(row(item, {txtQuantity, lblPCS, cboQuantitySymbol}), r, 1);
        g->addWidget(lblTare, r, 2);
        g->addWidget(row(item, {txtTare, lblGram}), r, 3);
        ++r;
        g->addWidget(row(item, {chkWeighed, chkPriceBase, chkUPriceOvd}), r, 0, 1, 4);
        ++r;
        // Shown only where the weight-or-quantity quota is switched on.
        g->addWidget(lblWeightQTYQuota, r, 0);
        // A weighed item has a tare and no quantity: each caption goes with its box.
        LabelFollower::follow(lblQuantity, {txtQuantity});
        LabelFollower::follow(lblTare, {txtTare});
        LabelFollower::follow(lblWeightQTYQuota, {txtWeightQTYQuota});
        g->addWidget(row(item, {txtWeightQTYQuota, lblWeightUnit}), r, 1);
        ++r;

        auto* dates = named(new QGroupBox(QStringLiteral("Date and Time"), item), "fraDateandTime");
        {
            auto* d = compact(new QGridLayout(dates), 4);
            // Despite their names the three date boxes hold whole numbers of days from 0 to
            // 999999, not calendar dates. Only the two time boxes below are real time editors.
            txtUsedByDate = numberBox(dates, "txtUsedByDate", 6, 0, 0, 999999, NumberBox::Display::Integer, true);
            txtPackedDate = numberBox(dates, "txtPackedDate", 6, 0, 0, 999999, NumberBox::Display::Integer, true);
            txtSellByDate = numberBox(dates, "txtSellByDate", 6, 0, 0, 999999, NumberBox::Display::Integer, true);
            txtPackedTime = timeBox(dates, "txtPackedTime");
            txtSellByTime = timeBox(dates, "txtSellByTime");
            chkUBDatePrint = check(dates, "chkUBDatePrint", "Print");
            chkPackDatePrint = check(dates, "chkPackDatePrint", "Print");
            chkSBDatePrint = check(dates, "chkSBDatePrint", "Print");
            chkPackTimePrint = check(dates, "chkPackTimePrint", "Print");
            chkSBTimePrint = check(dates, "chkSBTimePrint", "Print");
            chkRTCPackTimePrint = check(dates, "chkRTCPackTimePrint", "Clock");
            chkRTCSBTimePrint = check(dates, "chkRTCSBTimePrint", "Clock");
            // The columns are caption, days, print, time caption, time, print and clock. The
            // use-by row stops after the third column because it has no time.
            d->addWidget(label(dates, "lblUsedByDate", "Use-by days"), 0, 0);
            d->addWidget(txtUsedByDate, 0, 1);
            d->addWidget(chkUBDatePrint, 0, 2);
            d->addWidget(label(dates, "lblPackedDate", "Packed days"), 1, 0);
            d->addWidget(txtPackedDate, 1, 1);
            d->addWidget(chkPackDatePrint, 1, 2);
            d->addWidget(label(dates, "lblPackedTime", "Packed time"), 1, 3);
            d->addWidget(txtPackedTime, 1, 4);
            d->addWidget(chkPackTimePrint, 1, 5);
            d->addWidget(chkRTCPackTimePrint, 1, 6);
            d->addWidget(label(dates, "lblSellByDate", "Sell-by days"), 2, 0);
            d->addWidget(txtSellByDate, 2, 1);
            d->addWidget(chkSBDatePrint, 2, 2);
            d->addWidget(label(dates, "lblSellByTime", "Sell-by time"), 2, 3);
            d->addWidget(txtSellByTime, 2, 4);
            d->addWidget(chkSBTimePrint, 2, 5);
            d->addWidget(chkRTCSBTimePrint, 2, 6);
        }
        // The group spans all four columns. The increment takes effect after the call, so it fills
        // the current row and leaves r on the next free one.
        g->addWidget(dates, r++, 0, 1, 4);

        auto* texts = named(new QGroupBox(QString(), item), "fraIngrSpmsgPlc");
        {
            auto* t = compact(new QGridLayout(texts), 4);
            txtIngredient = textBox(texts, "txtIngredient");
            cmdIngredientEdit = button(texts, "cmdIngredientEdit", "...");
            txtSpecialMessage = textBox(texts, "txtSpecialMessage");
            cmdSpecialMessageEdit = button(texts, "cmdSpecialMessageEdit", "...");
            txtPlace = named(new QPlainTextEdit(texts), "txtPlace");
            // A plain text edit would otherwise insert a tab character, and keyboard users could
            // not leave the box with Tab.
            txtPlace->setTabChangesFocus(true);
            // Two lines high, measured from the single-line box above, so txtIngredient has to be
            // created before this.
            txtPlace->setFixedHeight(txtIngredient->sizeHint().height() * 2);
            // Hidden explicitly, because a child that was never hidden appears together with its
            // parent. The two buttons beside it are hidden as well, so their whole row takes no
            // room until one of them is shown.
            txtPlace->hide();
            cmdPlaceNoSelect = button(texts, "cmdPlaceNoSelect", "...");
            cmdPlaceNoEdit = button(texts, "cmdPlaceNoEdit", "...");
            cmdPlaceNoSelect->hide();
            cmdPlaceNoEdit->hide();
            t->addWidget(label(texts, "lblIngredient", "Ingredient"), 0, 0);
            t->addWidget(row(texts, {txtIngredient, cmdIngredientEdit}), 0, 1);
            t->addWidget(label(texts, "lblSpecialMessage", "Special message"), 1, 0);
            t->addWidget(row(texts, {txtSpecialMessage, cmdSpecialMessageEdit}), 1, 1);
            t->addWidget(row(texts, {txtPlace, cmdPlaceNoSelect, cmdPlaceNoEdit}), 2, 1);
        }
        g->addWidget(texts, r++, 0, 1, 4);

        // Kept in a member, unlike the other two group boxes of this page, so the frame can be
        // shown or hidden as a whole.
        fraTraceability = named(new QGroupBox(QStringLiteral("Traceability"), item), "fraTraceability");
        {
            auto* t = compact(new QGridLayout(fraTraceability), 4);
            cboTraceability = list(fraTraceability, "cboTraceability");
            // Negative links are accepted, down to -99999.
            txtTraceabilityLink = numberBox(fraTraceability, "txtTraceabilityLink", 5, 0, -99999, 99999,
                                            NumberBox::Display::Integer, true);
            // Both radio buttons have the same parent, which is what makes Qt treat them as
            // alternatives; moving one into another container would break that. Neither is checked
            // here.
            optPrintTraCode = named(new QRadioButton(QStringLiteral("Print"), fraTraceability), "optPrintTraCode");
            optNoPrintTraCode =
                named(new QRadioButton(QStringLiteral("No print"), fraTraceability), "optNoPrintTraCode");
            // The pair starts hidden but still gets its grid cells below, so showing it later
            // needs no change to the layout.
            optPrintTraCode->hide();
            optNoPrintTraCode->hide();
            t->addWidget(cboTraceability, 0, 0);
            t->addWidget(label(fraTraceability, "lblTraceabilityLink", "Link"), 0, 1);
            t->addWidget(txtTraceabilityLink, 0, 2);
            t->addWidget(optPrintTraCode, 0, 3);
            t->addWidget(optNoPrintTraCode, 0, 4);
        }
        g->addWidget(fraTraceability, r++, 0, 1, 4);
        // The empty row below the last group takes the spare height and keeps the fields together
        // at the top.
        g->setRowStretch(r, 1);
    }

    // --------------------------------------------------------------- label
    QWidget* labelPage = named(new QWidget(this), "fraLabelPage");
    m_pages[LabelPage] = labelPage;
    {
        auto* g = compact(new QVBoxLayout(labelPage));
        auto* bar = named(new QGroupBox(QStringLiteral("Barcode"), labelPage), "fraBarcode");
        auto* b = compact(new QGridLayout(bar), 4);
        // EAN and ITF exclude each other through their common parent. Neither is chosen here, so
        // the panel starts without a barcode type until one is set.
        optEANBarcode = named(new QRadioButton(QStringLiteral("EAN"), bar), "optEANBarcode");
        optITFBarcode = named(new QRadioButton(QStringLiteral("ITF"), bar), "optITFBarcode");
        cboBarcodeFormat = list(bar, "cboBarcodeFormat");
        cboBarcodeFlag = list(bar, "cboBarcodeFlag");
        txtFlagCode1 = numberBox(bar, "txtFlagCode1", 1, 0, 0, 9, NumberBox::Display::Integer, false);
        txtFlagCode2 = numberBox(bar, "txtFlagCode2", 1, 0, 0, 9, NumberBox::Display::Integer, false);
        // One digit each.
        for (NumberBox* flag : {txtFlagCode1, txtFlagCode2})
            flag->setMaximumWidth(flag->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 16);
        chkBarcodeAddOn = check(bar, "chkBarcodeAddOn", "Add-on");
        chkBarcodeAddOn->hide();
        cboMultiBarcode = list(bar, "cboMultiBarcode");
        b->addWidget(optEANBarcode, 0, 0);
        b->addWidget(optITFBarcode, 0, 1);
        b->addWidget(label(bar, "lblBarcodeFormat", "Format"), 1, 0);
        b->addWidget(cboBarcodeFormat, 1, 1, 1, 3);
        // A local pointer is enough, as only the layout and the follower need this caption.
        QLabel* lblFlagCode = label(bar, "lblFlagCode", "Flag");
        b->addWidget(lblFlagCode, 2, 0);
        // ITF formats have no flag codes: their caption goes with the boxes.
        LabelFollower::follow(lblFlagCode, {txtFlagCode1, txtFlagCode2});
        QWidget* flags = row(bar, {txtFlagCode1, txtFlagCode2});
        // The cast holds only because row always installs a QHBoxLayout; giving row another kind
        // of layout would make it undefined behaviour. The stretch takes the spare width, so the
        // two narrow boxes stay next to each other on the left.
        static_cast<QBoxLayout*>(flags->layout())->addStretch();
        b->addWidget(flags, 2, 1);
        b->addWidget(chkBarcodeAddOn, 2, 2);
        b->addWidget(label(bar, "lblBarcodeFlag", "Barcode flag"), 3, 0);
        b->addWidget(cboBarcodeFlag, 3, 1, 1, 3);
        b->addWidget(label(bar, "lblMultiBarcode", "Multi barcode"), 4, 0);
        b->addWidget(cboMultiBarcode, 4, 1, 1, 3);
        g->addWidget(bar);

        auto* multi = named(new QGroupBox(QString(), labelPage), "fraMultiBarcode");
        auto* m = compact(new QGridLayout(multi), 4);
        // These boxes take any text: they have neither a length limit nor the numeric validator.
        txtMultiBarcode1 = textBox(multi, "txtMultiBarcode1");
        txtMultiBarcode2 = textBox(multi, "txtMultiBarcode2");
        txtMultiBarcode1Exp = textBox(multi, "txtMultiBarcode1Exp");
        txtMultiBarcode2Exp = textBox(multi, "txtMultiBarcode2Exp");
        txtIndiaBarHead = textBox(multi, "txtIndiaBarHead");
        txtIndiaExtItemcode = textBox(multi, "txtIndiaExtItemcode");
        for (QLineEdit* hidden : {txtMultiBarcode1Exp, txtMultiBarcode2Exp, txtIndiaBarHead, txtIndiaExtItemcode})
            hidden->hide();
        m->addWidget(label(multi, "lblMultiBarcode1", "Multi barcode 1"), 0, 0);
        m->addWidget(row(multi, {txtMultiBarcode1, txtMultiBarcode1Exp}), 0, 1);
        m->addWidget(label(multi, "lblMultiBarcode2", "Multi barcode 2"), 1, 0);
        m->addWidget(row(multi, {txtMultiBarcode2, txtMultiBarcode2Exp}), 1, 1);
        // Both controls of this row are hidden, so it takes no room although it has a place in the
        // grid.
        m->addWidget(row(multi, {txtIndiaBarHead, txtIndiaExtItemcode}), 2, 1);
        g->addWidget(multi);

        auto* formats = named(new QGroupBox(QStringLiteral("Label format"), labelPage), "fraLabformat");
        auto* f = compact(new QGridLayout(formats), 4);
        cbo1stTagcraft = list(formats, "cbo1stTagcraft");
        cbo2ndTagcraft = list(formats, "cbo2ndTagcraft");
        f->addWidget(label(formats, "lbl1stTagcraft", "First label"), 0, 0);
        f->addWidget(cbo1stTagcraft, 0, 1);
        f->addWidget(label(formats, "lbl2ndTagcraft", "Second label"), 1, 0);
        f->addWidget(cbo2ndTagcraft, 1, 1);
        // The spare width goes to the two lists and not to their captions.
        f->setColumnStretch(1, 1);
        g->addWidget(formats);
        g->addStretch();
    }

    // ------------------------------------------------------------ discount
    QWidget* discount = named(new QWidget(this), "fraDiscountPage");
    m_pages[DiscountPage] = discount;
    {
        auto* g = compact(new QGridLayout(discount));
        chkUseDiscount = check(discount, "chkUseDiscount", "Use discount");
        cboDiscountType = list(discount, "cboDiscountType");
        cboMarkdownType = list(discount, "cboMarkdownType");
        // Limits and discounts may be negative. Of these four boxes only the first asks for its
        // content to be selected on focus.
        txt1stLimitForDiscount = numberBox(discount, "txt1stLimitForDiscount", 5, 0, -99999, 99999,
                                           NumberBox::Display::Integer, true);
        txtDiscountWithin1stLimit = numberBox(discount, "txtDiscountWithin1stLimit", 5, 0, -99999, 99999,
                                              NumberBox::Display::Integer, false);
        txt2ndLimitForDiscount = numberBox(discount, "txt2ndLimitForDiscount", 5, 0, -99999, 99999,
                                           NumberBox::Display::Integer, false);
        txtDiscountWithin2ndLimit = numberBox(discount, "txtDiscountWithin2ndLimit", 5, 0, -99999, 99999,
                                              NumberBox::Display::Integer, false);
        // A new QDateEdit holds Qt's own default date and not the minimum, so both date boxes show
        // a real date until setDate is called with a null one.
        txtDiscountStartDate = dateBox(discount, "txtDiscountStartDate");
        txtDiscountEndDate = dateBox(discount, "txtDiscountEndDate");
        txtDiscountStartTime = timeBox(discount, "txtDiscountStartTime");
        txtDiscountEndTime = timeBox(discount, "txtDiscountEndTime");
        g->addWidget(chkUseDiscount, 0, 0, 1, 2);
        g->addWidget(label(discount, "lblDiscountType", "Type"), 1, 0);
        g->addWidget(cboDiscountType, 1, 1);
        g->addWidget(label(discount, "lblMarkdownType", "Markdown"), 2, 0);
        g->addWidget(cboMarkdownType, 2, 1);
        auto* first = named(new QGroupBox(QStringLiteral("First limit"), discount), "fraDisc1stLimit");
        auto* fl = compact(new QGridLayout(first), 4);
        fl->addWidget(label(first, "lbl1stLimitForDiscount", "Limit"), 0, 0);
        fl->addWidget(txt1stLimitForDiscount, 0, 1);
        fl->addWidget(label(first, "lblDiscountWithin1stLimit", "Discount"), 1, 0);
        fl->addWidget(txtDiscountWithin1stLimit, 1, 1);
        auto* second = named(new QGroupBox(QStringLiteral("Second limit"), discount), "fraDisc2ndLimit");
        auto* sl = compact(new QGridLayout(second), 4);
        sl->addWidget(label(second, "lbl2ndLimitForDiscount", "Limit"), 0, 0);
        sl->addWidget(txt2ndLimitForDiscount, 0, 1);
        sl->addWidget(label(second, "lblDiscountWithin2ndLimit", "Discount"), 1, 0);
        sl->addWidget(txtDiscountWithin2ndLimit, 1, 1);
        auto* when = named(new QGroupBox(QStringLiteral("Period"), discount), "fraDiscDateTime");
        auto* wl = compact(new QGridLayout(when), 4);
        wl->addWidget(label(when, "lblDiscountStart", "Start"), 0, 0);
        wl->addWidget(txtDiscountStartDate, 0, 1);
        wl->addWidget(txtDiscountStartTime, 0, 2);
        wl->addWidget(label(when, "lblDiscountEnd", "End"), 1, 0);
        wl->addWidget(txtDiscountEndDate, 1, 1);
        wl->addWidget(txtDiscountEndTime, 1, 2);
        g->addWidget(first, 3, 0, 1, 2);
        g->addWidget(second, 4, 0, 1, 2);
        g->addWidget(when, 5, 0, 1, 2);
        g->setRowStretch(6, 1);
    }

    // ------------------------------------------------------ image and text
    QWidget* imageText = named(new QWidget(this), "fraImageTextPage");
    m_pages[ImageTextPage] = imageText;
    {
        auto* g = compact(new QHBoxLayout(imageText));
        auto* images = named(new QGroupBox(QStringLiteral("Images"), imageText), "fraImageNoSelect");
        auto* il = compact(new QGridLayout(images), 4);
        // The names count from 1 and the array from 0: txtImage[0] is "txtImage1" and txtImage[9]
        // is "txtImage10". The texts below follow the same scheme with five boxes.
        static const char* const imageNames[10] = {"txtImage1", "txtImage2", "txtImage3", "txtImage4", "txtImage5",
                                                   "txtImage6", "txtImage7", "txtImage8", "txtImage9", "txtImage10"};
        for (int i = 0; i < 10; ++i) {
            // The 0 means no length limit of its own; the content is restricted to numbers.
            txtImage[static_cast<size_t>(i)] = textBox(images, imageNames[i], 0, true);
            il->addWidget(new QLabel(QString::number(i + 1), images), i, 0);
            il->addWidget(txtImage[static_cast<size_t>(i)], i, 1);
        }
        auto* texts = named(new QGroupBox(QStringLiteral("Texts"), imageText), "fraTxtNoselect");
        auto* tl = compact(new QGridLayout(texts), 4);
        static const char* const textNames[5] = {"txtText1", "txtText2", "txtText3", "txtText4", "txtText5"};
        for (int i = 0; i < 5; ++i) {
            txtText[static_cast<size_t>(i)] = textBox(texts, textNames[i], 0, true);
            tl->addWidget(new QLabel(QString::number(i + 1), texts), i, 0);
            tl->addWidget(txtText[static_cast<size_t>(i)], i, 1);
        }
        // There are half as many texts as images, so the empty row 5 takes the remaining height
        // and the texts stay at the top.
        tl->setRowStretch(5, 1);
        g->addWidget(images);
        g->addWidget(texts);
    }

    // ---------------------------------------------------------------- other
    QWidget* other = named(new QWidget(this), "fraOtherPage");
    m_pages[OtherPage] = other;
    {
        auto* g = compact(new QGridLayout(other));
        // The length limit counts characters, including a sign and a decimal sign: with 8 allowed,
        // "-1234.56" just fits.
        txt2ndPrice = textBox(other, "txt2ndPrice", 8, true);
        txt2ndQuantity = textBox(other, "txt2ndQuantity", 4, true);
        cbo2ndQuantitySymbol = list(other, "cbo2ndQuantitySymbol");
        txtCoupledPluNo = textBox(other, "txtCoupledPluNo", 8, true);
        txtRefPluNumber = textBox(other, "txtRefPluNumber", 8, true);
        txtDiscountDayOfWeek = textBox(other, "txtDiscountDayOfWeek", 2, true);
        txtCustomerDiscount = textBox(other, "txtCustomerDiscount", 8, true);
        txtStaffDiscount = textBox(other, "txtStaffDiscount", 8, true);
        txtRestaurantPrice = textBox(other, "txtRestaurantPrice", 8, true);
        txtPackagingIndicator = textBox(other, "txtPackagingIndicator", 2, true);
        txtBonusPoint = textBox(other, "txtBonusPoint", 4, true);
        txtTaxNo = textBox(other, "txtTaxNo", 2, true);
        for (QLineEdit* hidden : {txtPackagingIndicator, txtBonusPoint, txtTaxNo})
            hidden->hide();
        // Each entry pairs the object name of a caption with the widget beside it. The row for the
        // second quantity is built while this table is initialised, so its two controls must exist
        // by then.
        const std::pair<const char*, QWidget*> rows[] = {
            {"lbl2ndPrice", txt2ndPrice},
            {"lbl2ndQuantity", row(other, {txt2ndQuantity, cbo2ndQuantitySymbol})},
            {"lblCoupledPluNo", txtCoupledPluNo},
            {"lblRefPluNumber", txtRefPluNumber},
            {"lblDiscountDayOfWeek", txtDiscountDayOfWeek},
            {"lblCustomerDiscount", txtCustomerDiscount},
            {"lblStaffDiscount", txtStaffDiscount},
            {"lblRestaurantPrice", txtRestaurantPrice},
        };
        // Matched to rows by position, eight entries each. A new row needs its caption at the same
        // place here; without one the loop below would read past the end.
        static const char* const captions[] = {"Second price", "Second quantity", "Coupled PLU", "Reference PLU",
                                               "Discount day",  "Customer discount", "Staff discount",
                                               "Restaurant price"};
        // Serves both as the index into captions and as the grid row. After the loop it is 8,
        // where the hidden boxes go, and the stretch follows in row 9.
        int r = 0;
        for (const auto& [name, widget] : rows) {
            g->addWidget(label(other, name, captions[r]), r, 0);
            g->addWidget(widget, r, 1);
            ++r;
        }
        g->addWidget(row(other, {txtPackagingIndicator, txtBonusPoint, txtTaxNo}), r++, 1);
        g->setRowStretch(r, 1);
    }

    for (QLineEdit* box : {txtPluName, txtIngredient, txtSpecialMessage})
        SelectOnFocus::install(box);
    // Installed separately because this is a QPlainTextEdit and can't go into the list of
    // QLineEdit pointers above.
    SelectOnFocus::install(txtPlace);
    // The "..." buttons beside a text stay small; the text gets the room.
    for (QPushButton* b : {cmdNameEdit, cmdIngredientEdit, cmdSpecialMessageEdit, cmdPlaceNoSelect, cmdPlaceNoEdit}) {
        // The width follows the button's own font, plus a fixed 24 pixels around the dots. Setting
        // the minimum to the same value pins it, so the layout can neither stretch nor squeeze the
        // button.
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
        b->setMinimumWidth(b->maximumWidth());
    }

    // A page that needs more room than its pane gives scrolls inside the
    // strip, so the pane (and the window) can be smaller than the page.
    for (int p = 0; p < PageCount; ++p) {
        auto* host = new QScrollArea(this);
        // The name is derived from the page, for example "fraItemPageScroll", so page and scroll
        // area can be told apart.
        host->setObjectName(m_pages[p]->objectName() + QStringLiteral("Scroll"));
        host->setFrameShape(QFrame::NoFrame);
        // Lets the page grow with the pane; scroll bars appear only when the pane is smaller than
        // the page's minimum size. Without it the page would keep its own size in a larger pane.
        host->setWidgetResizable(true);
        // Tab goes to the fields; the area still scrolls the focused one into view.
        host->setFocusPolicy(Qt::NoFocus);
        // The scroll area becomes the owner of the page. Qt wants the page's layout in place
        // before this call, which is why the loop runs after all pages are built.
        host->setWidget(m_pages[p]);
        m_hosts[p] = host;
    }

    // Starts with all five pages and English captions. Entry n of both lists belongs to the page
    // with value n, so the order must match the Page values.
    setPages({true, true, true, true, true},
             {QStringLiteral("Item"), QStringLiteral("Label"), QStringLiteral("Discount"),
              QStringLiteral("Image and Text"), QStringLiteral("Other")});
}

// Empties the strip and fills it again with the chosen pages in the order of their Page values.
// Captions of pages left out are ignored. The contents of the fields survive, because removeTab
// takes a page out without deleting it.
void PluEditorPanel::setPages(const std::array<bool, PageCount>& shown, const std::array<QString, PageCount>& captions)
{
    while (tabs->count() > 0)
        tabs->removeTab(0);
    for (int p = 0; p < PageCount; ++p) {
        // A page that is left out still has a parent and would appear with it, outside the strip,
        // if it were not hidden explicitly.
        m_hosts[p]->hide();
        if (shown[static_cast<size_t>(p)]) {
            // The position falls behind p once a page is left out: without page 1, page 2 lands at
            // position 1. The icon goes by position, so that page then carries the second icon and
            // not the third.
            const int position = tabs->addTab(m_hosts[p], captions[static_cast<size_t>(p)]);
            tabs->setTabIcon(position, pageImage(position));
        }
    }
    // A rebuild always returns to the first tab, whichever page was open before. With no page
    // shown there is nothing to select.
    if (tabs->count() > 0)
        tabs->setCurrentIndex(0);
    // Tab reads the strip, then the page row by row, then the buttons.
    FocusOrder::byLayout(this);
}

// Picks a standard icon of the application's style by tab position, not by page. A position
// outside the table, or a missing style, gives an empty icon, which leaves the tab with its
// caption only.
QIcon PluEditorPanel::pageImage(int position)
{
    QStyle* style = QApplication::style();
    if (!style)
        return {};
    static const QStyle::StandardPixmap images[PageCount] = {
        QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogInfoView,
        QStyle::SP_DesktopIcon, QStyle::SP_FileDialogContentsView};
    if (position < 0 || position >= PageCount)
        return {};
    return style->standardIcon(images[position]);
}

// Returns the pages in the order of their tabs. The strip holds scroll areas, so each one is
// looked up in m_hosts and answered with the page of the same index. The pointers stay owned by
// the panel, and the list is out of date after the next setPages.
QList<QWidget*> PluEditorPanel::shownPages() const
{
    QList<QWidget*> out;
    for (int i = 0; i < tabs->count(); ++i) {
        for (int p = 0; p < PageCount; ++p) {
            if (tabs->widget(i) == m_hosts[p])
                out << m_pages[p];
        }
    }
    return out;
}

// Looks up the tab through the scroll area, because the Page value and the tab position differ
// once pages are left out. For a page not in the strip indexOf gives -1 and the current tab stays.
void PluEditorPanel::showPage(Page p)
{
    const int index = tabs->indexOf(m_hosts[p]);
    if (index >= 0)
        tabs->setCurrentIndex(index);
}

} // namespace zd::desk
