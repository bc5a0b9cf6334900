/*
 * Starts the reading or resetting of totals on the scales the user picks. An operation and a kind
 * become a method name, the picked addresses become one text, and both go to a Link. KvzTotalsLink
 * is the link that looks the name up in a map and calls the matching KVZTCP method. The names are
 * thus the only tie between the two halves and must be spelled alike in both, including upper and
 * lower case.
 */
#include "reports/TotalsExchange.h"

#include "exchange/link/KVZTCP.h"
#include "scaledialogs/ScaleListBuilder.h"
#include "scaledialogs/ScalePicker.h"

#include <functional>
#include <map>

namespace zd::report {

QString TotalsExchange::MethodName(int operation, int kind)
{
    // Both tables are indexed by kind, so an entry must stand at the same place in each. Kind 4,
    // for example, is read with RDFRTRBUF2DB and reset with DELFRTRBUF.
    static const char* const reads[kKinds] = {"RDFPLUT",      "RDFMGT",        "RDFDEPTT",     "RDFCLERKLOG",
                                              "RDFRTRBUF2DB", "RDFRTTRBUF2DB", "RDFPLUTran2DB"};
    static const char* const resets[kKinds] = {"DELFPLUT",   "DELFMGT",     "DELFDEPTT",  "DELFCLERKLOG",
                                               "DELFRTRBUF", "DELFRTTRBUF", "DELFPLUTRAN"};
    if (kind < 0 || kind >= kKinds)
        return {};
    if (operation == Read)
        return QString::fromLatin1(reads[kind]);
    if (operation == Reset)
        return QString::fromLatin1(resets[kind]);
    // An empty name stands for an unknown operation or kind, and the caller then runs nothing.
    return {};
}

QString TotalsExchange::ScaleListOf(const QStringList& addresses)
{
    kitlib::ScaleListBuilder list;
    list.AddLines(addresses);
    QString text = list.text();
    // The methods take the lines without a line break after the last.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text;
}

// True means that the method was handed to the link, not that the scales answered, since Run gives
// no result. False means nothing was started, for instance because no scale was picked.
bool TotalsExchange::RecvResetTotalFileFromScale(int operation, int kind, kitlib::ScalePicker& picker, Link& link)
{
    const QStringList addresses = picker.PickScales(-1, true);
    if (addresses.isEmpty())
        return false;
    const QString list = ScaleListOf(addresses);
    if (list.size() < 2)
        return false;
    const QString method = MethodName(operation, kind);
    if (method.isEmpty())
        return false;
    link.Run(method, list);
    return true;
}

namespace {
using Call = std::function<void(zoltlink::KVZTCP&, const QString&)>;

// Built at the first call and shared from then on. A method added to MethodName needs an entry
// here too, or Run passes over it in silence.
const std::map<QString, Call>& calls()
{
    using zoltlink::KVZTCP;
    // The reads clear the listed scales' earlier rows first.
    static const std::map<QString, Call> all = {
        {QStringLiteral("RDFPLUT"), [](KVZTCP& k, const QString& l) { k.RDFPLUT(l); }},
        {QStringLiteral("RDFMGT"), [](KVZTCP& k, const QString& l) { k.RDFMGT(l); }},
        {QStringLiteral("RDFDEPTT"), [](KVZTCP& k, const QString& l) { k.RDFDEPTT(l); }},
        {QStringLiteral("RDFCLERKLOG"), [](KVZTCP& k, const QString& l) { k.RDFCLERKLOG(l); }},
        {QStringLiteral("RDFRTRBUF2DB"), [](KVZTCP& k, const QString& l) { k.RDFRTRBUF2DB(l); }},
        {QStringLiteral("RDFRTTRBUF2DB"), [](KVZTCP& k, const QString& l) { k.RDFRTTRBUF2DB(l); }},
        {QStringLiteral("RDFPLUTran2DB"), [](KVZTCP& k, const QString& l) { k.RDFPLUTran2DB(l); }},
        {QStringLiteral("DELFPLUT"), [](KVZTCP& k, const QString& l) { k.DELFPLUT(l); }},
        {QStringLiteral("DELFMGT"), [](KVZTCP& k, const QString& l) { k.DELFMGT(l); }},
        {QStringLiteral("DELFDEPTT"), [](KVZTCP& k, const QString& l) { k.DELFDEPTT(l); }},
        {QStringLiteral("DELFCLERKLOG"), [](KVZTCP& k, const QString& l) { k.DELFCLERKLOG(l); }},
        {QStringLiteral("DELFRTRBUF"), [](KVZTCP& k, const QString& l) { k.DELFRTRBUF(l); }},
        {QStringLiteral("DELFRTTRBUF"), [](KVZTCP& k, const QString& l) { k.DELFRTTRBUF(l); }},
        {QStringLiteral("DELFPLUTRAN"), [](KVZTCP& k, const QString& l) { k.DELFPLUTRAN(l); }},
    };
    return all;
}
} // namespace

// Lets a caller find out beforehand whether Run would do anything for the name.
bool KvzTotalsLink::Knows(const QString& method)
{
    return calls().count(method) != 0;
}

void KvzTotalsLink::Run(const QString& method, const QString& scaleList)
{
    const auto it = calls().find(method);
    if (it == calls().end())
        return;
    // Each run has its own link object, which lives only until the call returns.
    zoltlink::KVZTCP link;
    it->second(link, scaleList);
}

} // namespace zd::report
