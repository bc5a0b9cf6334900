/*
 * Turns the received rows of one scale into CSV text and writes it in one go.
 * ExportReceivedPLUToCSV asks ColumnList for the columns, selects just these from RC_PLU in order
 * of PLU number, passes titles and values through CsvField and hands the joined lines to the file
 * helper. The settings are read afresh at each export, so a changed PLUCol or NoTitle counts from
 * the next one. A failed column list or query ends the run before the file is touched.
 */
#include "desk/receive/ReceivedPluExport.h"

#include "common/CsvText.h"
#include "common/FileHelpers.h"
#include "common/SqlHelpers.h"
#include "common/TextNumbers.h"
#include "desk/Program.h"
#include "exchange/records/PluDescriptors.h"
#include "exchange/records/FieldCodec.h"
#include "exchange/records/PluCsv.h"
#include "platform/db.h"
#include "platform/inifile.h"

#include <cmath>

namespace zd::desk {

ReceivedPluExport::ReceivedPluExport(Program& program) : m_program(program) {}

QString ReceivedPluExport::ProposedFileName(const QString& scale, const QDateTime& when)
{
    // Letter case counts in the pattern: MM is the month, mm the minutes. The zero-padded parts
    // make the names of one scale sort by time.
    return QStringLiteral("PLU") + scale + u'_' + when.toString(QStringLiteral("yyyyMMdd_HHmmss"))
        + QStringLiteral(".CSV");
}

QString ReceivedPluExport::CsvField(const QVariant& value)
{
    QString text;
    if (!value.isValid() || value.isNull())
        text = QStringLiteral("0");
    else if (value.typeId() == QMetaType::Bool)
        text = value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    else
        text = records::FieldCodec::textOf(value);
    // Text that spells a Boolean, in any letter case, is written like a real one: "True" gives -1,
    // "false" gives 0.
    if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0)
        return QStringLiteral("-1");
    if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    return CsvText::field(text);
}

bool ReceivedPluExport::NoTitle(const QString& setting)
{
    if (setting.trimmed().isEmpty())
        return false;
    // The cut comes before the comparison, so 1.9 still drops the title while 2 keeps it.
    return std::trunc(TextNumbers::leadingNumber(setting)) == 1;
}

std::optional<QStringList> ReceivedPluExport::ColumnList(QString* error)
{
    db::Database& db = m_program.connections.main();
    const QString table = QStringLiteral("RC_PLU");
    const QString chosen =
        ini::readString(m_program.settingsPath, QStringLiteral("Export"), QStringLiteral("PLUCol"), QString(), 255);
    if (!chosen.trimmed().isEmpty()) {
        QStringList columns;
        for (const QString& name : chosen.split(u',')) {
            // The list takes the name checkedColumn gives back, not the spelling in the setting;
            // one unknown name ends the whole export.
            const QString column = db.checkedColumn(table, name.trimmed());
            if (column.isEmpty()) {
                if (error)
                    *error = QStringLiteral("The setting PLUCol of section Export names \"%1\", which is no column of "
                                            "the received PLUs.")
                                 .arg(name.trimmed());
                return std::nullopt;
            }
            columns << column;
        }
        return columns;
    }
    records::PluDescriptors plu;
    if (const auto failure = plu.read(m_program.rootFolder)) {
        if (error)
            *error = failure->source + QStringLiteral(": ") + failure->description;
        return std::nullopt;
    }
    return records::PluCsv::ColumnList(db, table, plu.desc);
}

ReceivedPluExport::Outcome ReceivedPluExport::ExportReceivedPLUToCSV(const QString& scale, const QString& file,
                                                                     const std::function<void(int, int)>& step)
{
    Outcome outcome;
    const std::optional<QStringList> columns = ColumnList(&outcome.error);
    if (!columns)
        return outcome;
    // Column names cannot be bound as parameters, so they go into the statement quoted; the scale
    // is bound.
    QStringList quoted;
    for (const QString& c : *columns)
        quoted << SqlHelpers::quoteName(c);
    db::Database& db = m_program.connections.main();
    const auto rows = db.query(QStringLiteral("SELECT %1 FROM RC_PLU WHERE SC_IP = ? ORDER BY PLU_No")
                                   .arg(quoted.join(u',')),
                               {scale});
    if (!rows) {
        outcome.error = db.lastError();
        return outcome;
    }
    outcome.rows = static_cast<int>(rows->recordCount());
    // No rows is no error: written stays false and error empty, by which the caller tells this
    // case from a failure.
    if (outcome.rows == 0)
        return outcome;
    QStringList lines;
    const QString noTitle =
        ini::readString(m_program.settingsPath, QStringLiteral("Export"), QStringLiteral("NoTitle"), QString(), 255);
    if (!NoTitle(noTitle)) {
        QStringList title;
        for (const QString& c : *columns)
            title << CsvField(c);
        lines << title.join(u',');
    }
    int n = 0;
    for (const QVariantList& row : rows->rows()) {
        QStringList fields;
        for (const QVariant& value : row)
            fields << CsvField(value);
        lines << fields.join(u',');
        if (step)
            step(++n, outcome.rows);
    }
    // CR LF stands between the lines only, so the last row ends without a line break.
    outcome.written = FileHelpers::WriteTextToFile(lines.join(QStringLiteral("\r\n")), file, &outcome.error);
    return outcome;
}

} // namespace zd::desk
