/*
 * Answers from the database which PLUs, scales and departments a send concerns, and deletes PLU
 * rows. A scale belongs to a section, DEPT_SECT links sections to departments, and a main group
 * belongs to one department; the joins follow that chain. Values are bound to the statements,
 * while the names of PLU columns go through pluColumn first. The reads give nullopt when a query
 * fails or a column is unknown, and an empty container when nothing matched, so callers must keep
 * the two apart.
 */
#include "desk/send/SendQueries.h"

#include "common/DbConnections.h"
#include "common/SqlHelpers.h"
#include "desk/send/SendServices.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace zd::desk {
namespace {

// A list of numbers as one bound value: the statements read it with
// json_each, so the statement text stays the same however many there are.
QString numberArray(const QList<qint64>& numbers)
{
    QJsonArray array;
    for (qint64 n : numbers)
        array.append(n);
    // The numbers 3 and 5 become the text [3,5]. An empty list becomes [], which matches no row in
    // an IN test.
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

// Column names cannot be bound like values, so a name is checked against the table and quoted
// before it enters a statement. An unknown name is reported and gives an empty text, on which
// callers must stop.
QString SendQueries::pluColumn(const QString& name)
{
    const QString column = m_services.connections.main().checkedColumn(QStringLiteral("PLU"), name);
    if (column.isEmpty()) {
        m_services.connections.reporter().report(QStringLiteral("QueryZoltDB"),
                                                 QStringLiteral("The table PLU has no column %1.").arg(name));
        return QString();
    }
    return SqlHelpers::quoteName(column);
}

std::optional<QList<qint64>> SendQueries::PluNumbersOfMainGroup(qint64 mainGroupNo)
{
    const QString no = pluColumn(m_services.pluNoColumn);
    const QString mg = pluColumn(m_services.pluMgColumn);
    if (no.isEmpty() || mg.isEmpty())
        return std::nullopt;
    auto rs = m_services.connections.QueryZoltDB(
        QStringLiteral("SELECT %1 FROM PLU WHERE %2 = ? ORDER BY %1").arg(no, mg), {mainGroupNo});
    if (!rs)
        return std::nullopt;
    QList<qint64> out;
    for (const QVariantList& row : rs->rows())
        out << row.value(0).toLongLong();
    return out;
}

std::optional<QStringList> SendQueries::UsedScalesOfDept(qint64 deptNo)
{
    // With IN instead of a join, a scale comes back once even if DEPT_SECT held the same link
    // twice.
    auto rs = m_services.connections.QueryZoltDB(
        QStringLiteral("SELECT SC_IP FROM SCALE WHERE SC_Used <> 0 AND "
                       "SECT_No IN (SELECT SECT_No FROM DEPT_SECT WHERE DEPT_No = ?) ORDER BY rowid"),
        {deptNo});
    if (!rs)
        return std::nullopt;
    QStringList out;
    for (const QVariantList& row : rs->rows())
        out << row.value(0).toString();
    return out;
}

std::optional<std::vector<SendQueries::ScaleDepts>> SendQueries::UsedScalesWithDepts()
{
    // The inner join leaves out used scales whose section is linked to no department; they get no
    // entry at all.
    auto rs = m_services.connections.QueryZoltDB(
        QStringLiteral("SELECT SCALE.rowid, SCALE.SC_IP, DEPT_SECT.DEPT_No FROM SCALE "
                       "JOIN DEPT_SECT ON DEPT_SECT.SECT_No = SCALE.SECT_No "
                       "WHERE SCALE.SC_Used <> 0 ORDER BY SCALE.rowid, DEPT_SECT.rowid"));
    if (!rs)
        return std::nullopt;
    std::vector<ScaleDepts> out;
    qint64 lastScale = -1;
    for (const QVariantList& row : rs->rows()) {
        const qint64 scale = row.value(0).toLongLong();
        // Relies on the order by scale rowid, which keeps the rows of a scale together. Rows (1,
        // A, 3), (1, A, 5), (2, B, 4) give A with 3 and 5, then B with 4. The test for empty opens
        // the first entry whatever its rowid is.
        if (out.empty() || scale != lastScale) {
            out.push_back({row.value(1).toString(), {}});
            lastScale = scale;
        }
        out.back().depts << row.value(2).toLongLong();
    }
    return out;
}

std::optional<std::vector<SendQueries::SectionTargets>> SendQueries::SectionsOfMainGroups(
    const QList<qint64>& mainGroups)
{
    // The joins give a row for each pairing of main group and scale within a section: 2 groups and
    // 3 scales make 6 rows. The loop below therefore has to drop repeated groups and addresses.
    auto rs = m_services.connections.QueryZoltDB(
        QStringLiteral("SELECT SCALE_SECT.SECT_No, MG.MG_No, SCALE.SC_IP FROM SCALE_SECT "
                       "JOIN DEPT_SECT ON DEPT_SECT.SECT_No = SCALE_SECT.SECT_No "
                       "JOIN MG ON MG.DP_No = DEPT_SECT.DEPT_No "
                       "JOIN SCALE ON SCALE.SECT_No = SCALE_SECT.SECT_No "
                       "WHERE SCALE.SC_Used <> 0 AND MG.MG_No IN (SELECT value FROM json_each(?)) "
                       "ORDER BY SCALE_SECT.SECT_No, SCALE.rowid"),
        {numberArray(mainGroups)});
    if (!rs)
        return std::nullopt;
    std::vector<SectionTargets> out;
    for (const QVariantList& row : rs->rows()) {
        const qint64 sect = row.value(0).toLongLong();
        // Comparing with the last entry is enough only because the rows are ordered by section
        // number first.
        if (out.empty() || out.back().sectNo != sect)
            out.push_back({sect, {}, {}});
        SectionTargets& target = out.back();
        target.mainGroups.insert(row.value(1).toLongLong());
        const QString address = row.value(2).toString();
        if (!target.scales.contains(address))
            target.scales << address;
    }
    return out;
}

std::optional<QList<QStringList>> SendQueries::PluRows(const QString& fieldList, const QList<int>& pluNumbers)
{
    const QString no = pluColumn(m_services.pluNoColumn);
    if (no.isEmpty())
        return std::nullopt;
    QStringList columns;
    for (const QString& name : fieldList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString column = pluColumn(name.trimmed());
        // One unknown column fails the whole call. Leaving it out would move the later values
        // forward, and SelectedPlus finds the PLU number and main group by position.
        if (column.isEmpty())
            return std::nullopt;
        columns << column;
    }
    if (columns.isEmpty())
        return std::nullopt;
    QList<qint64> numbers;
    for (int n : pluNumbers)
        numbers << n;
    auto rs = m_services.connections.QueryZoltDB(
        QStringLiteral("SELECT %1, %2 FROM PLU WHERE %1 IN (SELECT value FROM json_each(?))")
            .arg(no, columns.join(QStringLiteral(", "))),
        {numberArray(numbers)});
    if (!rs)
        return std::nullopt;
    // IN does not return rows in the order of the given numbers, so they are stored by number
    // first and put in order below.
    QHash<qint64, QStringList> byNumber;
    for (const QVariantList& row : rs->rows()) {
        QStringList values;
        // Column 0 is the PLU number selected a second time as the key, so the record's own values
        // start at 1.
        for (int i = 1; i < row.size(); ++i)
            values << row.at(i).toString();
        byNumber.insert(row.value(0).toLongLong(), values);
    }
    QList<QStringList> out;
    // Numbers 9, 4, 7 with no PLU 4 give the rows of 9 and 7. A number given twice gives its row
    // twice, and SelectedPlus::Add sorts that out.
    for (int n : pluNumbers) {
        const auto it = byNumber.constFind(n);
        if (it != byNumber.constEnd())
            out << *it;
    }
    return out;
}

bool SendQueries::DeleteAllPlus()
{
    // True tells that the statement ran, not that there were rows to delete.
    return m_services.connections.QueryZoltDB(QStringLiteral("DELETE FROM PLU")).has_value();
}

bool SendQueries::DeletePlus(const QList<qint64>& pluNumbers)
{
    const QString no = pluColumn(m_services.pluNoColumn);
    if (no.isEmpty())
        return false;
    // Numbers that are not in PLU are no failure, and an empty list deletes nothing and still
    // gives true.
    return m_services.connections
        .QueryZoltDB(QStringLiteral("DELETE FROM PLU WHERE %1 IN (SELECT value FROM json_each(?))").arg(no),
                     {numberArray(pluNumbers)})
        .has_value();
}

} // namespace zd::desk
