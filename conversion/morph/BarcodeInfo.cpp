/*
 * Keeps the barcode formats in memory and puts a PLU's barcode data together from them.
 * ReadDBBarInfo fills the rows and, beside them, an index from key to row position; find goes
 * through that index, and CreateEANData starts from the row that find gives. The two containers
 * are only changed together, so that a position in the index fits the rows.
 */
#include "conversion/morph/BarcodeInfo.h"

#include "common/TextNumbers.h"
#include "conversion/morph/HostValues.h"
#include "platform/db.h"

namespace zd::morph {
namespace {

// Format 3 of type "EAN" gives "3_EAN". The number ends at the first underscore, so different
// pairs cannot give the same key.
QString keyOf(qint16 format, const QString& type)
{
    return QString::number(format) + u'_' + type;
}

// The number at the start of a one-character text, as the flag states are read.
int stateOf(const QString& character)
{
    return static_cast<int>(TextNumbers::leadingNumber(character));
}

} // namespace

void BarInfoTable::clear()
{
    m_rows.clear();
    m_index.clear();
}

bool BarInfoTable::ReadDBBarInfo(db::Database& db)
{
    // Emptied before the query, so that a failure does not leave the formats of an earlier load in
    // use.
    clear();
    const auto rows = db.query(QStringLiteral("SELECT BAR_Code, BAR_Type, ItemNum, FlagStat, DigitalNum FROM BARCODE_LIST "
                                              "WHERE IsUsed <> 0 ORDER BY BAR_Type, BAR_Code"));
    if (!rows)
        return false;
    // A number outside 16 bits becomes 0 instead of wrapping round: 70000 gives 0, where the bare
    // cast would give 4464.
    auto shortOf = [](const QVariant& v) -> qint16 {
        const qint64 n = v.toLongLong();
        return n < -32768 || n > 32767 ? 0 : static_cast<qint16>(n);
    };
    for (const QVariantList& row : rows->rows()) {
        // NULL needs its own test, since it converts to 0 and would pass as a valid code.
        if (row.value(0).isNull() || row.value(0).toLongLong() < 0)
            continue;
        BarInfo info;
        info.BAR_Code = shortOf(row.value(0));
        info.BAR_Type = row.value(1).toString();
        info.ItemNum = shortOf(row.value(2));
        info.FlagStat = row.value(3).toString();
        info.DigitalNum = shortOf(row.value(4));
        const QString key = keyOf(info.BAR_Code, info.BAR_Type);
        // The index takes the position the row is about to get. A later row with the same key
        // still goes into rows(), but find does not reach it.
        if (!m_index.contains(key))
            m_index.insert(key, static_cast<int>(m_rows.size()));
        m_rows.push_back(info);
    }
    return false;
}

// The pointer leads into m_rows and is good only until the next clear or ReadDBBarInfo.
const BarInfo* BarInfoTable::find(qint16 format, const QString& type) const
{
    const auto it = m_index.constFind(keyOf(format, type));
    return it == m_index.constEnd() ? nullptr : &m_rows[static_cast<size_t>(*it)];
}

std::optional<QString> BarInfoTable::CreateEANData(qint16 I_BarCodeFormat, const QString& I_BarCodeType,
                                                   qint16 I_BarFlag, qint16 PLU_Flag1, qint16 PLU_Flag2,
                                                   const QString& I_ItemCode, QString* error) const
{
    const BarInfo* info = find(I_BarCodeFormat, I_BarCodeType);
    if (!info) {
        if (error) {
            *error = QStringLiteral("The barcode format %1 of type \"%2\" is not among the formats in use.")
                         .arg(I_BarCodeFormat)
                         .arg(I_BarCodeType);
        }
        return std::nullopt;
    }
    QString flags;
    // State 0 writes a zero and state 1 the PLU's own flag; another state writes nothing, so the
    // flag part varies in length.
    switch (stateOf(info->FlagStat.left(1))) {
    case 0: flags = QStringLiteral("0"); break;
    case 1: flags = QString::number(PLU_Flag1); break;
    default: break;
    }
    // With a one-character FlagStat, left and right are the same character, and both flags follow
    // it.
    switch (stateOf(info->FlagStat.right(1))) {
    case 0: flags += u'0'; break;
    case 1: flags += QString::number(PLU_Flag2); break;
    default: break;
    }
    const QString code = HostValues::zeroPadded(I_ItemCode, info->ItemNum);
    const QString typeMark = I_BarCodeType.toUpper() == u"ITF" ? QStringLiteral("9") : QStringLiteral("0");
    const QString barFlag = QString::number(I_BarFlag);
    const qsizetype used = flags.size() + code.size() + typeMark.size() + barFlag.size();
    // Parts that are too long are refused rather than cut, as the filler cannot shrink below
    // nothing.
    if (used > 14) {
        if (error) {
            *error = QStringLiteral("The barcode data %1 would be %2 characters long; it holds 14.")
                         .arg(flags + code + typeMark + barFlag)
                         .arg(used);
        }
        return std::nullopt;
    }
    // With FlagStat "01", second flag 5, item code "12345" of 5 figures, a type other than ITF and
    // bar flag 7, the parts take 9 characters and 5 zeros fill up: "05" "12345" "00000" "0" "7".
    return flags + code + QString(14 - used, u'0') + typeMark + barFlag;
}

} // namespace zd::morph
