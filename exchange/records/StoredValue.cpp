/*
 * Turns database values into numbers and flags without reporting a failure: Null or unreadable
 * input falls back to 0 or false.
 */
#include "exchange/records/StoredValue.h"

namespace zd::records {

qint16 StoredValue::toShort(const QVariant& value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const double d = value.toDouble(&ok);
    // The range is tested before rounding, so 32767.4 gives 0 and not 32767.
    if (!ok || d < -32768 || d > 32767)
        return 0;
    return static_cast<qint16>(qRound(d));
}

bool StoredValue::isTrue(const QVariant& value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // The word is matched before the number, since "true" does not convert; "0.0" and "yes"
        // both give false.
        if (text.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok && d != 0;
    }
    return value.toDouble() != 0;
}

bool StoredValue::isMinusOne(const QVariant& value)
{
    if (value.isNull())
        return false;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && d == -1;
}

} // namespace zd::records
