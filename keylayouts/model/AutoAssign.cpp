/*
 * Fills a scale's preset keys with PLUs in the order of their numbers. Prepare fetches the
 * matching PLUs, lays them out as a key table and counts what this would change among the stored
 * keys, without saving anything. Write then saves such a plan, and Run does both in one go, for
 * callers that need no look at the counts in between.
 */
#include "keylayouts/model/AutoAssign.h"

#include "keylayouts/model/KeyLayout.h"
#include "keylayouts/model/KeyWriters.h"
#include "keylayouts/model/PadmapSession.h"

namespace zd::padmap {
namespace {

// The section's main groups as the scale's section links them now.
const QString kSectionGroups = QStringLiteral(
    "select MG.MG_No from SCALE S join DEPT_SECT D on D.SECT_No = S.SECT_No "
    "join MG on MG.DP_No = D.DEPT_No where S.SC_IP = ?");

} // namespace

// The more pages, the shorter the name; three pages and any other count get 5 characters.
int AutoAssign::nameLength(int pages)
{
    switch (pages) {
    case 1:
        return 15;
    case 2:
        return 10;
    default:
        return 5;
    }
}

// A failed query gives an empty list, just as a section without main groups does.
QList<int> AutoAssign::SectionMainGroups(PadmapSession& session, const QString& ip)
{
    QList<int> groups;
    auto rs = session.GetDBData(kSectionGroups + QStringLiteral(" order by D.DEPT_No, MG.MG_No"), {ip});
    for (; rs && !rs->eof(); rs->moveNext())
        groups << static_cast<int>(rs->integer(QStringLiteral("MG_No")));
    return groups;
}

std::optional<std::vector<AutoAssign::Plu>> AutoAssign::MatchingPlus(PadmapSession& session, const QString& ip,
                                                                     int limit)
{
    std::vector<Plu> plus;
    // A scale with no linked main groups matches every PLU, otherwise only those of its groups
    // count. The address is bound before the limit because the groups' placeholder comes first in
    // the text.
    const QString sql = QStringLiteral("with groups as (") + kSectionGroups +
                        QStringLiteral(") select PLU_No, PLU_Commodity from PLU where not exists (select 1 from "
                                       "groups) or PLU_MG in (select MG_No from groups) order by PLU_No limit ?");
    const bool ok = session.GetDBRows(sql, {ip, limit}, [&plus](const db::Statement& s) {
        plus.push_back({static_cast<qint32>(s.columnInt64(0)), s.columnText(1)});
    });
    if (!ok)
        return std::nullopt;
    return plus;
}

// Fills one page completely before the next: 50 PLUs on two pages of 40 keys take positions 1 to
// 40 of page 1 and 1 to 10 of page 2. The other 30 keys get no entry.
KeyTable AutoAssign::BuildKeys(const std::vector<Plu>& plus, int pages, int keyCount)
{
    KeyTable table;
    const int length = nameLength(pages);
    size_t next = 0;
    for (int page = 1; page <= pages && next < plus.size(); ++page) {
        for (int position = 1; position <= keyCount && next < plus.size(); ++position, ++next) {
            const Plu& plu = plus[next];
            KeyEntry e;
            e.PKEY_No = static_cast<qint16>(KeyLayout::keyNo(page, position));
            e.PKEY_LayNo = static_cast<qint16>(position);
            e.PKEY_KeySwitch = plu.number;
            // Only the key's name is cut to length; Comm_Name below keeps the whole commodity
            // name.
            e.PKEY_Name = plu.commodity.left(length);
            e.PKEY_Refer = QStringLiteral("0");
            e.Comm_Name = plu.commodity;
            table.add(e);
        }
    }
    return table;
}

AutoAssign::Plan AutoAssign::Prepare(PadmapSession& session, const QString& ip, int pages, const KeyLayout& layout)
{
    Plan plan;
    if (!layout.isUsable() || pages < 1 || pages > KeyLayout::kPages)
        return plan;
    const auto plus = MatchingPlus(session, ip, pages * layout.keyCount);
    // A failed query and one without rows both end as NoPlus.
    if (!plus || plus->empty()) {
        plan.outcome = Outcome::NoPlus;
        return plan;
    }
    plan.outcome = Outcome::Ready;
    plan.keys = BuildKeys(*plus, pages, layout.keyCount);
    const KeyTable stored = KeyTable::loadPDMContent(session, ip);
    plan.assigned = stored.size();
    for (const KeyEntry& was : stored.entries()) {
        const KeyEntry* becomes = plan.keys.find(was.PKEY_No);
        // A stored key is kept only if it holds the same PLU under the same shortened name.
        // Function keys and keys the plan leaves out count as replaced; keys newly filled do not.
        const bool kept = becomes && !was.isFunction() && becomes->PKEY_KeySwitch == was.PKEY_KeySwitch &&
                          becomes->PKEY_Name == was.PKEY_Name;
        if (!kept)
            ++plan.replaced;
    }
    return plan;
}

AutoAssign::Outcome AutoAssign::Write(PadmapSession& session, const QString& ip, const Plan& plan, KeyTable& table)
{
    if (plan.outcome != Outcome::Ready)
        return plan.outcome;
    // The caller's table is overwritten before the save, so its former entries are gone even when
    // Failed is returned. A plan that is not Ready leaves it alone.
    table = plan.keys;
    return KeyWriters::SavePDMTable(session, ip, table) ? Outcome::Written : Outcome::Failed;
}

AutoAssign::Outcome AutoAssign::Run(PadmapSession& session, const QString& ip, int pages, const KeyLayout& layout,
                                    KeyTable& table)
{
    return Write(session, ip, Prepare(session, ip, pages, layout), table);
}

} // namespace zd::padmap
