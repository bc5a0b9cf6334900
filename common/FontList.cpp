/*
 * Reads the font countries from the settings file and loads the matching FONTS rows into memory.
 * LoadFontList turns the result of countries into a filter with bound parameters, runs the query
 * and copies each record into a FontEntry, after which the list no longer needs the record set.
 */
#include "common/FontList.h"

#include "common/DbConnections.h"
#include "common/IniValues.h"
#include "common/TextNumbers.h"

namespace zd {
namespace {
bool flagOn(const QString& iniPath, const char* key)
{
    return TextNumbers::leadingNumber(
               IniValues::GetFromINI(QStringLiteral("Setting"), QString::fromLatin1(key), iniPath)) == 1;
}
} // namespace

QStringList FontList::countries(const QString& iniPath)
{
    QStringList out;
    // No settings file: no country is switched on, and no file is opened.
    if (iniPath.isEmpty())
        return out;
    // Two flags share this country, so they are tested together and it is listed once.
    if (flagOn(iniPath, "UseSFonts") || flagOn(iniPath, "UseMFonts"))
        out << QStringLiteral("STANDARD");
    if (flagOn(iniPath, "UseGFonts"))
        out << QStringLiteral("CHINA");
    if (flagOn(iniPath, "UseBFonts"))
        out << QStringLiteral("HONGKONG&TAIWAN");
    if (flagOn(iniPath, "UseTFonts"))
        out << QStringLiteral("THAILAND");
    if (flagOn(iniPath, "UseJFonts"))
        out << QStringLiteral("JAPAN");
    if (flagOn(iniPath, "UseKFonts"))
        out << QStringLiteral("KOREA");
    return out;
}

// The old rows go first, so a failed query leaves an empty list and not a stale one.
bool FontList::LoadFontList(DbConnections& db, const QString& iniPath)
{
    m_rows.clear();
    const QStringList list = countries(iniPath);
    QString sql = QStringLiteral(
        "select Font_Code,Font_Name,Font_Weight,Font_Height,Font_Numbers from FONTS where IsUsed<>0");
    QVariantList params;
    // Adds one placeholder per country, in step with params: CHINA and JAPAN give "Country in
    // (?,?)". With no country the clause is left out altogether, as an empty "in ()" would not
    // select every font.
    if (!list.isEmpty()) {
        QStringList marks;
        for (const QString& country : list) {
            marks << QStringLiteral("?");
            params << country;
        }
        sql += QStringLiteral(" and Country in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    sql += QStringLiteral(" order by Font_Code");
    auto rs = db.QueryZoltDB(sql, params);
    if (!rs)
        return false;
    m_rows.reserve(static_cast<size_t>(rs->recordCount()));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        FontEntry f;
        f.code = static_cast<int>(rs->integer(QStringLiteral("Font_Code")));
        f.name = rs->text(QStringLiteral("Font_Name"));
        f.numbers = static_cast<int>(rs->integer(QStringLiteral("Font_Numbers")));
        f.weight = static_cast<int>(rs->integer(QStringLiteral("Font_Weight")));
        f.height = static_cast<int>(rs->integer(QStringLiteral("Font_Height")));
        m_rows.push_back(std::move(f));
    }
    return true;
}

} // namespace zd
