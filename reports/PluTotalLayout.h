#pragma once
// rptPLUTotal, the one layout every report of the report program is shown
// in: a title, seven prepared columns of headings and values, and a page
// footer with the print date and the page number. Positions and sizes in
// twips; the report is 9000 wide.
//
// A column of width w percent is w * 120 twips wide and moves the next
// column's left edge by w * 105 twips, so neighbours overlap by 15 twips per
// percent; the renderer stops each column's text at the next one's left edge.
#include "common/BandLayout.h"

#include <QString>

namespace zd::report {

class ReportDraft;

class PluTotalLayout {
public:
    static constexpr int kColumns = 7;
    static constexpr int kWidthPerPercent = 120;
    static constexpr int kStepPerPercent = 105;

    // The layout as designed: every column visible, nothing bound yet.
    static BandLayout rptPLUTotal();

    // Lays the draft's columns out: title, page label, then for each
    // selected field a heading and a value of its width, right-aligned;
    // the columns left over are bound to the first field and hidden.
    static void LayOutColumns(BandLayout& layout, const ReportDraft& draft, const QString& pageLabel);

    // A heading wider than its column (less the layout's padding at either
    // side; the last one reaches at most to rightEdge, the page's) is broken
    // into lines, at blanks where it can be; the headings then end on one
    // line and the page header grows to hold the most lines, so that every
    // heading shows whole. Headings that fit stay one line high.
    static void WrapHeadings(BandLayout& layout, int rightEdge);
};

} // namespace zd::report
