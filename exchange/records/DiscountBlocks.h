#pragma once
// The 30-byte discount blocks of the PLU records, built once per record run
// from the DISCOUNT rows by the discount descriptor and kept by PLU number.
#include "exchange/records/FieldCodec.h"
#include "exchange/records/KVZDesc.h"

#include <QHash>

#include <functional>
#include <optional>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::records {

class DiscountBlocks {
public:
    static constexpr int kBlockHexLength = 60; // 30 bytes

    struct Entry {
        qint32 PLUNo = 0;
        QByteArray block; // hex digits, without a length field; empty when it failed
        QString error; // why the block could not be built
    };

    // The DISCOUNT rows a run needs: all of them, or those of the PLUs a
    // condition on PLU selects (a text without "where", values bound to its
    // "?"), so that a run for one PLU reads that PLU's row alone.
    struct Scope {
        QString pluCondition; // empty: every row
        QVariantList params;
    };

    // Reads the descriptor at descPath and builds the block of every DISCOUNT
    // row of the scope in PLU number order. Fails (and leaves the table
    // empty) when the descriptor cannot be read or names a column DISCOUNT
    // lacks, or when the selection fails. A row whose values do not fit keeps
    // its error.
    std::optional<RecordError> CreateDiscountData(db::Database& db, const FieldCodec& codec,
                                                  const QString& descPath,
                                                  const std::function<void()>& yield = {},
                                                  const Scope& scope = {});

    const Entry* find(qint32 pluNo) const;
    const std::vector<Entry>& DiscountTable() const { return m_table; }
    // Set when the descriptor lays out a block of another size than 30 bytes:
    // the PLU records then carry zeros in place of their discounts.
    const std::optional<RecordError>& layoutWarning() const { return m_warning; }

private:
    std::vector<Entry> m_table;
    QHash<qint32, int> m_index; // DiscountIndex: PLU number -> 0-based row
    std::optional<RecordError> m_warning;
};

} // namespace zd::records
