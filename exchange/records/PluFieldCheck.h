#pragma once
// Whether a value can become a field of a PLU's scale record, by the PLU
// descriptor that lays the record out. Every road that brings PLUs in from
// outside (rows read back from scales, PLU CSV and record files, host files
// and their conversion scripts, the editors) asks this one check before it
// writes a PLU row, so that no row enters PLU whose record cannot be built
// or would carry something else than the row says: a PLU number outside
// 1-999999, a unit price that is Null (sent as 0) or negative, main group 0,
// a number wider than its field, a text longer than its field or holding a
// control character or a character the scales' code page lacks, a price
// with more decimals than the scales take (they would be rounded away).
//
// The reasons are plain sentences for logs and messages; the value is quoted
// cut to a readable length, so a reason never grows with a hostile value.
#include "exchange/records/FieldCodec.h"
#include "exchange/records/KVZDesc.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace zd::records {

class PluFieldCheck {
public:
    static constexpr qint64 kFirstPlu = 1;
    static constexpr qint64 kLastPlu = 999999;
    static constexpr qint64 kFirstMainGroup = 1;
    static constexpr qint64 kLastMainGroup = 9999;

    // The descriptor and the codec must outlive the check.
    PluFieldCheck(const KVZDescTable& desc, const FieldCodec& codec);

    // The descriptor row whose column (or field name) this is, without
    // regard to case; nullptr for a column the record does not take.
    const KVZDesc* rowOf(const QString& column) const;

    // Why the value cannot become its field; the empty text when it can,
    // and for a column that no field of the record takes. A Null value is
    // sent as the field's empty form and is refused only for the PLU
    // number, the main group and the unit price.
    QString whyNot(const QString& column, const QVariant& value) const;

    // Each value of a row that cannot become its field, as "COLUMN: why",
    // in column order.
    QStringList problems(const QStringList& columns, const QVariantList& values) const;

    // The values a PLU record just decoded into the descriptor's rows
    // (FieldValue) that cannot become their fields again, as "FIELD: why";
    // the PLU number, the main group and the unit price must be there.
    QStringList decodedProblems() const;

    // Lines for a message: the first shown of them, then how many more
    // there are (the daily log has them all), each on a line of its own.
    static QString shortList(const QStringList& lines, int shown = 20);

    // The rules that need no descriptor, for callers that check a number
    // before anything else is known.
    static QString pluNumberProblem(const QVariant& value);
    static QString mainGroupProblem(const QVariant& value);
    // A price: not Null, not negative, a number, and no more decimals than
    // places (trailing zeros do not count).
    static QString priceProblem(const QVariant& value, int places);
    // Decimals written after the point, less trailing zeros; -1 for no number.
    static int decimalsOf(const QString& number);

private:
    // What whyNot needs of a descriptor row besides its value and width,
    // worked out once: a received read checks every field of every record.
    enum class Role { Other, PluNo, MainGroup, EanFlags, UnitPrice, EanData };
    struct RowInfo {
        Role role = Role::Other;
        FieldKind kind = FieldKind::Unknown;
        bool numberStored = false;
        int owner = -1; // the row its column is checked as (rowOf), -1 for none
    };

    QString whyNotAt(size_t index, const QVariant& value) const;
    QString textProblem(const QString& text, FieldKind kind) const;

    const KVZDescTable& m_desc;
    const FieldCodec& m_codec;
    QHash<QString, int> m_rows; // upper-case column and field name -> row
    // The names as the descriptor spells them -> the same row as m_rows:
    // an import asks for every value of every line.
    QHash<QString, int> m_spelt;
    std::vector<RowInfo> m_info; // by row
};

} // namespace zd::records
