/*
 * Reads one field item of the host-file layout from the database, merges the typed values into it
 * and writes it back. EditItemSet fetches the row, prepare works on a copy and touches no
 * database, and SaveItemToDB stores the result; resetPositions skips this path and changes the
 * rows directly. The SQL statements are all held to FileNo 37, so rows of other files stay as they
 * are. The database is only borrowed and has to outlive the LayoutItems object.
 */
#include "conversion/recaster/LayoutItem.h"

#include "conversion/morph/FieldLayout.h"

#include <QLocale>

#include <cmath>

namespace zd::recaster {

bool LayoutItem::takesSeveralDefaults() const
{
    for (const char* name : {"PLU_BarFlagPrice", "PLU_BarFlagWeight", "PLU_BarFlagQUantity"}) {
        if (ItemInDBName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

ItemFieldStates ItemFieldStates::of(bool used, bool fixedWidth)
{
    ItemFieldStates s;
    s.name = used;
    s.desc = used;
    s.defValue = used;
    // At most one of these two is on: used and delimited gives divisionFlag, used and fixed-width
    // gives fixedPos, and an unused item gets neither.
    s.divisionFlag = used && !fixedWidth;
    s.fixedPos = used && fixedWidth;
    return s;
}

bool ItemFieldStates::switchable(const LayoutItem& item)
{
    return item.FieldsType.trimmed().compare(QLatin1String("FIXED"), Qt::CaseInsensitive) != 0;
}

std::optional<LayoutItem> LayoutItems::EditItemSet(qint64 id, QString* error)
{
    error->clear();
    // The row is read by column position below, so this order has to match the indexes 0 to 10; a
    // NULL column comes out as 0, false or an empty text.
    const auto rs = m_db.query(QStringLiteral("SELECT ID, ItemName, Desc, ItemInDBName, Used, DivisionFlag, "
                                              "FixedPosValue, FixedPosLen, DefValue, Display, FieldsType "
                                              "FROM CONVERT_FILE_FORMAT WHERE FileNo = 37 AND ID = ?"),
                               {id});
    if (!rs) {
        *error = m_db.lastError();
        return std::nullopt;
    }
    if (rs->recordCount() == 0)
        return std::nullopt;
    const QVariantList& row = rs->rows().front();
    LayoutItem item;
    item.ID = row.value(0).toLongLong();
    item.ItemName = row.value(1).toString();
    item.Desc = row.value(2).toString();
    item.ItemInDBName = row.value(3).toString();
    item.Used = row.value(4).toLongLong() != 0;
    item.DivisionFlag = row.value(5).toInt();
    item.FixedPosValue = row.value(6).toInt();
    item.FixedPosLen = row.value(7).toInt();
    item.DefValue = row.value(8).toString();
    item.Display = row.value(9).toLongLong() != 0;
    item.FieldsType = row.value(10).toString();
    return item;
}

std::optional<int> LayoutItems::positionValue(const QString& text)
{
    // The conversion library's own reading of a number: "," is a decimal point.
    const QString number = morph::FieldLayout::FormatDataByDataType(QStringLiteral("NUM"), text).trimmed();
    bool ok = false;
    // The C locale keeps the desktop's settings out of it. ok has to be tested because a failed
    // conversion also yields 0, which would pass as a position. "12,0" gives 12, while "12,5",
    // "-1" and "32768" are refused.
    const double value = QLocale::c().toDouble(number, &ok);
    // Whole numbers only; the library keeps positions as 16-bit numbers.
    if (!ok || !std::isfinite(value) || value != std::floor(value) || value < 0 || value > 32767)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<LayoutItem> LayoutItems::prepare(const LayoutItem& current, const ItemInput& input, QString* refused)
{
    refused->clear();
    LayoutItem item = current;
    const struct {
        const char* field;
        const QString& text;
        int& target;
    } positions[] = {{"DivisionFlag", input.DivisionFlag, item.DivisionFlag},
                     {"FixedPosValue", input.FixedPosValue, item.FixedPosValue},
                     {"FixedPosLen", input.FixedPosLen, item.FixedPosLen}};
    // The targets lie in the copy, so when a later field is refused the values already set go with
    // it and current is unchanged. The first refused field ends the loop.
    for (const auto& p : positions) {
        const std::optional<int> value = positionValue(p.text);
        if (!value) {
            *refused = QString::fromLatin1(p.field);
            return std::nullopt;
        }
        p.target = *value;
    }
    if (!input.ItemName.trimmed().isEmpty())
        item.ItemName = input.ItemName;
    item.Desc = input.Desc;
    item.DefValue = input.DefValue;
    // Removing both characters joins the lines with nothing between them: "21", CR, LF, "22"
    // becomes "2122".
    item.DefValue.remove(u'\r');
    item.DefValue.remove(u'\n');
    item.Used = input.Used;
    item.Display = input.Display;
    return item;
}

bool LayoutItems::SaveItemToDB(const LayoutItem& item, QString* error)
{
    const bool ok = m_db.exec(QStringLiteral("UPDATE CONVERT_FILE_FORMAT SET ItemName = ?, Desc = ?, DivisionFlag = ?, "
                                             "FixedPosValue = ?, FixedPosLen = ?, DefValue = ?, Used = ?, Display = ? "
                                             "WHERE FileNo = 37 AND ID = ?"),
                              {item.ItemName, item.Desc, item.DivisionFlag, item.FixedPosValue, item.FixedPosLen,
                               item.DefValue, item.Used ? 1 : 0, item.Display ? 1 : 0, item.ID});
    if (!ok) {
        *error = m_db.lastError();
        return false;
    }
    // An UPDATE that matches no row still succeeds, so the row count has to tell whether the item
    // was there.
    if (m_db.changes() != 1) {
        *error = QStringLiteral("CONVERT_FILE_FORMAT has no item with the ID %1 any more.").arg(item.ID);
        return false;
    }
    return true;
}

bool LayoutItems::resetPositions(QString* error)
{
    if (m_db.exec(QStringLiteral("UPDATE CONVERT_FILE_FORMAT SET DivisionFlag = 0, FixedPosValue = 0, FixedPosLen = 0 "
                                 "WHERE FileNo = 37")))
        return true;
    *error = m_db.lastError();
    return false;
}

} // namespace zd::recaster
