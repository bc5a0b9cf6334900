/*
 * Converts one report file into one CSV file: the file name gives the address and the file number,
 * the file number and the model choose a descriptor, and the descriptor drives the decoding of the
 * records. RZDATtoCSV runs these steps in order and leaves at the first one that cannot go on, its
 * Outcome telling how far it came. The report file is removed at two points only: when it is
 * blank, and after WriteScaleFile has given a path. Errors for the user go through report, whose
 * flag lasts as long as the object, so one object is meant to serve all the scales of a read.
 */
#include "exchange/link/ReportCsv.h"

#include "exchange/link/LinkContext.h"
#include "exchange/link/ScaleRead.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/RecordDecoder.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

namespace zd::zoltlink {
namespace {

// Each row gives its values in the order of ReportKind's fields. The nullptr of "A2" makes
// RZDATtoCSV log and keep such a file for any model but "RZ210".
const ReportKind kKinds[] = {
    {"26", "PLUTotalReport", "RZ210_PLU_TOTAL.Dsc", "PLU_TOTAL.Dsc"},
    {"2E", "PLUTransactionReport", "RZ210_PLU_TRANSACTION.dsc", "PLU_TRANSACTION.dsc"},
    {"51", "RealTimeBufDetailReport", "RZ210_RTRECEIPT_DETAIL.dsc", "RTRECEIPT_DETAIL.Dsc"},
    {"52", "RealTimeBufTotalReport", "RZ210_RTRECEIPT_TOTAL.dsc", "RTRECEIPT_TOTAL.Dsc"},
    {"46", "StoreTotalReport", "RZ210_STORE_TOTAL.dsc", "STORE_TOTAL.Dsc"},
    {"A2", "StockOperatReport", "RZ210_STOCK_OPERATION.dsc", nullptr},
};

QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

ReportCsv::ReportCsv(LinkContext& context, RZSettings settings) : m_context(context), m_settings(std::move(settings)) {}

const ReportKind* ReportCsv::KindOf(const QString& fileNo)
{
    // The result points into the static table, so it stays valid and the caller must not free it.
    for (const ReportKind& kind : kKinds) {
        if (fileNo == QLatin1String(kind.fileNo))
            return &kind;
    }
    return nullptr;
}

void ReportCsv::report(const QString& source, const QString& description)
{
    // One box for a read of many scales; the rest goes to the error log.
    if (m_reported)
        m_context.LogError(source, description);
    else
        m_context.ShowError(source, description);
    // Nothing sets this back: after the first error, every later one of the same object is only
    // logged.
    m_reported = true;
}

std::optional<records::ReportFieldTable> ReportCsv::descriptor(const QString& name)
{
    // The names in kKinds end in ".Dsc" as well as ".dsc", so the name is resolved without regard
    // to case before the descriptor is opened.
    const QString path = paths::resolveCaseInsensitive(
        records::DescriptorReader::descPath(m_settings.RootFolder, QStringLiteral("RZ")), name);
    records::ReportFieldTable fields;
    records::KVZDescIndex index;
    if (const auto error = records::DescriptorReader::ReadRZDescFile(path, fields, index)) {
        report(error->source, error->description);
        return std::nullopt;
    }
    return fields;
}

ReportCsv::Outcome ReportCsv::RZDATtoCSV(const QString& folder, const QString& fileName, const QString& model,
                                         bool withHeader, bool deleteAfter)
{
    // The time is taken before the file is read, so the stamp in the CSV name is the start of the
    // conversion, not its end.
    const QString stamp = ReportFiles::TimeStamp(Clock::now());
    const QString source = QStringLiteral("RZDATtoCSV(%1,%2,%3,%4,%5)")
                               .arg(folder, fileName, model, flagText(withHeader), flagText(deleteAfter));
    Outcome out;
    // "a.b.c.d.5001.51.DAT" gives seven parts: 0 to 3 are the address, 4 the port and 5 the file
    // number "51". A shorter name gives an empty file number here instead of failing.
    const QStringList parts = fileName.split(u'.');
    const QString address = parts.mid(0, 4).join(u'.');
    const QString fileNo = parts.value(5);
    const QString path = paths::join(folder, fileName);
    if (!QFileInfo::exists(path))
        return out;

    // A failed removal is logged without a box and leaves "completed" true, since by then the CSV
    // file is written or there was nothing to convert.
    auto removeReport = [&] {
        if (!deleteAfter)
            return;
        out.removed = QFile::remove(path);
        if (!out.removed)
            m_context.LogError(source, QStringLiteral("%1 cannot be removed.").arg(path));
    };

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report(source, QStringLiteral("The report file %1 cannot be read: %2. It stays for a later try.")
                           .arg(path, file.errorString()));
        out.completed = false;
        return out;
    }
    const QString data = codepage::fromAnsi(file.readAll());
    file.close();
    if (data.trimmed().isEmpty()) {
        // A scale without records of the kind: nothing to keep.
        m_context.Do_Log(QStringLiteral("%1: the report file holds no record; no CSV file was written.").arg(source));
        removeReport();
        return out;
    }

    // The lookup needs all six leading parts of the name. A descriptor name is set only where a
    // kind was found, so past the next check "kind" is never null and may be used for the report
    // name.
    const ReportKind* kind = parts.size() >= 6 ? KindOf(fileNo) : nullptr;
    const char* descriptorName = nullptr;
    if (kind)
        descriptorName = model == u"RZ210" ? kind->rz210Descriptor : kind->otherDescriptor;
    // An unknown file number, or a kind without a descriptor for this model, is no error: it is
    // logged, and "completed" stays true.
    if (!descriptorName) {
        m_context.Do_Log(QStringLiteral("%1: no report of file number \"%2\" is known for the model %3; the file was "
                                        "not converted and stays.")
                             .arg(source, fileNo, model));
        return out;
    }
    const std::optional<records::ReportFieldTable> fields = descriptor(QString::fromLatin1(descriptorName));
    if (!fields) {
        out.completed = false;
        return out;
    }

    const records::FieldCodec codec(m_context.codec(), ScaleRead::DecodeSettings(m_context));
    const records::RecordDecoder decoder(codec);
    // The background build's rows carry no item status column.
    const records::RecordDecoder::ReportRows rows =
        decoder.AnalyseFixedData(data, *fields, !LinkContext::backgroundBuild());
    // Each problem is logged on its own and one summary goes to report, so many bad records raise
    // one box at most. They do not stop the conversion.
    for (const QString& problem : rows.problems)
        m_context.LogError(source, problem);
    if (!rows.problems.isEmpty())
        report(source, QStringLiteral("%1 record(s) of %2 could not be read whole; the CSV file holds what could be "
                                      "read of them, and the error log each record as received.")
                           .arg(rows.problems.size())
                           .arg(path));

    // The header's key is the file number followed by "H", for example "51H".
    const QString header =
        withHeader ? ReportFiles::ReadINIValue(QStringLiteral("RZFileDesc"), fileNo + u'H', m_settings.ScaleIniPath)
                   : QString();
    // A blank header adds no empty line: the text then begins with the first record.
    const QString text = header.trimmed().isEmpty() ? rows.rows : header + QStringLiteral("\r\n") + rows.rows;
    const QString csvFolder = ReportFiles::CSVFolder(m_settings);
    const QString stem = address + u'.' + QString::fromLatin1(kind->reportName) + u'.' + stamp;
    QString error;
    out.csvPath = ReportFiles::WriteScaleFile(text, csvFolder, stem, QStringLiteral("csv"), &error);
    if (out.csvPath.isEmpty()) {
        report(QStringLiteral("WriteScaleFile(%1,%2)").arg(csvFolder, stem + QStringLiteral(".csv")),
               error + QStringLiteral(" The report file %1 stays for a later try.").arg(path));
        return out;
    }
    m_context.Do_Log(QStringLiteral("%1: %2 record(s) written to %3.").arg(source).arg(rows.records).arg(out.csvPath));
    // This must stay behind the check of the written path, or a failed write would cost the only
    // copy of the records.
    removeReport();
    return out;
}

} // namespace zd::zoltlink
