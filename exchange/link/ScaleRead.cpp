/*
 * Runs the driver's RDF command over a scale list, then decides scale by scale whether the data
 * file is imported. RDFKVZFile has to come first, since ScaleRecords relies on the InRun and
 * ExitCode of each target.
 */
#include "exchange/link/ScaleRead.h"

#include "exchange/link/ExchangeFiles.h"
#include "platform/paths.h"

#include <QFile>

namespace zd::zoltlink {

bool ScaleRead::RDFKVZFile(Exchange& exchange, const QString& scaleList, const QString& fileNo, bool hide)
{
    LinkContext& context = exchange.context();
    if (!exchange.AnalyScaleParameter(scaleList)) {
        context.Do_Log(QStringLiteral("%1: the scale list names no scale the driver serves; nothing was read.")
                           .arg(exchange.source()));
        return false;
    }
    exchange.SetPhase(PhaseReading);
    // A read shows its window whatever HideStatusForm said.
    exchange.ShowResultWindow(hide);
    exchange.FinishCommunition(QStringLiteral("RDF"), fileNo);
    // True says that the list was accepted and the command issued, not that a scale answered; that
    // shows only in each target's exit code.
    return true;
}

QString ScaleRead::DataFileName(const ScaleTarget& target, const QString& fileNo)
{
    // The port keeps two scales on one address apart: port 2000 and file 25 end the name in
    // ".2000.25.DAT".
    return target.SC_IP + QLatin1Char('.') + QString::number(target.Port) + QLatin1Char('.') + fileNo
        + QStringLiteral(".DAT");
}

records::CodecSettings ScaleRead::DecodeSettings(const LinkContext& context)
{
    records::CodecSettings settings;
    settings.PriceDecimalPlace = context.settings().priceDecimalPlace;
    settings.WeightDecimalPlace = context.settings().weightDecimalPlace;
    settings.decodedDecimalsAtMost = LinkContext::backgroundBuild() ? 3 : -1;
    return settings;
}

QString ScaleRead::ScaleName(const ScaleTarget& target)
{
    return target.SC_IP + QLatin1Char(':') + QString::number(target.Port);
}

std::optional<QStringList> ScaleRead::ScaleRecords(Exchange& exchange, const ScaleTarget& target,
                                                   const QString& fileNo)
{
    LinkContext& context = exchange.context();
    // The file name carries nothing of the run, so a file left by an earlier read could pass for
    // new data if the scale's outcome were not tested first.
    if (!target.InRun || target.ExitCode != 0) {
        context.Do_Log(QStringLiteral("%1: scale %2 was not read (exit code %3); its rows stay as they were.")
                           .arg(exchange.source(), ScaleName(target))
                           .arg(target.ExitCode));
        return std::nullopt;
    }
    const QString path = paths::join(context.LibraryFolder(), DataFileName(target, fileNo));
    QStringList lines;
    QString error;
    if (!ExchangeFiles::ReadLines(path, lines, &error)) {
        exchange.ReportOnce(QStringLiteral("Scale %1 answered, but its data file cannot be read (%2); its rows stay as "
                                       "they were, the other scales are read.")
                            .arg(ScaleName(target), error));
        return std::nullopt;
    }
    QStringList records;
    for (const QString& line : lines) {
        // Trimming also takes blanks off both ends of a record, so a decoder cannot count on
        // padding there.
        const QString record = line.trimmed();
        if (!record.isEmpty())
            records << record;
    }
    // A returned list therefore holds at least one record, and a caller that replaces rows never
    // does so from an empty file.
    if (records.isEmpty()) {
        context.Do_Log(QStringLiteral("%1: scale %2 sent no record; its rows stay as they were.")
                           .arg(exchange.source(), ScaleName(target)));
        return std::nullopt;
    }
    return records;
}

} // namespace zd::zoltlink
