/*
 * Loads the field descriptions of host PLU files and finds them by name. LoadFieldItems builds its
 * SELECT from the descriptor's column names, fills the items in ID order and then rebuilds the
 * index that find() and both item() overloads use. The index stores positions, so it is right only
 * while names and order stay as they were at the last rebuild; changing either through items()
 * does not update it. Values are separate from this: clearValues() empties them and leaves the
 * index valid.
 */
#include "conversion/morph/FieldLayout.h"

#include "common/SqlHelpers.h"
#include "platform/db.h"

namespace zd::morph {
namespace {

// Text that is no number and numbers beyond 16 bits become 0 instead of wrapping: 40000 gives 0,
// where a bare cast would give -25536.
qint16 shortOf(const QVariant& v)
{
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return !ok || n < -32768 || n > 32767 ? 0 : static_cast<qint16>(n);
}

} // namespace

FieldLayout::LoadResult FieldLayout::LoadFieldItems(db::Database& db, const QStringList& descriptorColumns)
{
    // Emptied before anything can fail, so a failed load leaves an empty layout and not the
    // previous one.
    m_items.clear();
    m_index.clear();
    LoadResult result;
    if (descriptorColumns.isEmpty()) {
        result.error = QStringLiteral("The descriptor names no column of CONVERT_FILE_FORMAT.");
        return result;
    }
    QStringList columns;
    for (const QString& name : descriptorColumns) {
        // A column name cannot be bound as a query parameter and becomes part of the SQL text, so
        // it is looked up in the table and quoted first. One unknown name ends the whole load.
        const QString checked = db.checkedColumn(QStringLiteral("CONVERT_FILE_FORMAT"), name);
        if (checked.isEmpty()) {
            result.error = QStringLiteral("The descriptor names the column \"%1\", which CONVERT_FILE_FORMAT does not have.")
                               .arg(name);
            return result;
        }
        columns << SqlHelpers::quoteName(checked);
    }
    const auto rows = db.query(QStringLiteral("SELECT %1 FROM CONVERT_FILE_FORMAT WHERE FileNo = 37 ORDER BY ID")
                                   .arg(columns.join(u',')));
    if (!rows) {
        result.error = db.lastError();
        return result;
    }
    const db::Recordset& rs = *rows;
    // A column outside the SELECT gives an invalid QVariant, which the conversions below turn into
    // an empty text, 0 or false.
    auto at = [&](const QVariantList& row, const char* name) -> QVariant {
        const int i = rs.fieldIndex(QString::fromLatin1(name));
        return i < 0 ? QVariant() : row.value(i);
    };
    m_items.reserve(static_cast<size_t>(rs.recordCount()));
    for (const QVariantList& row : rs.rows()) {
        FieldItem item;
        item.ItemName = at(row, "ItemName").toString();
        item.used = at(row, "used").toLongLong() != 0;
        item.ItemInDBName = at(row, "ItemInDBName").toString();
        item.desc = at(row, "desc").toString();
        item.FileNo = shortOf(at(row, "FileNo"));
        item.FieldInDBtable = at(row, "FieldInDBtable").toLongLong() != 0;
        item.DataTypeInFile = at(row, "DataTypeInFile").toString();
        item.DivisionFlag = shortOf(at(row, "DivisionFlag"));
        // The running maximum starts at 0, so columns 3, 7 and 0 give 7, and a layout without
        // delimited columns gives 0.
        if (item.DivisionFlag > result.highestColumn)
            result.highestColumn = item.DivisionFlag;
        item.FixedPosValue = shortOf(at(row, "FixedPosValue"));
        item.FixedPosLen = shortOf(at(row, "FixedPosLen"));
        item.TransMeanUsed = at(row, "TransMeanUsed").toLongLong() != 0;
        item.TransMeanFlag = at(row, "TransMeanFlag").toString();
        item.FieldsType = at(row, "FieldsType").toString();
        item.DefValue = at(row, "DefValue").toString();
        item.LineNo = static_cast<qint32>(at(row, "LineNo").toLongLong());
        m_items.push_back(item);
    }
    rebuildIndex();
    result.ok = true;
    return result;
}

void FieldLayout::setItems(std::vector<FieldItem> items)
{
    m_items = std::move(items);
    rebuildIndex();
}

void FieldLayout::rebuildIndex()
{
    m_index.clear();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const QString key = m_items[static_cast<size_t>(i)].ItemInDBName.toUpper();
        // The first item of a name wins: with the same name at positions 2 and 5, find() returns
        // 2, and the later item is reached only through items().
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

int FieldLayout::find(const QString& itemInDBName) const
{
    return m_index.value(itemInDBName.toUpper(), -1);
}

// The pointer leads into the vector and is valid only until the next LoadFieldItems() or
// setItems().
FieldItem* FieldLayout::item(const QString& itemInDBName)
{
    const int i = find(itemInDBName);
    return i < 0 ? nullptr : &m_items[static_cast<size_t>(i)];
}

const FieldItem* FieldLayout::item(const QString& itemInDBName) const
{
    const int i = find(itemInDBName);
    return i < 0 ? nullptr : &m_items[static_cast<size_t>(i)];
}

void FieldLayout::clearValues()
{
    for (FieldItem& item : m_items)
        item.Value.clear();
}

QString FieldLayout::FormatDataByDataType(const QString& dataType, const QString& value)
{
    QString out = value;
    if (QStringView(dataType).trimmed().compare(u"NUM", Qt::CaseInsensitive) == 0)
        out.replace(u',', u'.');
    else
        out.replace(u'\'', QChar(0x2019));
    return out;
}

} // namespace zd::morph
