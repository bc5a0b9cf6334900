/*
 * Moves one section between the database and a SectionData value, including its links to
 * departments. LoadSection fills the value, the caller edits it, and SaveSection compares each
 * department's flag with the link table and writes just the differences. The department list must
 * therefore come back with its numbers intact, and a department left out of it keeps whatever link
 * it has.
 */
#include "SectionStore.h"

#include "KitSession.h"

#include "platform/db.h"

namespace zd::kitlib {

std::optional<SectionData> SectionStore::LoadSection(KitSession& session, int sectId, bool addNew)
{
    SectionData data;
    // In add mode sectId is ignored: the texts stay empty and every department starts unlinked.
    if (!addNew) {
        auto sect = session.QueryZoltDB(QStringLiteral("select * from Scale_Sect where Sect_No=?"), {sectId});
        if (!sect)
            return std::nullopt;
        if (!sect->eof()) {
            data.SECT_Name = sect->text(QStringLiteral("SECT_Name"));
            data.SECT_Desc = sect->text(QStringLiteral("SECT_Desc"));
        }
    }
    auto depts = session.QueryZoltDB(QStringLiteral("select * from DEPT"));
    if (!depts)
        return std::nullopt;
    for (; !depts->eof(); depts->moveNext()) {
        SectionDept dept;
        dept.DP_No = static_cast<int>(depts->integer(QStringLiteral("DP_No")));
        dept.DP_Name = depts->text(QStringLiteral("DP_Name"));
        if (!addNew) {
            auto link = session.QueryZoltDB(
                QStringLiteral("select * from Dept_Sect where Dept_No=? and Sect_No=?"), {dept.DP_No, sectId});
            if (!link)
                return std::nullopt;
            // A link is the mere existence of a row, so none of its columns is read.
            dept.linked = !link->eof();
        }
        data.depts.push_back(dept);
    }
    return data;
}

std::optional<int> SectionStore::SaveSection(KitSession& session, bool addNew, int sectId,
                                             const SectionData& data)
{
    db::Transaction transaction(session.mainDb());
    if (!transaction.isActive()) {
        session.reporter().report(QStringLiteral("frmSectionEdit.cmdOK_Click()"), session.mainDb().lastError());
        return std::nullopt;
    }
    // Both branches leave the section's number in sectId, which the link statements below depend
    // on.
    if (addNew) {
        if (!session.QueryZoltDB(QStringLiteral("insert into Scale_Sect(SECT_Name,SECT_Desc) values(?,?)"),
                                 {data.SECT_Name, data.SECT_Desc}))
            return std::nullopt;
        // The insert names no number, so the new one is read back as the highest in the table:
        // with sections 1, 2 and 7 present, a new row numbered 8 gives 8. This happens before the
        // commit, because the links need it.
        auto max = session.QueryZoltDB(QStringLiteral("select max(SECT_No) as MaxSectID from Scale_Sect"));
        if (!max || max->eof())
            return std::nullopt;
        sectId = static_cast<int>(max->integer(QStringLiteral("MaxSectID")));
    } else {
        if (!session.QueryZoltDB(QStringLiteral("update Scale_Sect set SECT_Name=?,SECT_Desc=? where SECT_No=?"),
                                 {data.SECT_Name, data.SECT_Desc, sectId}))
            return std::nullopt;
    }
    // The stored links are queried afresh instead of relying on what LoadSection saw, so a link
    // that already exists is not inserted twice.
    for (const SectionDept& dept : data.depts) {
        auto link = session.QueryZoltDB(QStringLiteral("select * from dept_sect where Sect_No=? and Dept_No=?"),
                                        {sectId, dept.DP_No});
        if (!link)
            return std::nullopt;
        const bool hasRow = !link->eof();
        // Flag and row are compared: linked without a row inserts, unlinked with a row deletes,
        // and the two agreeing cases write nothing.
        if (dept.linked && !hasRow) {
            if (!session.QueryZoltDB(QStringLiteral("insert into dept_sect(Sect_No,Dept_No) values(?,?)"),
                                     {sectId, dept.DP_No}))
                return std::nullopt;
        } else if (!dept.linked && hasRow) {
            if (!session.QueryZoltDB(QStringLiteral("delete from dept_sect where Sect_No=? and Dept_No=?"),
                                     {sectId, dept.DP_No}))
                return std::nullopt;
        }
    }
    // Until this succeeds no number is returned, so a caller never gets the number of a section
    // that was not stored.
    if (!transaction.commit()) {
        session.reporter().report(QStringLiteral("frmSectionEdit.cmdOK_Click()"), session.mainDb().lastError());
        return std::nullopt;
    }
    return sectId;
}

} // namespace zd::kitlib
