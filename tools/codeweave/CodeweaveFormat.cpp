/*
 * Turns a barcode format into its layout text and stored codes, and moves it between the database
 * and its struct. The store's load() reads one CODEWEAVE row and decodes it; save() encodes the
 * format, writes that row and the matching BARCODE_LIST row, and commits both together. Check
 * characters, last byte and the any-type choice share one number, so checkDigi() and
 * setCheckDigi() must stay each other's inverse. Failed database calls leave their message in
 * m_error for lastError().
 */
#include "tools/codeweave/CodeweaveFormat.h"

#include "platform/db.h"

#include <QStringList>

namespace zd::codeweave {

namespace {
// Bits of the stored CWV_CheckDigi number; changing one would misread the rows already saved.
// Other bits are ignored on reading.
constexpr int kMidCD = 1;
constexpr int kLastCD = 2;
constexpr int kAnyTypeBit = 4;
constexpr int kLastByte = 32;
} // namespace

// Builds text and count side by side. The default format gives "F2", five C, five P and five X:
// "F2CCCCCPPPPPXXXXX" with 1 + 5 + 5 + 5 = 16 figures. Without flags the text starts with a blank
// that is not counted.
CodeweaveFormat::Layout CodeweaveFormat::SetCaption() const
{
    Layout layout;
    if (flags == F1F2) {
        layout.text = QStringLiteral("F1F2");
        layout.figures = 2;
    } else if (flags == F2) {
        layout.text = QStringLiteral("F2");
        layout.figures = 1;
    } else {
        layout.text = QStringLiteral(" ");
    }
    const auto add = [&](const QString& piece, int times) {
        for (int i = 0; i < times; ++i)
            layout.text += piece;
    };
    add(QStringLiteral("C"), itemLength);
    add(QStringLiteral("P"), data1Length);
    layout.figures += itemLength + data1Length;
    // "CD" and "LB" take two letters in the text but count as one figure each.
    if (midCD) {
        layout.text += QStringLiteral("CD");
        ++layout.figures;
    }
    add(QStringLiteral("X"), data2Length);
    layout.figures += data2Length;
    if (lastByte) {
        layout.text += QStringLiteral("LB");
        ++layout.figures;
    }
    if (lastCD) {
        layout.text += QStringLiteral("CD");
        ++layout.figures;
    }
    return layout;
}

// Any type with a middle check character and a last byte gives 4 | 1 | 32 = 37.
int CodeweaveFormat::checkDigi() const
{
    return (barcodeType == kAnyType ? kAnyTypeBit : 0) | (midCD ? kMidCD : 0) | (lastCD ? kLastCD : 0)
           | (lastByte ? kLastByte : 0);
}

// Position 2 (any type) is stored as 0, just like position 0; the any-type bit in checkDigi()
// tells them apart.
int CodeweaveFormat::barType() const
{
    return barcodeType == 1 ? 1 : 0;
}

QString CodeweaveFormat::flagStat() const
{
    return flags == F2 ? QStringLiteral("01") : flags == F1F2 ? QStringLiteral("11") : QStringLiteral("00");
}

// The reverse of checkDigi(): 37 sets midCD and lastByte, clears lastCD and yields any type
// whatever storedBarType holds. Without bit 4 the stored type is taken as it is.
void CodeweaveFormat::setCheckDigi(int bits, int storedBarType)
{
    midCD = bits & kMidCD;
    lastCD = bits & kLastCD;
    lastByte = bits & kLastByte;
    barcodeType = (bits & kAnyTypeBit) ? kAnyType : storedBarType;
}

bool CodeweaveStore::fail()
{
    m_error = m_db.lastError();
    return false;
}

// An empty result alone is ambiguous: *failed is true when the query failed and false when the
// number has no row.
std::optional<CodeweaveFormat> CodeweaveStore::load(int number, bool* failed)
{
    if (failed)
        *failed = false;
    auto rs = m_db.query(QStringLiteral("select CWV_FType,CWV_ItemDigiNo,CWV_PDataType1,CWV_PDataType2,CWV_CheckDigi,"
                                        "CWV_PData1,CWV_PData2,CWV_PDataSH1,CWV_PDataSH2,CWV_BARTYPE "
                                        "from CODEWEAVE where CWV_No=?"),
                         {number});
    if (!rs) {
        fail();
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    if (rs->recordCount() == 0)
        return std::nullopt;
    // The index follows the select list, so a column added in the middle shifts the numbers below.
    const auto n = [&](int i) { return rs->value(i).toInt(); };
    CodeweaveFormat f;
    // Stored values other than 0 and 1 read as no flags.
    f.flags = n(0) == 0 ? CodeweaveFormat::F2 : n(0) == 1 ? CodeweaveFormat::F1F2 : CodeweaveFormat::NoFlags;
    f.itemLength = n(1);
    f.data1Length = n(2);
    f.data2Length = n(3);
    f.data1Type = n(5);
    f.data2Type = n(6);
    f.data1Shift = n(7);
    f.data2Shift = n(8);
    f.setCheckDigi(n(4), n(9));
    return f;
}

// Each failure returns before the commit. NoBarcodeRow is found out after the update but returned
// after the commit, so the format itself stays stored.
CodeweaveStore::Saved CodeweaveStore::save(int number, const CodeweaveFormat& f, const QString& barcodeTypeEntry)
{
    db::Transaction tx(m_db);
    if (!tx.isActive()) {
        fail();
        return Saved::Failed;
    }
    // One value list serves both statements: they name the columns in the same order, with CWV_No
    // last as the inserted number or the update's condition. The fixed 0 goes to CWV_BarDigiNo.
    const QVariantList values{f.flags,      f.itemLength, f.data1Length, f.data2Length, 0,          f.checkDigi(),
                              f.data1Type,  f.data2Type,  f.data1Shift,  f.data2Shift,  f.barType(), number};
    const auto exists = m_db.query(QStringLiteral("select CWV_FType from CODEWEAVE where CWV_No=?"), {number});
    if (!exists) {
        fail();
        return Saved::Failed;
    }
    const QString write = exists->recordCount() == 0
                              ? QStringLiteral("insert into CODEWEAVE(CWV_FType,CWV_ItemDigiNo,CWV_PDataType1,"
                                               "CWV_PDataType2,CWV_BarDigiNo,CWV_CheckDigi,CWV_PData1,CWV_PData2,"
                                               "CWV_PDataSH1,CWV_PDataSH2,CWV_BARTYPE,CWV_No) "
                                               "values (?,?,?,?,?,?,?,?,?,?,?,?)")
                              : QStringLiteral("update CODEWEAVE set CWV_FType=?,CWV_ItemDigiNo=?,CWV_PDataType1=?,"
                                               "CWV_PDataType2=?,CWV_BarDigiNo=?,CWV_CheckDigi=?,CWV_PData1=?,"
                                               "CWV_PData2=?,CWV_PDataSH1=?,CWV_PDataSH2=?,CWV_BARTYPE=? "
                                               "where CWV_No=?");
    if (!m_db.exec(write, values)) {
        fail();
        return Saved::Failed;
    }
    QString list = QStringLiteral("update BARCODE_LIST set ItemNum=?,FlagStat=?,DigitalNum=?,IsUsed=1 where BAR_Code=?");
    // Format 3 belongs to barcode row 35. The figure count comes from the same layout that the
    // window shows.
    QVariantList params{f.itemLength, f.flagStat(), f.SetCaption().figures, number + 32};
    // With any type there is no condition on BAR_Type, so rows of that code are updated whatever
    // their type.
    if (f.barcodeType != CodeweaveFormat::kAnyType) {
        list += QStringLiteral(" and BAR_Type=?");
        params << barcodeTypeText(barcodeTypeEntry);
    }
    if (!m_db.exec(list, params)) {
        fail();
        return Saved::Failed;
    }
    // changes() counts the rows of the latest insert, update or delete on this connection, so no
    // other write may come between it and the update above.
    const bool matched = m_db.scalar(QStringLiteral("select changes()")).toInt() > 0;
    if (!tx.commit()) {
        fail();
        return Saved::Failed;
    }
    if (!matched) {
        m_error = QStringLiteral("The barcode list has no row %1%2 for the format %3.")
                      .arg(number + 32)
                      .arg(f.barcodeType == CodeweaveFormat::kAnyType
                               ? QString()
                               : QStringLiteral(" of type ") + barcodeTypeText(barcodeTypeEntry))
                      .arg(number);
        return Saved::NoBarcodeRow;
    }
    return Saved::Saved;
}

// "A-B-C" gives "B", "A-B" gives "B", and "A" stays "A".
QString CodeweaveStore::barcodeTypeText(const QString& entry)
{
    return entry.contains(u'-') ? entry.section(u'-', 1, 1) : entry;
}

// An address ending in 57 with format 3 gives a line ending in ",2057,3". Entries without exactly
// four parts are dropped, so the result can be empty; a last part that is not a number counts as
// 0.
QString CodeweaveStore::sendList(const QString& scales, int number)
{
    QStringList lines;
    for (const QString& address : scales.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = address.split(u'.');
        if (parts.size() != 4)
            continue;
        lines << QStringLiteral("%1,%2,%3").arg(address).arg(2000 + parts.at(3).toInt()).arg(number);
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace zd::codeweave
