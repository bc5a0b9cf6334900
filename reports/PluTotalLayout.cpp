/*
 * Builds the seven-column report layout, fills it from a draft and breaks headings that are too
 * wide. rptPLUTotal must come first, because LayOutColumns finds the controls by their position in
 * each section. WrapHeadings must come last, because it measures the captions, edges and
 * visibility that LayOutColumns set. The last two may run again on the same layout for another
 * report, since they overwrite what the earlier one left in the columns and heights.
 */
#include "reports/PluTotalLayout.h"

#include "common/BandedReport.h"
#include "common/TextNumbers.h"
#include "reports/ReportDraft.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace zd::report {

using K = BandSection::Kind;

namespace {

constexpr int kHeadingHeight = 300;
constexpr int kPageHeaderHeight = 405;

// The text in lines no wider than room: broken at blanks, and a word wider
// than room at its characters.
QStringList BrokenLines(const QString& text, const QFontMetricsF& metrics, double room)
{
    QStringList lines;
    QString line;
    const auto fits = [&](const QString& t) { return metrics.horizontalAdvance(t) <= room; };
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // Words are packed greedily. With room for five equal characters, "AB CD EFGHIJK" gives
        // "AB CD", "EFGHI" and "JK", and a following word may still join "JK". Runs of blanks
        // shrink to one.
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line.clear();
        for (const QChar c : word) {
            // The test for an empty line puts at least one character on each line, even when room
            // is smaller than a character or negative.
            if (!line.isEmpty() && !fits(line + c)) {
                lines << line;
                line.clear();
            }
            line += c;
        }
    }
    // Empty text still gives one empty line. WrapHeadings depends on this: there an empty list
    // means a control that was skipped.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

} // namespace

BandLayout PluTotalLayout::rptPLUTotal()
{
    BandLayout l;
    l.reportWidth = 9000;
    l.section(K::ReportHeader).name = QStringLiteral("SecReportHeader");
    l.section(K::ReportHeader).height = 750;
    l.section(K::PageHeader).name = QStringLiteral("SecPageHeader");
    l.section(K::PageHeader).height = kPageHeaderHeight;
    l.section(K::Detail).name = QStringLiteral("SecDetail");
    l.section(K::Detail).height = 300;
    l.section(K::PageFooter).name = QStringLiteral("SecPageFooter");
    l.section(K::PageFooter).height = 240;
    l.section(K::ReportFooter).name = QStringLiteral("SecReportFooter");
    l.section(K::ReportFooter).height = 360;

    BandControl title;
    title.name = QStringLiteral("Label9");
    title.width = 9000;
    title.height = 570;
    title.font.pointSize = 24;
    title.alignment = Qt::AlignHCenter;
    l.section(K::ReportHeader).add(title);

    // The k-th heading and the k-th value form one column, and LayOutColumns addresses both with
    // the same number. Neither gets a left edge or a width here.
    for (int k = 1; k <= kColumns; ++k) {
        BandControl heading;
        heading.name = QStringLiteral("Label%1").arg(k);
        heading.height = kHeadingHeight;
        heading.font.pointSize = 9.75;
        heading.alignment = Qt::AlignRight;
        l.section(K::PageHeader).add(heading);
        BandControl value;
        value.kind = BandControl::Kind::Field;
        value.name = QStringLiteral("Text%1").arg(k);
        value.height = 300;
        value.alignment = Qt::AlignRight;
        l.section(K::Detail).add(value);
    }

    BandControl date;
    date.name = QStringLiteral("Label10");
    date.caption = QStringLiteral("%D");
    date.left = 567;
    date.width = 1440;
    date.height = 240;
    l.section(K::PageFooter).add(date);
    BandControl page;
    page.name = QStringLiteral("Label11");
    page.caption = QStringLiteral("Page %p");
    page.left = 6236;
    page.width = 2268;
    page.height = 240;
    page.alignment = Qt::AlignRight;
    l.section(K::PageFooter).add(page);
    return l;
}

void PluTotalLayout::LayOutColumns(BandLayout& layout, const ReportDraft& draft, const QString& pageLabel)
{
    layout.title = draft.ReportName;
    layout.section(K::ReportHeader).control(1)->caption = draft.ReportName;
    // Control numbers start at 1 and follow the order of the add calls, so 2 is the page number
    // and 1 the date.
    layout.section(K::PageFooter).control(2)->caption = pageLabel;
    BandSection& headings = layout.section(K::PageHeader);
    BandSection& values = layout.section(K::Detail);

    // i walks the draft's fields and n the prepared columns. An empty field name advances only i,
    // so width and alias still belong to their field and no gap appears on the page.
    int n = 1;
    double left = 0;
    for (int i = 0; i < draft.SelectedFieldArray.size() && n <= kColumns; ++i) {
        const QString& field = draft.SelectedFieldArray[i];
        if (field.isEmpty())
            continue;
        const double w = TextNumbers::leadingNumber(draft.WidthArray.value(i));
        BandControl* value = values.control(n);
        BandControl* heading = headings.control(n);
        // Widths of 14 and 20 percent put column 1 at 0 with width 1680, column 2 at 1470 with
        // width 2400, and column 3 at 3570.
        value->left = heading->left = static_cast<int>(left);
        value->width = heading->width = static_cast<int>(std::lround(w * kWidthPerPercent));
        value->dataField = field;
        value->alignment = heading->alignment = Qt::AlignRight;
        value->visible = heading->visible = true;
        heading->caption = draft.AliasArray.value(i);
        ++n;
        // Rounding at each step keeps left a whole number, so the cast to int above drops nothing:
        // 8.33 percent steps 874.65 twips, which becomes 875.
        left = std::round(left + w * kStepPerPercent);
    }
    const QString first = draft.SelectedFieldArray.value(0);
    // Hiding the rest matters when the layout is used again: after a report of seven columns, one
    // of three must not show four old ones.
    for (; n <= kColumns; ++n) {
        values.control(n)->dataField = first;
        values.control(n)->visible = false;
        headings.control(n)->caption = first;
        headings.control(n)->visible = false;
    }
}

void PluTotalLayout::WrapHeadings(BandLayout& layout, int rightEdge)
{
    const int padding = layout.textPadding;
    BandSection& headings = layout.section(K::PageHeader);
    // The heights are set back first, because an earlier report may have left them grown and the
    // early return below changes nothing more.
    headings.height = kPageHeaderHeight;
    // The limits are indexed like headings.controls, one for each control, and depend on the left
    // edges already set.
    const std::vector<int> limits = BandedReport::textLimits(headings, rightEdge);
    std::vector<QStringList> broken(headings.controls.size());
    qsizetype most = 1;
    double lineSpacing = 0;
    for (size_t i = 0; i < headings.controls.size(); ++i) {
        BandControl& c = headings.controls[i];
        c.height = kHeadingHeight;
        if (!c.visible || c.kind != BandControl::Kind::Label)
            continue;
        const QFontMetricsF metrics(BandedReport::fontOf(c.font));
        // The text may use the column only up to its limit. A column from 0 to 1680 with limit
        // 1470 and padding 30 has room for 1410 twips.
        const double room = std::min(c.left + c.width, limits[i]) - c.left - 2.0 * padding;
        broken[i] = BrokenLines(c.caption, metrics, room);
        most = std::max(most, broken[i].size());
        lineSpacing = std::max(lineSpacing, metrics.lineSpacing());
    }
    if (most == 1)
        return;
    // The lines of every heading end on one baseline, above the values.
    const int height = std::max(kHeadingHeight, static_cast<int>(std::ceil(static_cast<double>(most) * lineSpacing)));
    for (size_t i = 0; i < headings.controls.size(); ++i) {
        BandControl& c = headings.controls[i];
        if (broken[i].isEmpty())
            continue;
        // Blank lines go on top, so shorter headings sink to the bottom: if the most is three
        // lines, a heading of one line gets two newlines before it.
        c.caption = QString(most - broken[i].size(), u'\n') + broken[i].join(u'\n');
        c.height = height;
    }
    // The 105 twips between heading and band edge are kept: a heading height of 480 makes the band
    // 585 high.
    headings.height = height + (kPageHeaderHeight - kHeadingHeight);
}

} // namespace zd::report
