#pragma once
// The barcode data of a PLU (PLU_EANData) and the fields it is made of:
// flag digit 1 and 2 (present unless the format's flag status hides them),
// the item code padded to the format's item digits, "0" up to twelve
// characters, the type mark ("9" ITF, "8" EAN with add-on, "0" EAN) and the
// barcode flag code.
#include "common/BarcodeList.h"

#include <QString>

#include <optional>

namespace zd::desk {

class PluBarcode {
public:
    // What a flag-status character makes of its flag field.
    enum class Flag { Editable, Fixed, Hidden };
    static Flag flagOf(QChar status);
    static Flag firstFlag(const BarcodeFormat& row);   // by the first FlagStat character
    static Flag secondFlag(const BarcodeFormat& row);  // by the last one

    struct Fields {
        QString flag1;          // the flag fields' digits; empty when blank
        QString flag2;
        QString itemCode;       // the item code as its number text
        bool addOn = false;
        int barcodeFlag = 0;    // code of the barcode-flag entry
    };

    // PLU_EANData of the fields under the format row.
    static QString ComposeEANData(const BarcodeFormat& row, const Fields& fields);

    // The type a stored barcode data names by its 13th character: "EAN" for
    // "0" and "8", "ITF" for "9", empty for anything else (and for a text
    // shorter than 13); addOn is set for "0", "8" and "9".
    struct Mark {
        QString type;
        std::optional<bool> addOn;
    };
    static Mark markOf(const QString& eanData);
    // The number value of the last character (0 when it is no digit).
    static int barcodeFlagOf(const QString& eanData);
    // The flag digits a stored barcode data holds for the format row: flag 1
    // only when its field is editable, flag 2 likewise.
    static void flagDigits(const BarcodeFormat& row, const QString& eanData, QString* flag1, QString* flag2);

    // The item code padded on the left with "0" to the format's digits; a
    // longer code stays whole (the save refuses it, it is never cut).
    static QString padItemCode(const QString& code, int itemNum);
    // Whether the item code's number text fits the format's digits.
    static bool itemCodeFits(const QString& numberText, int itemNum);

    // The first row of the list with that code and type (exact); -1 when none.
    static int findRow(const BarcodeList& list, int barCode, const QString& barType);
};

} // namespace zd::desk
