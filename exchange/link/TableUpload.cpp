/*
 * Turns rows of a database table into fixed-layout records and hands them to the scales in a
 * single driver run. The run is opened and the scale line parsed first, then the descriptor is
 * read once, and after that each target gets its own query and exchange file. A failure before the
 * loop ends the upload for every scale, while a build failure inside it takes out just the scale
 * concerned. The Exchange object carries the targets and the phase through these steps.
 */
#include "exchange/link/TableUpload.h"

#include "common/SqlHelpers.h"
#include "exchange/link/Exchange.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/FixedRecordBuilder.h"

namespace zd::zoltlink {

// Joins the numbers with commas inside brackets: 3 and 17 give "[3,17]". An empty list gives "[]",
// which json_each expands to no rows, so such a selection matches nothing.
QString TableUpload::NumberList(const QList<qint64>& numbers)
{
    QStringList parts;
    parts.reserve(numbers.size());
    for (qint64 n : numbers)
        parts << QString::number(n);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

records::CodecSettings TableUpload::EncodeSettings(const LinkContext& context)
{
    records::CodecSettings settings;
    settings.PriceDecimalPlace = context.settings().priceDecimalPlace;
    settings.WeightDecimalPlace = context.settings().weightDecimalPlace;
    return settings;
}

void TableUpload::UploadKVZFixedFile(LinkContext& context, const QString& scaleList, const TableSpec& upload,
                                     bool hide)
{
    const QString fileNo = QString::fromLatin1(upload.fileNo);
    const QString table = QString::fromLatin1(upload.table);
    Exchange exchange(context,
                      QStringLiteral("%1(%2,%3,%4,%5,%6,%7)")
                          .arg(upload.presetKeys ? QStringLiteral("UploadKVZPDMFile") : QStringLiteral("UploadKVZFixedFile"),
                               scaleList, QString::fromLatin1(upload.descriptor), fileNo, table,
                               QString::fromLatin1(upload.keyColumn), hide ? QStringLiteral("True") : QStringLiteral("False")));
    if (!exchange.InitCommunition(hide, false))
        return;
    if (!exchange.AnalyScaleParameter(scaleList))
        return;
    exchange.SetPhase(PhasePreparing);
    exchange.ShowResultWindow(hide);

    records::KVZDescTable descriptor;
    const QString descPath = records::DescriptorReader::descPath(context.RootFolder(), QString::fromLatin1(upload.descriptor));
    if (const auto error = records::DescriptorReader::ReadKVZFixedDescFile(descPath, descriptor)) {
        error->reportTo(context.reporter());
        return;
    }
    const records::FieldCodec codec(context.codec(), EncodeSettings(context));
    records::FixedRecordBuilder builder(codec, descriptor);
    builder.setYield(YieldToEvents);

    // Table and column names cannot be bound as parameters, so they are quoted into the statement;
    // addresses and keys go through params.
    const QString quotedTable = SqlHelpers::quoteName(table);
    for (ScaleTarget& target : exchange.targets().rows()) {
        QString sql;
        QVariantList params;
        if (upload.presetKeys) {
            // Keys would be compared with addresses: the scale's own rows are sent.
            sql = QStringLiteral("SELECT * FROM %1 WHERE SC_IP = ?").arg(quotedTable);
            params << target.SC_IP;
        } else if (!target.KeyValues.isEmpty()) {
            // json_each unfolds the one bound array into rows, so the statement has a single
            // placeholder however many keys the line lists.
            sql = QStringLiteral("SELECT * FROM %1 WHERE %2 IN (SELECT value FROM json_each(?))")
                      .arg(quotedTable, SqlHelpers::quoteName(QString::fromLatin1(upload.keyColumn)));
            params << NumberList(target.KeyValues);
        } else {
            sql = QStringLiteral("SELECT * FROM %1").arg(quotedTable);
        }
        const records::FixedRecordBuilder::Result built =
            upload.presetKeys ? builder.sKVZPDMData(context.mainDb(), sql, params, true)
                            : builder.sKVZFixedData(context.mainDb(), sql, params, true);
        // The first error goes to the reporter and the others go to the log, so a scale with many
        // bad records raises one report.
        if (!built.ok()) {
            built.errors.front().reportTo(context.reporter());
            for (std::size_t i = 1; i < built.errors.size(); ++i)
                context.LogError(built.errors[i].source, built.errors[i].description);
            // The continue below skips WriteScaleFile, so a partly built text never becomes this
            // scale's file.
            exchange.DropFromRun(target, fileNo,
                                 QStringLiteral("%1 record(s) of %2 could not be built").arg(built.errors.size()).arg(table));
            continue;
        }
        exchange.WriteScaleFile(target, built.text, fileNo);
    }

    exchange.SetPhase(PhaseWriting);
    exchange.FinishCommunition(QStringLiteral("WT"), fileNo);
    // Removal has to come after FinishCommunition, because the run works from these files.
    if (upload.holdsSecret)
        exchange.RemoveScaleFiles(fileNo);
}

} // namespace zd::zoltlink
