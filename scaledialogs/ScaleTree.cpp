/*
 * Reads the configuration tree from the database, decides which commands fit which node, and
 * writes the changes those commands ask for. The class keeps no state: callers pass the session,
 * node kinds and keys each time, so the rules can be used without a window. Node keys tie the
 * parts together, since kindOfKey turns a key into the kind that the menu, enabling, tool tip and
 * double-click rules take. Changes go straight to the database and leave a Content built earlier
 * as it was.
 */
#include "ScaleTree.h"

#include "KitSession.h"
#include "ScaleFunctions.h"

#include "platform/db.h"

namespace zd::kitlib {

ScaleTree::NodeKind ScaleTree::kindOfKey(const QString& key)
{
    // Four letters are enough to tell the kinds apart: "Sect12" gives "SECT", while a scale key is
    // cut from "Scale" to "SCAL". An empty key matches none of them and ends as None.
    const QString head = key.left(4).toUpper();
    if (head == QLatin1String("ROOT"))
        return NodeKind::Store;
    if (head == QLatin1String("SECT"))
        return NodeKind::Section;
    if (head == QLatin1String("SCAL"))
        return NodeKind::Scale;
    return NodeKind::None;
}

std::optional<ScaleTree::Content> ScaleTree::BuildScaleTree(KitSession& session)
{
    Content content;
    auto store = session.QueryZoltDB(QStringLiteral("select ST_Name from Store"));
    if (!store)
        return std::nullopt;
    // Without a store row the root still stands, with no name.
    if (!store->eof())
        content.storeName = store->text(QStringLiteral("ST_Name"));
    auto sections = session.QueryZoltDB(QStringLiteral("select * from Scale_Sect"));
    if (!sections)
        return std::nullopt;
    // One further query runs for each section. If any of them fails, the sections gathered so far
    // are dropped, so a caller never shows half a tree.
    for (; !sections->eof(); sections->moveNext()) {
        SectionNode section;
        section.SECT_No = static_cast<int>(sections->integer(QStringLiteral("SECT_No")));
        section.SECT_Name = sections->text(QStringLiteral("SECT_Name"));
        auto scales = session.QueryZoltDB(QStringLiteral("select * from Scale where SECT_No=?"), {section.SECT_No});
        if (!scales)
            return std::nullopt;
        for (; !scales->eof(); scales->moveNext())
            section.scales.push_back({scales->text(QStringLiteral("SC_IP")), scales->text(QStringLiteral("SC_Dest"))});
        content.sections.push_back(std::move(section));
    }
    return content;
}

// The same string names the menus and actions as objects and looks up the menu titles, so changing
// one here changes both. An unknown id gives an empty string.
QString ScaleTree::commandKey(int id)
{
    switch (id) {
    case mnuSection: return QStringLiteral("mnuSection");
    case mnuSectionAdd: return QStringLiteral("mnuSectionAdd");
    case mnuSectionDel: return QStringLiteral("mnuSectionDel");
    case mnuSectionProperty: return QStringLiteral("mnuSectionProperty");
    case mnuScale: return QStringLiteral("mnuScale");
    case mnuScaleAdd: return QStringLiteral("mnuScaleAdd");
    case mnuScaleDel: return QStringLiteral("mnuScaleDel");
    case mnuScaleProperty: return QStringLiteral("mnuScaleProperty");
    default: return QString();
    }
}

std::vector<ScaleTree::MenuEntry> ScaleTree::sectionMenu()
{
    // The flag asks for a separator above its entry, here setting the properties command apart.
    return {{mnuSectionAdd, false}, {mnuSectionDel, false}, {mnuSectionProperty, true}};
}

std::vector<ScaleTree::MenuEntry> ScaleTree::scaleMenu()
{
    return {{mnuScaleAdd, false}, {mnuScaleDel, false}, {mnuScaleProperty, true}};
}

bool ScaleTree::isEnabled(int id, NodeKind selected)
{
    switch (id) {
    case mnuSectionAdd:
        return true;
    case mnuSectionDel:
    case mnuSectionProperty:
        return selected == NodeKind::Section;
    case mnuScaleAdd:
        // A selected section presets the new scale's section; a selected scale or no selection
        // opens the editor without a preset. Only the store refuses.
        return selected != NodeKind::Store;
    case mnuScaleDel:
    case mnuScaleProperty:
        return selected == NodeKind::Scale;
    default:
        return true;
    }
}

std::vector<ScaleTree::MenuEntry> ScaleTree::popupMenu(NodeKind underMouse)
{
    // Chooses the entries by the node under the mouse; whether each is enabled is a separate
    // question, answered by isEnabled for the selected node.
    switch (underMouse) {
    case NodeKind::Scale:
        return {{mnuScaleDel, false}, {mnuScaleProperty, false}};
    case NodeKind::Section:
        return {{mnuSectionAdd, false}, {mnuSectionDel, false}, {mnuSectionProperty, false}, {mnuScaleAdd, true}};
    case NodeKind::Store:
        return {{mnuSectionAdd, false}};
    case NodeKind::None:
        break;
    }
    return {};
}

bool ScaleTree::doubleClickEditsScale(NodeKind underMouse, NodeKind selected)
{
    // The node hit and the selected node are judged separately: a hit on a section still counts
    // while a scale is selected.
    return underMouse != NodeKind::None && underMouse != NodeKind::Store && selected == NodeKind::Scale;
}

QString ScaleTree::toolTip(KitSession& session, NodeKind kind, const QString& tag)
{
    std::optional<db::Recordset> rs;
    if (kind == NodeKind::Scale)
        rs = session.QueryQuietly(QStringLiteral("select SC_IP from scale where SC_IP=?"), {tag});
    else if (kind == NodeKind::Section)
        rs = session.QueryQuietly(QStringLiteral("select Sect_Desc from scale_sect where sect_no=?"), {tag.toInt()});
    // The store and empty space run no query, so rs is still empty here and gives no tip, just
    // like a failed query or a vanished row.
    if (!rs || rs->eof())
        return QString();
    return rs->value(0).toString();
}

bool ScaleTree::DeleteSection(KitSession& session, int sectNo)
{
    db::Transaction transaction(session.mainDb());
    if (!transaction.isActive())
        return false;
    // Each statement takes the same section number as its one parameter. A failure returns before
    // the commit.
    for (const char* sql : {"delete from scale where SECT_NO=?", "delete from SCALE_SECT where SECT_NO=?",
                            "delete from DEPT_SECT where SECT_NO=?"}) {
        if (!session.QueryZoltDB(QString::fromLatin1(sql), {sectNo}))
            return false;
    }
    if (!transaction.commit()) {
        session.reporter().report(QStringLiteral("frmScaleConfig.DeleteSection"), session.mainDb().lastError());
        return false;
    }
    return true;
}

bool ScaleTree::DeleteScale(KitSession& session, const QString& ip)
{
    // True means that the statement ran, not that a row was there to delete.
    return session.QueryZoltDB(QStringLiteral("delete from scale where SC_IP=?"), {ip}).has_value();
}

int ScaleTree::dropSection(NodeKind overKind, int overSectNo, int ownSectNo)
{
    if (overKind == NodeKind::Section || overKind == NodeKind::Scale)
        return overSectNo;
    return ownSectNo;
}

bool ScaleTree::MoveScale(KitSession& session, const QString& ip, int ownSectNo, int targetSectNo)
{
    if (targetSectNo == ownSectNo)
        return false;
    const ScaleRecord oldRecord = GetScaleByIP(session, ip);
    if (oldRecord.isEmpty())
        return false;
    // The whole record is copied so that the old and new versions given to UpdateScale differ in
    // the section number alone.
    ScaleRecord newRecord = oldRecord;
    newRecord.SECT_No = targetSectNo;
    return UpdateScale(session, oldRecord, newRecord);
}

} // namespace zd::kitlib
