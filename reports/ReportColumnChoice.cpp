/*
 * Keeps two lists, the fields still available and the report's columns, and moves entries between
 * them. Each list has a selected index that is either valid or -1, and every command restores that
 * rule after it changes a list. Load copies the draft in and Next writes the columns back, so the
 * steps between can be dropped without touching the draft.
 */
#include "reports/ReportColumnChoice.h"

#include "reports/ReportDraft.h"

#include <algorithm>

namespace zd::report {

namespace {
// With limits 8 and 52, a width of 0 becomes 8 and one of 60 becomes 52.
int clampedWidth(int width)
{
    return std::clamp(width, ReportDraft::kMinWidth, ReportDraft::kMaxWidth);
}
} // namespace

QStringList ReportColumnChoice::widthEntries()
{
    QStringList out;
    for (int w = ReportDraft::kMinWidth; w <= ReportDraft::kMaxWidth; ++w)
        out << QStringLiteral("%1%").arg(w);
    return out;
}

void ReportColumnChoice::Load(const ReportDraft& draft, const CaptionOf& captionOf)
{
    m_captionOf = captionOf;
    m_available.clear();
    m_columns.clear();
    for (int i = 0; i < draft.SelectedFieldArray.size(); ++i) {
        const QString& name = draft.SelectedFieldArray[i];
        m_columns.push_back({captionOf(name), name, draft.AliasArray.value(i), clampedWidth(draft.widthAt(i))});
    }
    // The columns come from SelectedFieldArray but this test reads the text SelectedFields, so the
    // two must name the same fields when Load is called.
    const QStringList selected = ReportDraft::splitList(draft.SelectedFields);
    for (const QString& name : draft.TypeFieldArray) {
        if (!selected.contains(name))
            m_available.push_back({captionOf(name), name});
    }
    m_availableIndex = m_available.empty() ? -1 : 0;
    m_columnIndex = m_columns.empty() ? -1 : 0;
}

void ReportColumnChoice::selectAvailable(int index)
{
    m_availableIndex = index >= 0 && index < static_cast<int>(m_available.size()) ? index : -1;
}

void ReportColumnChoice::selectColumn(int index)
{
    m_columnIndex = index >= 0 && index < static_cast<int>(m_columns.size()) ? index : -1;
}

ReportColumnChoice::AddResult ReportColumnChoice::Add()
{
    // A full list is reported first, even when no field is selected.
    if (static_cast<int>(m_columns.size()) >= kMaxColumns)
        return AddResult::Full;
    if (m_availableIndex < 0)
        return AddResult::NothingSelected;
    // A copy is needed, because the erase below would leave a reference pointing at another field.
    const Field field = m_available[m_availableIndex];
    m_columns.push_back({field.caption, field.name, field.caption, ReportDraft::kNewColumnWidth});
    m_columnIndex = static_cast<int>(m_columns.size()) - 1;
    m_available.erase(m_available.begin() + m_availableIndex);
    // The index stays where it was and so lands on the next field, which lets repeated Adds walk
    // down the list. After the last of three fields, index 2 becomes 1.
    if (m_available.empty())
        m_availableIndex = -1;
    else
        m_availableIndex = std::min(m_availableIndex, static_cast<int>(m_available.size()) - 1);
    return AddResult::Added;
}

void ReportColumnChoice::Remove()
{
    if (m_columnIndex < 0)
        return;
    const Column column = m_columns[m_columnIndex];
    // The field goes to the end of the available list, not to its old place. Its heading and width
    // are dropped, so adding it again starts from the caption and the default width.
    m_available.push_back({column.caption, column.name});
    m_availableIndex = static_cast<int>(m_available.size()) - 1;
    m_columns.erase(m_columns.begin() + m_columnIndex);
    if (m_columns.empty())
        m_columnIndex = -1;
    else
        m_columnIndex = std::min(m_columnIndex, static_cast<int>(m_columns.size()) - 1);
}

void ReportColumnChoice::RemoveAll()
{
    while (!m_columns.empty()) {
        // Remove acts on the selected column, so the first is selected each time; the fields then
        // arrive in column order.
        m_columnIndex = 0;
        Remove();
    }
}

void ReportColumnChoice::MoveUp()
{
    if (!canMoveUp())
        return;
    std::swap(m_columns[m_columnIndex], m_columns[m_columnIndex - 1]);
    --m_columnIndex;
}

void ReportColumnChoice::MoveDown()
{
    if (!canMoveDown())
        return;
    std::swap(m_columns[m_columnIndex], m_columns[m_columnIndex + 1]);
    ++m_columnIndex;
}

bool ReportColumnChoice::Set(const QString& typedHeading, int width)
{
    // The heading is cut to 28 characters before it is normalised. Commas have to go because Next
    // joins the headings with them.
    const QString heading = ReportDraft::NormalisedHeading(typedHeading.left(kMaxHeading));
    if (m_columnIndex < 0 || heading.isEmpty())
        return false;
    m_columns[m_columnIndex].heading = heading;
    m_columns[m_columnIndex].width = clampedWidth(width);
    return true;
}

bool ReportColumnChoice::Next(ReportDraft& draft) const
{
    if (m_columns.empty())
        return false;
    QStringList names;
    QStringList headings;
    QStringList widths;
    for (const Column& c : m_columns) {
        names << c.name;
        headings << c.heading;
        widths << QString::number(c.width);
    }
    // Columns left over count as 0, which the width rule raises to the minimum.
    while (widths.size() < kMaxColumns)
        widths << QStringLiteral("0");
    draft.SelectedFields = names.join(u',');
    draft.SelectedFieldsAlias = headings.join(u',');
    draft.SelectedFieldArray = names;
    draft.AliasArray = headings;
    // Text and array forms are both written so that they agree. The widths are set as text only,
    // such as "14,20,30,0,0,0,0", so ProcSelectedFieldsWidth must run after this line.
    draft.SelectedFieldsWidth = widths.join(u',');
    draft.ProcSelectedFieldsWidth();
    return true;
}

} // namespace zd::report
