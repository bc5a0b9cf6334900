/*
 * Holds the decisions of the property dialogs as functions without state or controls: the dialog
 * passes in plain values and acts on the result. check relies on typedNumber, so a number that
 * cannot be used arrives there as 0.
 */
#include "desk/store/PropertyRules.h"

#include "common/TextNumbers.h"

namespace zd::desk {

QString PropertyRules::formName(PropertyLevel level)
{
    switch (level) {
    case PropertyLevel::Store: return QStringLiteral("frmStoreProperty");
    case PropertyLevel::Dept: return QStringLiteral("frmDeptProperty");
    case PropertyLevel::MainGroup: return QStringLiteral("frmMainGroupProperty");
    }
    return {};
}

FlagFields PropertyRules::flagFields(const BarcodeFormat& format)
{
    FlagFields f;
    if (format.barCode == -1) {
        f.flagControls = false;
        return f;
    }
    // A FlagStat of "10" asks for the first box only, a lone "1" for both, and an empty one for
    // neither.
    f.flag1 = format.flagStat.startsWith(QLatin1Char('1'));
    f.flag2 = format.flagStat.endsWith(QLatin1Char('1'));
    return f;
}

int PropertyRules::formatIndex(const BarcodeList& list, int barFormat, const QString& barType)
{
    for (int i = 0; i < list.size(); ++i) {
        // Code and type must both match; an equal code under another type does not count.
        if (list.at(i).barCode == barFormat && list.at(i).barType == barType)
            return i;
    }
    return list.size() > 0 ? 0 : -1;
}

int PropertyRules::typedNumber(const QString& text)
{
    const double v = TextNumbers::leadingNumber(text);
    // Values at or past either int limit become 0, which keeps the cast below in range. The cast
    // drops decimals: 12.7 gives 12, and 0.9 gives 0.
    if (v >= 2147483647.0 || v <= -2147483648.0)
        return 0;
    return static_cast<int>(v);
}

std::optional<InputError> PropertyRules::check(PropertyLevel level, const PropertyInput& in)
{
    // Exactly one digit from 0 to 9 passes; an empty box fails.
    auto flagOk = [](const QString& flag) { return flag.size() == 1 && flag.at(0) >= u'0' && flag.at(0) <= u'9'; };
    if (in.flag1Shown && !flagOk(in.flag1))
        return InputError{InputField::Flag1, QStringLiteral("msgFlagCodeError")};
    if (in.flag2Shown && !flagOk(in.flag2))
        return InputError{InputField::Flag2, QStringLiteral("msgFlagCodeError")};
    switch (level) {
    case PropertyLevel::MainGroup:
        if (in.name.isEmpty())
            return InputError{InputField::Name, QStringLiteral("msgMGNameError")};
        if (typedNumber(in.number) <= 0)
            return InputError{InputField::Number, QStringLiteral("msgMGCodeError")};
        break;
    case PropertyLevel::Dept:
        if (in.name.isEmpty())
            return InputError{InputField::Name, QStringLiteral("msgDeptNameError")};
        if (typedNumber(in.number) <= 0)
            return InputError{InputField::Number, QStringLiteral("msgDeptCodeError")};
        break;
    case PropertyLevel::Store:
        if (in.name.isEmpty())
            return InputError{InputField::Name, QStringLiteral("msgStoreNameError")};
        break;
    }
    return std::nullopt;
}

} // namespace zd::desk
