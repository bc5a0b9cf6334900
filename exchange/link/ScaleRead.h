#pragma once
// The steps every read from scales shares: the driver's "RDF" run over the
// listed scales, and per scale the decision whether its data file is
// imported. The driver writes one data file per scale in the library's
// folder, "<address>.<port>.<file number>.DAT", one record a line; both
// builds of the library read that name.
//
// A scale is imported only when the driver named it (by address and port)
// with exit code 0 and its data file holds at least one record; otherwise it
// keeps every row it had, and the reason is in the daily log.
#include "exchange/link/Exchange.h"
#include "exchange/records/FieldCodec.h"

#include <QStringList>

#include <optional>

namespace zd::zoltlink {

class ScaleRead {
public:
    // Turns the list into the scale table, shows the result window (unless
    // hidden: the background build's unattended reads) and runs the driver.
    // False when no listed address is a driver scale (logged; no driver
    // runs) or the list was refused.
    static bool RDFKVZFile(Exchange& exchange, const QString& scaleList, const QString& fileNo, bool hide = false);

    static QString DataFileName(const ScaleTarget& target, const QString& fileNo);

    // The records of a scale's data file, lines without text left out;
    // nullopt when the scale is not to be imported (the reason logged, an
    // unreadable file also reported).
    static std::optional<QStringList> ScaleRecords(Exchange& exchange, const ScaleTarget& target,
                                                   const QString& fileNo);

    // The decimal places the settings give; the background build writes
    // decoded prices and weights with at most three decimals.
    static records::CodecSettings DecodeSettings(const LinkContext& context);

    // "SC_IP:port" for messages.
    static QString ScaleName(const ScaleTarget& target);
};

} // namespace zd::zoltlink
