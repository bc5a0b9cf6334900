#pragma once
// One row of a selection as the record builders read it: SQLite's typed
// calls, numbers kept as numbers, the texts decoded into one buffer that is
// kept from row to row, so that a row costs no allocation once the buffer
// has grown. Every reading gives what the stored value gave as a QVariant
// (the builders' rules were written for those), and a row can also be taken
// from a recordset's values.
#include "platform/db.h"

#include <QString>
#include <QStringDecoder>
#include <QVariant>

#include <vector>

namespace zd::records {

class RowValues {
public:
    // The text of a number is made here; it must outlive the view.
    struct Text {
        QString number;
        char16_t digits[64];
    };

    // The current row of a stepped statement; texts are copied out, so the
    // row stays readable after the next step.
    void read(const db::Statement& stmt);
    // The values of a recordset's row.
    void read(const QVariantList& values);

    int size() const { return static_cast<int>(m_cells.size()); }

    bool isNull(int column) const { return cell(column).kind == db::Statement::Kind::Null; }
    // Booleans are stored as 0 and 1 and read as "non-zero is true"; Null is false.
    bool isTrue(int column) const;
    // The -1 that means "take the main group's value"; Null is not -1.
    bool isMinusOne(int column) const;
    // -1, or Null: a PLU stored without a format (an import that did not
    // name the column) takes its main group's, as a new PLU does in the
    // editor.
    bool followsMainGroup(int column) const;
    // The value as a number; *ok false for Null and for a text that is none.
    double number(int column, bool* ok) const;
    qint64 integer(int column) const;
    // As StoredValue::toShort.
    qint16 toShort(int column) const;
    // The value's text as FieldCodec::textOf gives it; a null view for Null.
    QStringView text(int column, Text& holder) const;
    QVariant variant(int column) const;

private:
    struct Cell {
        db::Statement::Kind kind = db::Statement::Kind::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView utf8; // while reading only
        qsizetype at = 0;
        qsizetype size = 0;
    };
    void decodeTexts(qsizetype utf16Units);
    const Cell& cell(int column) const { return m_cells[static_cast<size_t>(column)]; }

    std::vector<Cell> m_cells;
    QString m_texts;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

} // namespace zd::records
