#pragma once
// The field layout of host PLU files: the rows of CONVERT_FILE_FORMAT with
// FileNo 37 in ID order, each with the value the import gives it for the
// line at hand, and an index from the upper-cased ItemInDBName to the first
// item of that name.
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace zd::db {
class Database;
}

namespace zd::morph {

struct FieldItem {
    QString ItemName;
    QString desc;
    QString ItemInDBName;     // the PLU value (and often the PLU column) the item feeds
    qint16 FileNo = 0;
    QString DataTypeInFile;   // "NUM", "TXT" or "DATE"
    bool FieldInDBtable = false;
    qint16 DivisionFlag = 0;  // column in a delimited line from 1; 0: not in the line
    qint16 FixedPosValue = 0; // first character in a fixed-width line from 1
    qint16 FixedPosLen = 0;
    bool TransMeanUsed = false;
    QString TransMeanFlag;
    QString DefValue;
    bool used = false;
    QString Value;            // the item's text for the current line
    QString FieldsType;       // conversion rule: FIXED, UNFIXED, STATUS, PRICE, ...
    qint32 LineNo = 0;
};

class FieldLayout {
public:
    struct LoadResult {
        bool ok = false;           // the layout could be read
        qint16 highestColumn = 0;  // highest DivisionFlag, 0 when none is above 0
        QString error;
    };

    // LoadFieldItems: selects the descriptor's columns of CONVERT_FILE_FORMAT
    // (each checked against the table first) for FileNo 37 in ID order. A
    // column the descriptor does not name leaves its field empty or zero.
    LoadResult LoadFieldItems(db::Database& db, const QStringList& descriptorColumns);

    std::vector<FieldItem>& items() { return m_items; }
    const std::vector<FieldItem>& items() const { return m_items; }
    bool isEmpty() const { return m_items.empty(); }
    // The position of the first item of that name (case-blind, not
    // trimmed); -1 when there is none.
    int find(const QString& itemInDBName) const;
    FieldItem* item(const QString& itemInDBName);
    const FieldItem* item(const QString& itemInDBName) const;

    // Empties every item's Value, as before each line.
    void clearValues();
    // For tests and tools: a layout from items at hand.
    void setItems(std::vector<FieldItem> items);

    // "NUM" (trimmed, any case): "," becomes "." so that a decimal comma
    // reads as a point; any other type: "'" becomes U+2019, so that the text
    // never closes a quoted literal.
    static QString FormatDataByDataType(const QString& dataType, const QString& value);

private:
    void rebuildIndex();

    std::vector<FieldItem> m_items;
    QHash<QString, int> m_index; // FieldItemIndex
};

} // namespace zd::morph
