/*
 * Converts one host line at a time: the converter makes a row from it, the row check goes over
 * that row, and the notes gathered meanwhile leave with the result. Loading scripts can leave
 * notes too, so takeNotes() has to be called before the first convert(), or they would go out with
 * the first line.
 */
#include "conversion/morph/HostLineConversion.h"

#include "exchange/records/PluRecordLayout.h"

#include <utility>

namespace zd::morph {

// The check points into m_pluRecord, so that member must stay declared before m_check. The
// callbacks capture this, which is why the object cannot be copied.
HostLineConversion::HostLineConversion(const FieldLayout& layout, const BarInfoTable& barcodes, RowOptions options,
                                       HostPluFile::Options read, PluColumns columns,
                                       std::unique_ptr<records::PluRecordLayout> pluRecord, const Scripts& scripts)
    : m_layout(layout), m_barcodes(barcodes), m_read(std::move(read)), m_pluRecord(std::move(pluRecord)),
      m_check(std::move(columns), m_pluRecord && m_pluRecord->loaded() ? &m_pluRecord->check() : nullptr)
{
    PluRowConverter::ScriptHook script;
    if (scripts) {
        script = scripts(m_layout, &m_scriptFailures,
                         [this](const QString& line) { m_notes.push_back({false, QString(), line}); });
    }
    m_converter.emplace(m_layout, m_barcodes, std::move(options), std::move(script),
                        [this](const QString& source, const QString& description) {
                            m_notes.push_back({true, source, description});
                        });
}

HostLineConversion::~HostLineConversion() = default;

std::vector<ConversionNote> HostLineConversion::takeNotes()
{
    return std::exchange(m_notes, {});
}

ConvertedLine HostLineConversion::convert(const HostLine& line)
{
    ConvertedLine out;
    out.number = line.number;
    out.fileLine = line.fileLine;
    // The counter runs on over all lines, so each line reports the difference: 3 before and 5
    // after gives 2.
    const int failedBefore = m_scriptFailures;
    // Only line.text is read, so delimited lines must come from a read with cellsLater set.
    PluRow row = m_read.delimited ? m_converter->convertCells(HostPluFile::cells(line.text, m_read))
                                  : m_converter->convertLine(line.text);
    out.row = m_check.check(m_layout, std::move(row));
    out.notes = takeNotes();
    out.scriptFailures = m_scriptFailures - failedBefore;
    return out;
}

} // namespace zd::morph
