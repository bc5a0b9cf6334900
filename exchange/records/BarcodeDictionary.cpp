/*
 * Loads the barcode formats in use into a table and answers lookups by a combined key. The index
 * stores positions in the table, so the two are emptied and filled together.
 */
#include "exchange/records/BarcodeDictionary.h"

#include "exchange/records/StoredValue.h"
#include "platform/db.h"

namespace zd::records {

QString BarcodeDictionary::key(qint64 barCode, const QString& barType)
{
    return QString::number(barCode) + u'_' + barType;
}

std::optional<RecordError> BarcodeDictionary::LoadBarcodeDictionary(db::Database& db)
{
    m_table.clear();
    m_index.clear();
    db::Statement rows = db.prepare(
        QStringLiteral("SELECT BAR_Code,MAPPING_RZ7700_Code,BAR_Type,ItemNum,FlagStat,DigitalNum "
                       "FROM BARCODE_LIST WHERE IsUsed<>0 ORDER BY BAR_Type,BAR_Code"));
    // A failure here leaves the dictionary empty, as the old contents are already gone.
    if (!rows.isValid())
        return RecordError{QStringLiteral("LoadBarcodeDictionary()"), db.lastError()};
    while (rows.step()) {
        const QVariant code = rows.column(0);
        // -1 is the property dialogs' "follow the level above", not a format.
        if (code.isNull() || code.toDouble() <= -1)
            continue;
        BarcodeFormat f;
        f.BarCode = StoredValue::toShort(code);
        f.RZ7700Code = StoredValue::toShort(rows.column(1));
        f.BarType = rows.column(2).toString();
        f.ItemNum = StoredValue::toShort(rows.column(3));
        f.FlagStat = rows.column(4).toString();
        f.DigitalNum = StoredValue::toShort(rows.column(5));
        m_table.push_back(f);
        const QString k = key(f.BarCode, f.BarType);
        // If two rows share the key "3_EAN", both stay in the table but the index keeps the first
        // one's position.
        if (!m_index.contains(k))
            m_index.insert(k, static_cast<int>(m_table.size()) - 1);
    }
    // step() also ends the loop on an error; the rows read until then remain loaded.
    if (rows.failed())
        return RecordError{QStringLiteral("LoadBarcodeDictionary()"), db.lastError()};
    return std::nullopt;
}

// Gives nullptr for an unknown key. The pointer leads into m_table, so it must not be kept across
// another load.
const BarcodeFormat* BarcodeDictionary::find(const QString& k) const
{
    const auto it = m_index.constFind(k);
    return it == m_index.constEnd() ? nullptr : &m_table[*it];
}

} // namespace zd::records
