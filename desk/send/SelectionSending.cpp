/*
 * Sends or deletes PLUs given by number, where a tree node plays no part. SendByScale, DelByScale
 * and UploadPLU let the user pick the scales, while SendByDept works them out from the PLUs' main
 * groups without the picker. The three sends pass their list to WritePLUs, and the delete calls
 * the link directly. The collected records are not changed here: the caller passes them in and
 * uses deletedFromDb to decide whether to drop them.
 */
#include "desk/send/SelectionSending.h"

#include "common/DailyLog.h"
#include "desk/send/ExchangeLink.h"
#include "scaledialogs/ScaleListBuilder.h"
#include "scaledialogs/ScalePicker.h"
#include "desk/send/SendQueries.h"
#include "desk/send/SendQuestions.h"
#include "desk/send/SendServices.h"

namespace zd::desk {
namespace {

QList<qint64> numbersOf(const QList<SelectedPlu>& plus)
{
    QList<qint64> out;
    for (const SelectedPlu& plu : plus)
        out << plu.pluNo;
    return out;
}

} // namespace

QStringList SelectionSending::pickEveryUsedScale()
{
    return m_services.picker.PickScales(-1, true);
}

SelectionSending::Outcome SelectionSending::SendByScale(const QList<SelectedPlu>& plus)
{
    if (plus.isEmpty())
        return {};
    const QStringList addresses = pickEveryUsedScale();
    if (addresses.isEmpty())
        return {};
    kitlib::ScaleListBuilder list;
    list.AddLines(addresses, kitlib::ScaleListBuilder::ItemsPart(numbersOf(plus)));
    list.LogSkipped(m_services.log);
    return {m_services.WritePLUs(list), false};
}

SelectionSending::Outcome SelectionSending::SendByDept(const QList<SelectedPlu>& plus)
{
    if (plus.isEmpty())
        return {};
    // Each main group is asked for once: PLUs of groups 2, 2 and 7 give the list 2, 7.
    QList<qint64> mainGroups;
    for (const SelectedPlu& plu : plus) {
        if (!mainGroups.contains(plu.mainGroup))
            mainGroups << plu.mainGroup;
    }
    const auto sections = SendQueries(m_services).SectionsOfMainGroups(mainGroups);
    if (!sections)
        return {};
    kitlib::ScaleListBuilder list;
    // A PLU goes to every section that has its main group. With PLU 11 in group 2 and PLU 12 in
    // group 7, a section with group 2 alone gets 11, and one with both groups gets 11 and 12.
    for (const auto& section : *sections) {
        QList<qint64> numbers;
        for (const SelectedPlu& plu : plus) {
            if (section.mainGroups.contains(plu.mainGroup))
                numbers << plu.pluNo;
        }
        // The query returns a section only for a main group that was asked for, so this is a guard
        // against lines that name scales but no PLUs.
        if (numbers.isEmpty())
            continue;
        list.AddLines(section.scales, kitlib::ScaleListBuilder::ItemsPart(numbers));
    }
    list.LogSkipped(m_services.log);
    m_services.log.Do_Log(QStringLiteral("g_dllKVZ.WRFPLU ") + list.text());
    return {m_services.WritePLUs(list), false};
}

SelectionSending::Outcome SelectionSending::DelByScale(const QList<SelectedPlu>& plus)
{
    if (plus.isEmpty())
        return {};
    if (!m_services.questions.AskYes(SendQuestions::Question::ConfirmDelete))
        return {};
    // The scales and the database get the same numbers, taken once before the dialogs that follow.
    const QList<qint64> numbers = numbersOf(plus);
    const QString items = kitlib::ScaleListBuilder::ItemsPart(numbers);
    const QStringList addresses = pickEveryUsedScale();
    kitlib::ScaleListBuilder list;
    list.AddLines(addresses, items);
    list.LogSkipped(m_services.log);
    // The database question follows only a delete that ran on scales: a
    // cancelled picker must not lead to deleting the PLUs.
    if (list.isEmpty())
        return {};
    m_services.log.Do_Log(QStringLiteral("g_dllKVZ.DELRPLU ") + list.text());
    m_services.link.DELRPLU(list.text());
    Outcome outcome{true, false};
    // The scales are already done at this point. With a No or a failed DeletePlus, deletedFromDb
    // stays false and the caller keeps its records.
    if (m_services.questions.AskYes(SendQuestions::Question::DeletePLUFromDB))
        outcome.deletedFromDb = SendQueries(m_services).DeletePlus(numbers);
    return outcome;
}

SelectionSending::Outcome SelectionSending::UploadPLU(qint64 pluNo)
{
    const QStringList addresses = pickEveryUsedScale();
    // The number 0 stands for no PLU and sends nothing, even when scales were picked.
    if (addresses.isEmpty() || pluNo == 0)
        return {};
    kitlib::ScaleListBuilder list;
    list.AddLines(addresses, kitlib::ScaleListBuilder::ItemsPart({pluNo}));
    list.LogSkipped(m_services.log);
    return {m_services.WritePLUs(list), false};
}

} // namespace zd::desk
