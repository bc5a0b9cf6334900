/*
 * Turns DISCOUNT rows into hex blocks in one pass and then answers lookups by PLU number from
 * memory. CreateDiscountData must run before find: it reads the descriptor, matches its fields to
 * the selected columns through a FixedRecordBuilder plan and builds each row by that plan. The
 * blocks sit in m_table in reading order and m_index maps a PLU number to a position there, so
 * both are cleared and filled together.
 */
#include "exchange/records/DiscountBlocks.h"

#include "exchange/records/DescriptorReader.h"
#include "exchange/records/FixedRecordBuilder.h"
#include "exchange/records/RowValues.h"
#include "platform/db.h"

namespace zd::records {

std::optional<RecordError> DiscountBlocks::CreateDiscountData(db::Database& db, const FieldCodec& codec,
                                                              const QString& descPath,
                                                              const std::function<void()>& yield,
                                                              const Scope& scope)
{
    m_table.clear();
    m_index.clear();
    m_warning.reset();
    const QString source = QStringLiteral("CreateDiscountData(%1)").arg(descPath);

    KVZDescTable desc;
    if (std::optional<RecordError> error = DescriptorReader::ReadKVZFixedDescFile(descPath, desc))
        return error;

    const QString where = scope.pluCondition.isEmpty()
        ? QString()
        : QStringLiteral(" WHERE PLU_No IN (SELECT PLU_No FROM PLU WHERE ") + scope.pluCondition + u')';
    db::Statement rows = db.prepare(QStringLiteral("SELECT * FROM DISCOUNT") + where + QStringLiteral(" ORDER BY PLU_No"));
    if (!rows.isValid() || !rows.bind(scope.params))
        return RecordError{source, db.lastError()};
    QStringList columns;
    for (int i = 0; i < rows.columnCount(); ++i)
        columns << rows.columnName(i);
    int pluColumn = -1;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(u"PLU_No", Qt::CaseInsensitive) == 0)
            pluColumn = i;
    }
    if (pluColumn < 0)
        return RecordError{source, QStringLiteral("DISCOUNT has no column PLU_No.")};

    FixedRecordBuilder builder(codec, desc);
    RecordError planError;
    const std::optional<FixedRecordBuilder::Plan> plan = builder.plan(columns, false, &planError);
    if (!plan)
        return RecordError{source, planError.description};

    RowValues values;
    int count = 0;
    // Holds the byte count of the first block of another size, such as 28 for 56 hex digits. When
    // no block could be built it stays empty and no warning is set.
    QString wrongLength;
    while (rows.step()) {
        values.read(rows);
        Entry entry;
        entry.PLUNo = static_cast<qint32>(values.integer(pluColumn));
        QString why;
        std::optional<QByteArray> block = builder.build(*plan, values, false, &why);
        if (block) {
            entry.block = std::move(*block);
            if (entry.block.size() != kBlockHexLength && wrongLength.isEmpty())
                wrongLength = QString::number(entry.block.size() / 2);
        } else {
            // A failed row still gets an entry, so a lookup can tell it from a PLU without a
            // discount row.
            entry.error = why;
        }
        m_table.push_back(entry);
        // With several rows for one PLU number, the first one read answers lookups.
        if (!m_index.contains(entry.PLUNo))
            m_index.insert(entry.PLUNo, static_cast<int>(m_table.size()) - 1);
        if (++count % 10 == 0 && yield)
            yield();
    }
    // A selection that breaks off halfway drops the blocks already built, so callers do not work
    // with part of the rows.
    if (rows.failed()) {
        m_table.clear();
        m_index.clear();
        return RecordError{source, db.lastError()};
    }
    if (!wrongLength.isEmpty()) {
        m_warning = RecordError{source, QStringLiteral("The discount descriptor lays out %1 bytes, not 30: "
                                                       "PLU records carry zeros in place of their discounts.")
                                            .arg(wrongLength)};
    }
    return std::nullopt;
}

// Returns null for a PLU without an entry. The pointer leads into m_table and is valid only until
// the next CreateDiscountData.
const DiscountBlocks::Entry* DiscountBlocks::find(qint32 pluNo) const
{
    const auto it = m_index.constFind(pluNo);
    return it == m_index.constEnd() ? nullptr : &m_table[*it];
}

} // namespace zd::records
