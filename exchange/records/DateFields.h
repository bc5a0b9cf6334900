#pragma once
// The time and date kinds of record fields ("BCD_TIME" as HHmm, "BCD_DATE"
// as ddMMyy): a time or an ISO date to BCD figures and back. A null date
// ("0" or nothing) travels as zeros, and zeros read back as no date.
#include "exchange/records/HexWriter.h"

#include <QString>
#include <QStringView>

namespace zd::records {

class DateFields {
public:
    static bool encodeTime(HexWriter& out, QStringView value, int width, QString* why);
    static bool encodeDate(HexWriter& out, QStringView value, int width, QString* why);
    // "HH:mm".
    static QString decodeTime(const QString& field);
    // "20YY-MM-DD", or the empty text for no date.
    static QString decodeDate(const QString& field);
    // Six figures in the form "YYMMDD" or "DDMMYY" (any other form counts as
    // the latter) to the date text 20YY-MM-DD.
    static QString formatDate(const QString& figures, const QString& form);
};

} // namespace zd::records
