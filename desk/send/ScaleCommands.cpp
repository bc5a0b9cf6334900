/*
 * Turns the node selected in the store tree into a scale list, a text of scale addresses with the
 * items meant for them, and hands that text to the exchange link. SendPLUByDept finds its scales
 * in the database, while the other commands get theirs from the picker. SendPLUByScale and
 * SyncPLUFromPCtoScale share pickedScaleList for the text. The kind of node decides whether the
 * items are department numbers, PLU numbers or nothing, and the link method called has to match
 * that choice. The Outcome tells the caller what was really done.
 */
#include "desk/send/ScaleCommands.h"

#include "common/DailyLog.h"
#include "desk/send/ExchangeLink.h"
#include "scaledialogs/ScaleListBuilder.h"
#include "scaledialogs/ScalePicker.h"
#include "desk/send/SendQueries.h"
#include "desk/send/SendQuestions.h"
#include "desk/send/SendServices.h"

namespace zd::desk {

std::optional<int> PickerDeptFor(const NodeSelection& node)
{
    switch (node.kind) {
    case NodeSelection::Kind::Store:
        return -1;
    case NodeSelection::Kind::Dept:
    case NodeSelection::Kind::MainGroup:
        return node.deptNo;
    case NodeSelection::Kind::None:
        break;
    }
    // The callers pass this empty value on to PickScales. Should addresses still come back,
    // pickedScaleList gives an empty text for the same node and the command ends there.
    return std::nullopt;
}

ScaleCommands::Outcome ScaleCommands::SendPLUByDept(const NodeSelection& node)
{
    SendQueries queries(m_services);
    kitlib::ScaleListBuilder list;
    switch (node.kind) {
    case NodeSelection::Kind::None:
        return {};
    case NodeSelection::Kind::MainGroup: {
        const auto plus = queries.PluNumbersOfMainGroup(node.mainGroupNo);
        // The scales are queried only when the PLU query worked, so the single test below covers
        // both failures and *plus is not read without a value.
        const auto scales = plus ? queries.UsedScalesOfDept(node.deptNo) : std::nullopt;
        if (!scales)
            return {};
        list.AddLines(*scales, kitlib::ScaleListBuilder::ItemsPart(*plus));
        list.LogSkipped(m_services.log);
        return {m_services.WritePLUs(list), false};
    }
    case NodeSelection::Kind::Dept: {
        const auto scales = queries.UsedScalesOfDept(node.deptNo);
        if (!scales)
            return {};
        // The item here is the department number itself, not its PLUs, which is why this list goes
        // to the ByDept methods and not to WritePLUs as the main group's list does.
        list.AddLines(*scales, kitlib::ScaleListBuilder::ItemsPart({node.deptNo}));
        break;
    }
    case NodeSelection::Kind::Store: {
        // Each scale gets the departments of its own section.
        const auto scales = queries.UsedScalesWithDepts();
        if (!scales)
            return {};
        // One AddLine per scale, because the items differ: a scale linked to departments 3 and 5
        // gets a line with both, and the next one, linked to 4, a line with 4 alone.
        for (const auto& scale : *scales)
            list.AddLine(scale.address, kitlib::ScaleListBuilder::ItemsPart(scale.depts));
        break;
    }
    }
    // Logged before the test for an empty list, so that skipped addresses are recorded even when
    // no line is left to send.
    list.LogSkipped(m_services.log);
    if (list.isEmpty())
        return {};
    m_services.link.WRFRZ7700PLUByDept(list.text());
    m_services.link.WRFPLUByDept(list.text());
    return {true, false};
}

// ok turns false only when the main group's PLU query fails; no selected node gives an empty text
// with ok still true. Callers therefore have to test both before sending.
QString ScaleCommands::pickedScaleList(const NodeSelection& node, const QStringList& addresses, bool* ok)
{
    *ok = true;
    QString items;
    switch (node.kind) {
    case NodeSelection::Kind::None:
        return QString();
    case NodeSelection::Kind::Store:
        // The items stay empty for a store: the lines name scales only, and SendPLUByScale gives
        // them to the methods for all PLUs.
        break;
    case NodeSelection::Kind::Dept:
        items = kitlib::ScaleListBuilder::ItemsPart({node.deptNo});
        break;
    case NodeSelection::Kind::MainGroup: {
        const auto plus = SendQueries(m_services).PluNumbersOfMainGroup(node.mainGroupNo);
        if (!plus) {
            *ok = false;
            return QString();
        }
        items = kitlib::ScaleListBuilder::ItemsPart(*plus);
        break;
    }
    }
    kitlib::ScaleListBuilder list;
    list.AddLines(addresses, items);
    list.LogSkipped(m_services.log);
    return list.text();
}

ScaleCommands::Outcome ScaleCommands::SendPLUByScale(const NodeSelection& node)
{
    const QStringList addresses = m_services.picker.PickScales(PickerDeptFor(node), true);
    if (addresses.isEmpty())
        return {};
    bool ok = false;
    const QString list = pickedScaleList(node, addresses, &ok);
    if (!ok || list.isEmpty())
        return {};
    // This choice must follow the one in pickedScaleList. With the two out of step, department
    // number 5 would go to a method that is called with PLU numbers.
    switch (node.kind) {
    case NodeSelection::Kind::Store:
        m_services.link.WRFRZ7700ALLPLU(list);
        m_services.link.WRFALLPLU(list);
        break;
    case NodeSelection::Kind::Dept:
        m_services.link.WRFRZ7700PLUByDept(list);
        m_services.link.WRFPLUByDept(list);
        break;
    case NodeSelection::Kind::MainGroup:
        m_services.link.WRFRZ7700PLU(list);
        m_services.link.WRFPLU(list);
        break;
    case NodeSelection::Kind::None:
        return {};
    }
    return {true, false};
}

ScaleCommands::Outcome ScaleCommands::DelAllPLUByScale()
{
    // Asked ahead of the picker, so that a No ends the whole command, including the question about
    // the database further down.
    if (!m_services.questions.AskYes(SendQuestions::Question::ConfirmDeleteAllPLU))
        return {};
    const QStringList addresses = m_services.picker.PickScales(-1, true);
    kitlib::ScaleListBuilder list;
    list.AddLines(addresses);
    list.LogSkipped(m_services.log);
    Outcome outcome;
    // An empty pick does not return here, unlike in the other commands, because the database
    // question below has to be reached either way.
    if (!list.isEmpty()) {
        m_services.log.Do_Log(QStringLiteral("g_dllKVZ.DELFPLU ") + list.text());
        m_services.link.DELFPLU(list.text());
        outcome.exchanged = true;
    }
    // Whether or not scales were chosen, the PC's own table is a question of
    // its own: a user may empty it without touching a scale. Its default
    // answer is No.
    if (m_services.questions.AskYes(SendQuestions::Question::DeletePLUFromDB))
        outcome.deletedFromDb = SendQueries(m_services).DeleteAllPlus();
    return outcome;
}

ScaleCommands::Outcome ScaleCommands::SyncPLUFromPCtoScale(const NodeSelection& node)
{
    const QStringList addresses = m_services.picker.PickScales(PickerDeptFor(node), true);
    if (addresses.isEmpty())
        return {};
    bool ok = false;
    QString list = pickedScaleList(node, addresses, &ok);
    if (!ok || list.isEmpty())
        return {};
    m_services.log.Do_Log(QStringLiteral("g_dllKVZ.SyncPLUFromPCtoScale ") + list);
    m_services.link.SyncKVZPLU(list, false);
    m_services.link.SyncFTPIngred(list, false);
    m_services.link.SyncFTPSPM(list, false);
    m_services.link.SyncFTPPLU(list, false);
    return {true, false};
}

} // namespace zd::desk
