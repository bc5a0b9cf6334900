#include "reports/PluTotalLayout.h"

#include "common/TextNumbers.h"
#include "reports/ReportDraft.h"

#include <cmath>

namespace zd::report {

using K = BandSection::Kind;

BandLayout PluTotalLayout::rptPLUTotal()
{
    BandLayout l;
    l.reportWidth = 9000;
    l.section(K::ReportHeader).name = QStringLiteral("SecReportHeader");
    l.section(K::ReportHeader).height = 750;
    l.section(K::PageHeader).name = QStringLiteral("SecPageHeader");
    l.section(K::PageHeader).height = 405;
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

    for (int k = 1; k <= kColumns; ++k) {
        BandControl heading;
        heading.name = QStringLiteral("Label%1").arg(k);
        heading.height = 300;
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
    layout.section(K::PageFooter).control(2)->caption = pageLabel;
    BandSection& headings = layout.section(K::PageHeader);
    BandSection& values = layout.section(K::Detail);

    int n = 1;
    double left = 0;
    for (int i = 0; i < draft.SelectedFieldArray.size() && n <= kColumns; ++i) {
        const QString& field = draft.SelectedFieldArray[i];
        if (field.isEmpty())
            continue;
        const double w = TextNumbers::leadingNumber(draft.WidthArray.value(i));
        BandControl* value = values.control(n);
        BandControl* heading = headings.control(n);
        value->left = heading->left = static_cast<int>(left);
        value->width = heading->width = static_cast<int>(std::lround(w * kWidthPerPercent));
        value->dataField = field;
        value->alignment = heading->alignment = Qt::AlignRight;
        value->visible = heading->visible = true;
        heading->caption = draft.AliasArray.value(i);
        ++n;
        left = std::round(left + w * kStepPerPercent);
    }
    const QString first = draft.SelectedFieldArray.value(0);
    for (; n <= kColumns; ++n) {
        values.control(n)->dataField = first;
        values.control(n)->visible = false;
        headings.control(n)->caption = first;
        headings.control(n)->visible = false;
    }
}

} // namespace zd::report
