#pragma once
// What the PLU editor holds besides its widgets: the pending field values
// (79 texts in the order of the PLU field table), the status flags, the
// opened PLU number and the current main group, with the rules that move
// values between them: the first line of the long texts, the text editor's
// results, the number texts the collection writes, the second label format
// and the multi barcode.
#include <QString>
#include <QStringList>

#include <array>

namespace zd::desk {

// Positions of the PLU field table the editor names.
namespace PluPos {
enum : int {
    No = 0, ItemCode = 1, UPrice = 2, LBFormat1 = 3, LBFormat2 = 4, BarFormat = 5, EANData = 6, MG = 7,
    SBDate = 8, SBTime = 9, UBDate = 10, PAKDate = 11, PAKTime = 12, Cost = 13, Tare = 14, QTY = 15,
    QTYSymbol = 16, PlaceNo = 19, Image1 = 20, SecondPrice = 30, SecondQty = 31, BonusPoint = 33,
    RefPluNo = 34, DisDayOfWeek = 35, CoupledPluNo = 36, TaxNo = 37, CustomerDis = 39, RestPrice = 40,
    StaffDis = 41, SecondQtySymbol = 42, Traceability = 43, TraceabilityL = 44, PakIndicator = 48,
    MultiBar1 = 49, MultiBar2 = 50, LText1 = 54, CommFonts = 68, Commodity = 69, IngreFonts = 70,
    Ingredient = 71, SPMFonts = 72, SPMessage = 73, UPDate = 74, UPTime = 75, WeightQtyQuota = 76,
    IndiaBarHead = 77, IndiaExtItemcode = 78, Count = 79
};
}

// The Boolean columns of a PLU row that the editor loads and writes: the
// twelve its check boxes decide, in the order the save names them, and the
// two traceability bits it keeps as stored.
enum class PluFlag {
    Unit, PBPreUnit, PLUStatB2B, Discount, SBDate, UBDate, PKDate, SBTime, PKTime, RTCPKTime, RTCSBTime,
    UPriceOV, TRBT, TRBTLink, Count
};

struct PluFlags {
    static constexpr int kCount = static_cast<int>(PluFlag::Count);
    static constexpr int kFixedCount = 12;
    static QString column(PluFlag flag);
    static QString column(int index) { return column(static_cast<PluFlag>(index)); }

    bool get(PluFlag f) const { return values[static_cast<size_t>(f)]; }
    void set(PluFlag f, bool on) { values[static_cast<size_t>(f)] = on; }
    std::array<bool, kCount> values{};
};

// The three multi-line texts of a PLU: its text and fonts positions.
enum class PluText { Commodity, Ingredient, SpecialMessage };

class PluEditorState {
public:
    static constexpr int kNoMainGroup = 997;
    // The multi barcode written when one is chosen and none is given.
    static const QString& builtInMultiBarcode();

    PluEditorState();

    QStringList pending;        // 79 texts, "" for no value
    PluFlags flags;
    int openedPluNo = 0;
    int currentMainGroup = kNoMainGroup;
    int itemCodeLength = 0;

    void resetPending();
    QString value(int pos) const { return pending.value(pos); }
    void setValue(int pos, const QString& text);

    static int textPosition(PluText text);
    static int fontPosition(PluText text);

    // The user typed into a text's one-line box: the box replaces the first
    // line, the other lines stay; a text without a second line becomes the
    // box's text, and when it was empty, empty fonts take the default font.
    void typeFirstLine(PluText text, const QString& box, int defaultFont);
    // What the text editor gets: text, CR LF, fonts.
    QString editInput(PluText text) const;
    // The text editor's result: text before the CR LF, fonts after it; a
    // part that does not exist leaves its value, so an empty result changes
    // nothing.
    void applyEditResult(PluText text, const QString& result);
    QString firstLine(PluText text) const;

    // A number written plainly: "12.5", "3", "" for none.
    static QString numberText(double value);
    // The value of a text read as a number (its leading number; "" is 0),
    // written plainly.
    static QString numberTextOf(const QString& text);
    // The number before the first ":" of a list entry.
    static int leadingCode(const QString& entry);
    // The part of a list entry before its first ":" as it stands.
    static QString codePart(const QString& entry);
    // The stored second label format of a chosen entry: code - 16 for 17 and
    // up, else 0.
    static int secondLabelValue(const QString& entry);
    // PLU_MultiBar1 as saved: empty for the "no multi barcode" entry, else
    // the box, the setting, or the built-in value, the first that is not blank.
    static QString multiBarcode(int listCode, const QString& box, const QString& defaultSetting);
    // PLU_Traceability as saved: 1 and 2 stay, anything else is 0.
    static QString traceabilityValue(const QString& entry);
    // PLU_TraceabilityL as saved: the box's text when it is a number, else "".
    static QString traceabilityLinkValue(const QString& box);
};

} // namespace zd::desk
