#include "desk/receive/PluFileImport.h"

#include "common/ScaleTextCodec.h"
#include "desk/Program.h"
#include "desk/receive/PluRecordRebuild.h"
#include "exchange/records/DecodedRows.h"
#include "exchange/records/PluDescriptors.h"
#include "exchange/records/MainGroupRows.h"
#include "exchange/records/PluCsvImport.h"
#include "exchange/records/RecordDecoder.h"
#include "platform/codepage.h"
#include "platform/db.h"

#include <QCoreApplication>
#include <QFile>

#include <optional>
#include <vector>

namespace zd::desk {
namespace {

std::optional<QString> readText(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    return codepage::fromAnsi(file.readAll());
}

} // namespace

PluFileImport::PluFileImport(Program& program) : m_program(program) {}

bool PluFileImport::load(const QString& fileName, records::PluDescriptors& descriptors, QString& text,
                         Outcome& outcome) const
{
    if (const auto failure = descriptors.read(m_program.rootFolder)) {
        outcome.error = failure->source + QStringLiteral(": ") + failure->description;
        return false;
    }
    const std::optional<QString> read = readText(fileName, &outcome.error);
    if (read)
        text = *read;
    return read.has_value();
}

QStringList PluFileImport::RecordLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

PluFileImport::Outcome PluFileImport::ImportPLUFromDAT(const QString& fileName, int importType, const Step& step)
{
    Outcome outcome;
    records::PluDescriptors d;
    QString text;
    if (!load(fileName, d, text, outcome))
        return outcome;

    db::Database& db = m_program.connections.main();
    ScaleTextCodec textCodec;
    textCodec.SetCodePageTables(m_program.settings.setLanguageCodepage, m_program.settings.langeCodepageToConvert);
    records::CodecSettings settings;
    settings.PriceDecimalPlace = m_program.settings.priceDecimalPlace;
    settings.WeightDecimalPlace = m_program.settings.weightDecimalPlace;
    const records::FieldCodec codec(textCodec, settings);
    const records::RecordDecoder decoder(codec);
    records::DecodedRows rows(db, QStringLiteral("PLU"));

    // Every record decoded before anything is written.
    const QStringList lines = RecordLines(text);
    std::vector<std::pair<int, records::DecodedRows::Row>> plus;
    for (int i = 0; i < lines.size(); ++i) {
        const QString record = lines[i].trimmed();
        if (record.isEmpty() || !records::RecordDecoder::IsStorablePlu(record))
            continue;
        const records::RecordDecoder::Outcome decoded = decoder.AnalyseKVZPLU(record, d.desc, d.status);
        if (!decoded.readable) {
            outcome.problems << QStringLiteral("Line %1 is no scale record and was passed over.").arg(i + 1);
            continue;
        }
        // A file cut short still gives what its last record holds, but the
        // user must hear that this PLU is not whole.
        if (!decoded.problems.isEmpty())
            outcome.problems << QStringLiteral("Line %1 is no whole scale record (%2); what it holds was stored.")
                                    .arg(i + 1)
                                    .arg(decoded.problems.join(QStringLiteral("; ")));
        rows.clear();
        rows.addPluRecord(d.desc, d.status.items, record);
        plus.emplace_back(i + 1, rows.take());
        if (i % 100 == 0)
            QCoreApplication::processEvents();
    }
    if (plus.empty()) {
        outcome.error = QStringLiteral("%1 holds no PLU record; nothing was changed.").arg(fileName);
        return outcome;
    }

    db::Transaction transaction(db);
    if (importType == 0 && !db.exec(QStringLiteral("DELETE FROM PLU"))) {
        outcome.error = db.lastError();
        return outcome;
    }
    const int count = static_cast<int>(plus.size());
    for (int n = 0; n < count; ++n) {
        QString why;
        if (rows.insert(plus[static_cast<size_t>(n)].second, &why))
            ++outcome.stored;
        else
            outcome.problems << QStringLiteral("Line %1 was not stored: %2").arg(plus[static_cast<size_t>(n)].first).arg(why);
        if (step)
            step(n + 1, count);
    }
    QString why;
    if (!records::MainGroupRows::ReBuildMG(db, &why) || !transaction.commit()) {
        outcome.error = why.isEmpty() ? db.lastError() : why;
        outcome.stored = 0;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

PluFileImport::Outcome PluFileImport::ImportPLUDataFromCSV(const QString& fileName, int importType, const Step& step)
{
    Outcome outcome;
    records::PluDescriptors d;
    QString text;
    if (!load(fileName, d, text, outcome))
        return outcome;
    records::PluCsvImport import(m_program.connections.main(), d.desc);
    if (!import.parse(text, &outcome.error) || !import.write(importType, step, &outcome.error))
        return outcome;
    outcome.stored = import.recordCount();
    outcome.ok = true;
    if (!PluRecordRebuild::CreatePLUData(m_program, QStringLiteral("ALL")))
        outcome.problems << QStringLiteral("The PLUs were imported, but their scale records could not all be built.");
    return outcome;
}

} // namespace zd::desk
