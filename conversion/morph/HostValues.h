#pragma once
// How texts from host files read as numbers and dates, whatever the
// machine's locale: "." is the decimal point, dates are written year first
// ("2024-05-01", "2024/5/1", "2024.05.01"), optionally followed by a time
// ("13:45" or "13:45:10", after a blank or a "T"); a time may also stand
// alone.
#include "common/TextNumbers.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace zd::morph {

struct HostDateTime {
    QDate date;        // invalid when the text held only a time
    QTime time;        // 00:00:00 when the text held only a date
    bool hasTime = false;
};

class HostValues {
public:
    // The whole text (blanks around it allowed) as a number; nullopt for an
    // empty text or anything else.
    static std::optional<double> number(const QString& text) { return TextNumbers::number(text); }

    static std::optional<HostDateTime> dateTime(const QString& text);
    // A date (with or without its time); a time alone is not a date.
    static std::optional<QDateTime> date(const QString& text);

    // A number as a text, as the host's scripting wrote one: up to 15
    // significant figures, no trailing zeros, "." as the decimal point.
    static QString numberText(double value);
    // The text with at least `figures` figures when it reads as a number
    // (TextNumbers::zeroPadded).
    static QString zeroPadded(const QString& text, int figures) { return TextNumbers::zeroPadded(text, figures); }
    // A date as stored: "yyyy-MM-dd", with " HH:mm:ss" when it has a time.
    static QString dateText(const QDateTime& value);
};

} // namespace zd::morph
