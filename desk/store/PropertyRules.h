#pragma once
// The rules the store, department and main-group property dialogs share:
// which barcode formats each barcode type offers, which flag-code boxes a
// format asks for, and the check of the typed values before a save.
#include "common/BarcodeList.h"

#include <QString>

#include <optional>

namespace zd::desk {

enum class PropertyLevel { Store, Dept, MainGroup };

// The six barcode and label defaults that STORE, DEPT and MG carry alike.
struct BarcodeDefaults {
    QString flag1 = QStringLiteral("0");
    QString flag2 = QStringLiteral("0");
    int barFlag = 0;
    int barFormat = 0;       // -1: all six come from the level above
    QString barType;
    int labFormat = 0;
};

// The controls a chosen barcode format shows.
struct FlagFields {
    bool flagControls = true;  // the flag code label and the barcode flag list
    bool flag1 = false;
    bool flag2 = false;
};

// What the dialog collected when OK was pressed.
struct PropertyInput {
    QString number;            // as typed (the store dialog's number is not checked)
    QString name;
    QString flag1;
    QString flag2;
    bool flag1Shown = false;
    bool flag2Shown = false;
};

enum class InputField { Flag1, Flag2, Name, Number };

struct InputError {
    InputField field;
    QString messageKey;        // under the dialog's own form name
};

class PropertyRules {
public:
    // The dialog's form name.
    static QString formName(PropertyLevel level);

    // The EAN option lists every type but ITF; the ITF option every type but EAN.
    static BarcodeList::Filter filterFor(bool itf) { return itf ? BarcodeList::Filter::NoEan : BarcodeList::Filter::NoItf; }
    // A stored barcode type opens the ITF option exactly when it is "ITF".
    static bool opensItf(const QString& barType) { return barType == QLatin1String("ITF"); }

    // The format with code -1 hides every flag control; any other shows the
    // flag label and list, and each flag box when FlagStat asks for it
    // (first character "1" for the first box, last character for the second).
    static FlagFields flagFields(const BarcodeFormat& format);

    // The entry of the list that holds the stored format and type; the first
    // entry when none does (-1 for an empty list).
    static int formatIndex(const BarcodeList& list, int barFormat, const QString& barType);

    // The first failing rule, or nullopt when the values may be saved.
    static std::optional<InputError> check(PropertyLevel level, const PropertyInput& input);

    // The number a typed text stands for: its leading number, whole.
    static int typedNumber(const QString& text);
};

} // namespace zd::desk
