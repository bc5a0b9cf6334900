#pragma once
// One field of a plain CSV line (RFC 4180): a text that holds a comma, a
// double quote or a line break stands between double quotes, with each inner
// double quote doubled; any other text stands as it is.
#include <QString>

namespace zd {

class CsvText {
public:
    static QString field(const QString& text);
};

} // namespace zd
