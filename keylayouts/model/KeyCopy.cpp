/*
 * Replaces the key assignments of several scales by those of one source scale, and reads, writes
 * and converts the caption font kept in pdm_desc. CheckTargets goes before Copy, since Copy
 * repeats none of its tests; ConfirmText builds the question between them. A CaptionFont comes
 * from a database row or a chosen QFont and goes back to a QFont through its numeric flag. Both
 * writes run inside writeInTransaction, whose callback returns false when a statement fails.
 */
#include "keylayouts/model/KeyCopy.h"

#include "common/TextNumbers.h"
#include "keylayouts/model/PadmapSession.h"

#include <QFontDatabase>

namespace zd::padmap {
namespace {

// Builds the placeholder list of an SQL in clause: a count of 3 gives "(?,?,?)". The count must
// equal the number of values bound to it.
QString marks(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("?");
    return QLatin1Char('(') + list.join(QLatin1Char(',')) + QLatin1Char(')');
}

QVariantList values(const QStringList& list)
{
    QVariantList out;
    for (const QString& s : list)
        out << s;
    return out;
}

// Serves both the insert and the select of Copy, so that the two column lists stay in step. SC_IP
// is left out because the copied rows take the target's address instead.
const QString kColumns = QStringLiteral(
    "PKEY_No,PKEY_PageNo,PKEY_LayNo,PKEY_KeySwitch,PKEY_Status,PKEY_CSize,PKEY_Name,PKEY_Refer,Comm_Name");

} // namespace

std::optional<KeyCopy::Check> KeyCopy::CheckTargets(PadmapSession& session, const QString& source,
                                                    const QStringList& targets)
{
    Check check;
    // Copy deletes the targets' rows before it reads the source's, so a source among the targets
    // would lose the very rows to be copied.
    if (targets.contains(source)) {
        check.refusal = Refusal::SourceAmongTargets;
        return check;
    }
    // A scale without a model or layout differs from one with it.
    const QString sql =
        QStringLiteral("select S1.SC_IP from SCALE S1 where S1.SC_IP in ") + marks(static_cast<int>(targets.size())) +
        QStringLiteral(" and exists (select 1 from SCALE S2 where S2.SC_IP = ? and S2.SC_No <> S1.SC_No and "
                       "S2.SC_IP <> S1.SC_IP and (S2.SC_MODEL_ID is not S1.SC_MODEL_ID or "
                       "S2.SC_PDM_Layout is not S1.SC_PDM_Layout)) order by S1.SC_No");
    // Values bind in the order of the question marks: the targets first, the source last. The
    // query compares with "is not", so null against null agrees while null against a number
    // differs.
    auto rs = session.GetDBData(sql, values(targets) << source);
    if (!rs)
        return std::nullopt;
    for (; !rs->eof(); rs->moveNext())
        check.differing << rs->text(QStringLiteral("SC_IP"));
    if (!check.differing.isEmpty())
        check.refusal = Refusal::DifferentScaleType;
    return check;
}

QString KeyCopy::ConfirmText(const QString& message, const QString& source, const QStringList& targets)
{
    QString list = targets.join(QLatin1Char(','));
    if (list.size() > 50)
        list = list.left(50) + QStringLiteral("...");
    return message + QStringLiteral("\r\n{") + source + QStringLiteral("}\r\n(") + list + QLatin1Char(')');
}

bool KeyCopy::Copy(PadmapSession& session, const QString& source, const QStringList& targets)
{
    return session.writeInTransaction(
        QStringLiteral("Copy PADMAP(%1, %2)").arg(source, targets.join(QLatin1Char(','))), [&](db::Database& db) {
            if (!db.exec(QStringLiteral("delete from PADMAP where SC_IP in ") + marks(static_cast<int>(targets.size())),
                         values(targets)))
                return false;
            // The old rows are gone by now, so the inserts do not mix with them; a failing insert
            // ends the callback with false.
            for (const QString& target : targets) {
                if (!db.exec(QStringLiteral("insert into PADMAP (SC_IP,") + kColumns + QStringLiteral(") select ?,") +
                                 kColumns + QStringLiteral(" from PADMAP where SC_IP = ?"),
                             {target, source}))
                    return false;
            }
            return true;
        });
}

std::optional<CaptionFont> CaptionFont::read(PadmapSession& session)
{
    auto rs = session.GetDBData(
        QStringLiteral("select pdm_charfontname,pdm_charfontnum,pdm_charfontflag from pdm_desc order by ID limit 1"));
    if (!rs || rs->eof())
        return std::nullopt;
    CaptionFont font;
    font.face = rs->text(QStringLiteral("pdm_charfontname")).trimmed();
    const double size = TextNumbers::leadingNumber(rs->text(QStringLiteral("pdm_charfontnum")));
    // A size outside 0 to 1000 becomes 0, which toFont takes as no size. Halves go to the even
    // number: 10.5 gives 10 and 11.5 gives 12.
    font.size = size > 0 && size < 1000 ? static_cast<int>(TextNumbers::roundHalfEven(size)) : 0;
    const double flag = TextNumbers::leadingNumber(rs->text(QStringLiteral("pdm_charfontflag")));
    // -1 lies outside the four styles, so style() returns nothing for it and toFont falls back to
    // its argument.
    font.flag = flag >= -1000 && flag <= 1000 ? static_cast<int>(TextNumbers::roundHalfEven(flag)) : -1;
    return font;
}

CaptionFont CaptionFont::fromChosen(const QFont& chosen)
{
    CaptionFont font;
    font.face = chosen.family().trimmed();
    if (font.face.isEmpty())
        font.face = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    font.size = static_cast<int>(TextNumbers::roundHalfEven(chosen.pointSizeF()));
    // Bold counts 1 and italic 2, so both together give 3; style() undoes this.
    font.flag = chosen.italic() ? (chosen.bold() ? 3 : 2) : (chosen.bold() ? 1 : 0);
    return font;
}

bool CaptionFont::write(PadmapSession& session) const
{
    return session.writeInTransaction(
        QStringLiteral("Update pdm_desc font(%1, %2, %3)").arg(face).arg(size).arg(flag), [this](db::Database& db) {
            // Without a where clause the update reaches every layout row, which is why read() can
            // take just the first.
            return db.exec(QStringLiteral("update pdm_desc set pdm_charfontname=?,pdm_charfontnum=?,pdm_charfontflag=?"),
                           {face, size, flag});
        });
}

std::optional<std::pair<bool, bool>> CaptionFont::style() const
{
    switch (flag) {
    case 0:
        return std::make_pair(false, false);
    case 1:
        return std::make_pair(true, false);
    case 2:
        return std::make_pair(false, true);
    case 3:
        return std::make_pair(true, true);
    default:
        return std::nullopt;
    }
}

// Starts from a copy of unknownStyle, so an empty face or a size of 0 or less keeps that font's
// own family or size.
QFont CaptionFont::toFont(const QFont& unknownStyle) const
{
    QFont font(unknownStyle);
    if (!face.isEmpty())
        font.setFamily(face);
    if (size > 0)
        font.setPointSize(size);
    const auto s = style();
    font.setBold(s ? s->first : unknownStyle.bold());
    font.setItalic(s ? s->second : unknownStyle.italic());
    return font;
}

} // namespace zd::padmap
