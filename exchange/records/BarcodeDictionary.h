#pragma once
// The barcode formats in use, keyed by BAR_Code in decimal, "_" and BAR_Type
// as stored (for example "3_EAN"); keys compare with case.
#include "exchange/records/RecordError.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::records {

struct BarcodeFormat {
    qint16 BarCode = 0;
    qint16 RZ7700Code = 0; // numeric value of MAPPING_RZ7700_Code
    QString BarType;
    qint16 ItemNum = 0;    // item digits
    QString FlagStat;      // flag pattern: first character flag 1, last flag 2
    qint16 DigitalNum = 0;
};

class BarcodeDictionary {
public:
    // Empties and refills the table with the BARCODE_LIST rows in use whose
    // BAR_Code is above -1, ordered by BAR_Type and BAR_Code. A duplicate key
    // keeps its first row in the index.
    std::optional<RecordError> LoadBarcodeDictionary(db::Database& db);

    static QString key(qint64 barCode, const QString& barType);
    const BarcodeFormat* find(const QString& key) const;

    const std::vector<BarcodeFormat>& BarcodeFormatTable() const { return m_table; }

private:
    std::vector<BarcodeFormat> m_table;
    QHash<QString, int> m_index; // BarcodeFormatIndex: key -> 0-based row
};

} // namespace zd::records
