/*
 * Ties each report button to a method of the data-exchange class and carries out a press.
 * ReportCommands::Run asks before a delete, has the scales picked, turns their addresses into one
 * list and passes button and list to a ReportExchange. Link, the implementation used by the
 * program, calls the button's method pointer on its own KVZTCP object. ReportCommands keeps
 * references to the session, picker and exchange, so these must outlive it.
 */
#include "tools/tallysheet/ReportButtons.h"

#include "common/MessageBoxes.h"
#include "common/ToolSession.h"
#include "exchange/link/KVZTCP.h"
#include "platform/paths.h"
#include "scaledialogs/ScaleListBuilder.h"
#include "scaledialogs/ScalePicker.h"

namespace zd::tally {

const std::array<ReportButton, 10>& reportButtons()
{
    // The scale files: 51 receipt details, 52 receipt totals, 2E label
    // transactions, A2 stock, 46 store sales.
    using zoltlink::KVZTCP;
    // Static, so pointers and references to the entries stay valid until the program ends. Each
    // entry sets exactly one of its two method pointers, and deletes() relies on that.
    static const std::array<ReportButton, 10> buttons = {{
        {"cmdReadRealTimedetailRtp", "RDFRTRBUF", 0, &KVZTCP::RDFRTRBUF, nullptr},
        {"cmdDelRealTimedetailRtp", "DELFRTRBUF", 0, nullptr, &KVZTCP::DELFRTRBUF},
        {"cmdReadRealTimeTotalRtp", "RDFRTTRBUF", 1, &KVZTCP::RDFRTTRBUF, nullptr},
        {"cmdDelRealTimeTotalRtp", "DELFRTTRBUF", 1, nullptr, &KVZTCP::DELFRTTRBUF},
        {"cmdReadPLUTran", "RDFPLUTran", 2, &KVZTCP::RDFPLUTran, nullptr},
        {"cmdDelPLUTran", "DELFPLUTRAN", 2, nullptr, &KVZTCP::DELFPLUTRAN},
        {"cmdReadStockRpt", "RDFSTOCK", 3, &KVZTCP::RDFSTOCK, nullptr},
        {"cmdDelStockRpt", "DELFSTOCK", 3, nullptr, &KVZTCP::DELFSTOCK},
        {"cmdReadStoreTotalRpt", "RDFSTORET", 4, &KVZTCP::RDFSTORET, nullptr},
        {"cmdDelStoreTotalRpt", "DELFSTORET", 4, nullptr, &KVZTCP::DELFSTORET},
    }};
    return buttons;
}

// The name must match exactly, case included; an unknown one gives a null pointer.
const ReportButton* findReportButton(const QString& control)
{
    for (const ReportButton& b : reportButtons()) {
        if (control == QLatin1String(b.control))
            return &b;
    }
    return nullptr;
}

namespace {

class Link : public ReportExchange {
public:
    // The pointer that is set decides the call, and reads always pass true for clearDb. The text
    // that the method returns is not used.
    void Run(const ReportButton& button, const QString& scaleList) override
    {
        // The library shows each scale's outcome in its result window.
        if (button.read)
            (m_kvz.*button.read)(scaleList, true);
        else if (button.remove)
            (m_kvz.*button.remove)(scaleList);
    }

private:
    zoltlink::KVZTCP m_kvz;
};

} // namespace

std::unique_ptr<ReportExchange> linkExchange()
{
    return std::make_unique<Link>();
}

ReportCommands::ReportCommands(const ToolSession& session, kitlib::ScalePicker& picker, ReportExchange& exchange,
                               std::function<bool(const ReportButton&)> confirmDelete)
    : m_session(session),
      m_picker(picker), m_exchange(exchange), m_confirmDelete(std::move(confirmDelete))
{
}

QString ReportCommands::CsvFolder(const QString& rootFolder)
{
    return paths::join(rootFolder, QString::fromLatin1(paths::kCsvDir));
}

ReportCommands::Outcome ReportCommands::Run(const ReportButton& button)
{
    // Asked before the picker opens, so a refused delete ends without any scale being chosen.
    // Reads go straight on.
    if (button.deletes() && !m_confirmDelete(button))
        return Outcome::Cancelled;
    const QStringList addresses = m_picker.PickScales(-1, true);
    if (addresses.isEmpty())
        return Outcome::Cancelled;
    kitlib::ScaleListBuilder list;
    list.AddLines(addresses);
    // Addresses were picked, but none could be listed, so the message names those left out. If one
    // of several is usable, the run goes on with it and no message appears.
    if (list.isEmpty()) {
        MessageBoxes::show(nullptr, QString::fromLatin1(kProgram),
                           m_session.text(QString::fromLatin1(kForm), QStringLiteral("msgNoScaleAddress"))
                               .arg(list.skipped().join(QStringLiteral(", "))),
                           QMessageBox::Ok, QMessageBox::Warning);
        return Outcome::Failed;
    }
    // Done means that the call was made, not that every scale answered.
    m_exchange.Run(button, list.text());
    return Outcome::Done;
}

} // namespace zd::tally
