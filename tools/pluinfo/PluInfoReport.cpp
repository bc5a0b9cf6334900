/*
 * Turns a PLU filter into a parameterised query and pairs its rows with a banded page layout. The
 * layout and the query meet through column names: every detail field names a column that select()
 * returns, so a name changed on one side must change on the other. select() and params() must stay
 * in step too, because values go to the question marks by position. The constructor builds the row
 * source first and then the report that reads from it.
 */
#include "tools/pluinfo/PluInfoReport.h"

#include "common/LanguageTexts.h"

#include <QStringList>

namespace zd::pluinfo {

namespace {

// The starting point of every control here: field() and rule() call it and then change the kind.
// For a label of the two header bands the name is also the key of its translated text.
BandControl label(const char* name, int left, int top, int width, int height = 255)
{
    BandControl c;
    c.kind = BandControl::Kind::Label;
    c.name = QString::fromLatin1(name);
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

// The fixed top of 30 and label()'s default height of 255 end the field at 285, inside the detail
// band's 300.
BandControl field(const char* name, const char* dataField, int left, int width, Qt::Alignment align = Qt::AlignLeft)
{
    BandControl c = label(name, left, 30, width);
    c.kind = BandControl::Kind::Field;
    c.dataField = QString::fromLatin1(dataField);
    c.alignment = align;
    return c;
}

// Starts at the left edge and is 15 high, so Line3 at 370 ends at 385, inside the page header's
// 400.
BandControl rule(const char* name, int top, int width)
{
    BandControl c = label(name, 0, top, width, 15);
    c.kind = BandControl::Kind::Line;
    return c;
}

// The columns of the list, left to right: header label, field, data, width.
// The widths let the captions, the kind texts and the largest numbers show
// whole; the commodity name takes what is left.
struct Column {
    const char* label;
    const char* field;
    const char* data;
    int width;
    Qt::Alignment align;
};
// The column widths add up to exactly this: 800 + 1450 + 2000 + 1300 + 1000 + 1300 + 1150 = 9000.
// Widening one column means taking the same amount from another, or the last one runs past the
// report's width.
constexpr int kWidth = 9000;
const Column kColumns[] = {
    {"lblPLUNo", "txtPLUNo", "PLU_No", 800, Qt::AlignRight},
    {"lblItemCode", "txtItemCode", "PLU_EANData", 1450, Qt::AlignLeft},
    {"lblCommodity", "txtCommodity", "PLU_Commodity", 2000, Qt::AlignLeft},
    {"lblUnitPrice", "txtUnitPrice", "PLU_UPrice", 1300, Qt::AlignRight},
    {"lblUsedDate", "txtUsedDate", "PLU_UBDate", 1000, Qt::AlignRight},
    {"lblItemWeight", "txtItemWeight", "Stat1_Unit", 1300, Qt::AlignLeft},
    {"lblPLUMG", "txtPLUMG", "PLU_MG", 1150, Qt::AlignRight},
};

// Three gives "?,?,?" with no trailing comma. Zero gives an empty text, which is why condition()
// handles an empty group list itself.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

} // namespace

// For each kind the text holds as many question marks as params() returns values, in the same
// order, so the two switches have to be changed together.
QString PluFilter::condition() const
{
    switch (kind) {
    case Kind::All:
        return {};
    // Both ends belong to the range. Ends in the wrong order, such as 20 to 5, match no PLU.
    case Kind::Range:
        return QStringLiteral("PLU_No>=? and PLU_No<=?");
    case Kind::MainGroups:
        // A department without main groups lists nothing.
        return QStringLiteral("PLU_MG in (%1)").arg(groups.isEmpty() ? QStringLiteral("?") : placeholders(groups.size()));
    case Kind::MainGroup:
        return QStringLiteral("PLU_MG=?");
    case Kind::Marked:
        return QStringLiteral("Print_Status=?");
    }
    return {};
}

QVariantList PluFilter::params() const
{
    switch (kind) {
    case Kind::All:
        return {};
    case Kind::Range:
        return {first, last};
    case Kind::MainGroups: {
        // Supplies the one value for the single question mark that condition() writes for an empty
        // list; without it the counts would differ.
        if (groups.isEmpty())
            return {0};
        QVariantList values;
        for (qint64 g : groups)
            values << g;
        return values;
    }
    case Kind::MainGroup:
        // value(0) gives 0 when the list is empty, so a filter filled in by hand without a group
        // still has a value to bind.
        return {groups.value(0)};
    case Kind::Marked:
        return {3};
    }
    return {};
}

BandLayout PluInfoReport::layout(const LanguageTexts& texts)
{
    const QString report = QString::fromLatin1(kName);
    BandLayout layout;
    layout.reportWidth = kWidth;
    layout.title = QStringLiteral("PLU Information Printer");

    BandSection& header = layout.section(BandSection::Kind::ReportHeader);
    header.name = QStringLiteral("RptHeader");
    header.height = 900;
    // The title box ends at 5400, where the time and date boxes begin; those are 3600 wide and
    // reach the right edge at 9000.
    BandControl title = label("lblRptTital", 0, 60, 5400, 420);
    title.font.pointSize = 14;
    title.font.bold = true;
    header.add(title);
    // Wide enough for a long date such as "Wednesday, 30 September 2026".
    BandControl time = label("lblDisplayTime", 5400, 120, 3600);
    time.caption = QStringLiteral("%T");
    time.alignment = Qt::AlignRight;
    header.add(time);
    BandControl date = label("lblDisplayDate", 5400, 420, 3600);
    date.caption = QStringLiteral("%D");
    date.alignment = Qt::AlignRight;
    header.add(date);

    BandSection& pageHeader = layout.section(BandSection::Kind::PageHeader);
    pageHeader.name = QStringLiteral("PageHeader");
    pageHeader.height = 400;
    pageHeader.add(rule("Line1", 15, kWidth));
    BandSection& detail = layout.section(BandSection::Kind::Detail);
    detail.name = QStringLiteral("RptDetail");
    detail.height = 300;
    // The running left edge takes the values 0, 800, 2250, 4250, 5550, 6550 and 7850. Caption and
    // field use the same edge, width and alignment, so they stay aligned when a column changes.
    int left = 0;
    for (const Column& column : kColumns) {
        BandControl caption = label(column.label, left, 60, column.width);
        caption.font.bold = true;
        caption.alignment = column.align;
        pageHeader.add(caption);
        detail.add(field(column.field, column.data, left, column.width, column.align));
        left += column.width;
    }
    pageHeader.add(rule("Line3", 370, kWidth));

    BandSection& footer = layout.section(BandSection::Kind::PageFooter);
    footer.name = QStringLiteral("PageFooter");
    footer.height = 400;
    footer.add(rule("Line2", 30, kWidth));
    BandControl current = label("lblCurrentPage", 6600, 90, 1000);
    current.alignment = Qt::AlignRight;
    current.caption = QStringLiteral("Page");
    footer.add(current);
    BandControl pageNo = label("Label3", 7650, 90, 600);
    pageNo.caption = QStringLiteral("%p");
    pageNo.alignment = Qt::AlignRight;
    footer.add(pageNo);
    BandControl pages = label("Label7", 8300, 90, 700);
    pages.caption = QStringLiteral("/ %P");
    footer.add(pages);

    layout.section(BandSection::Kind::ReportFooter).name = QStringLiteral("RptFooter");

    // The report and page headers' labels are translated; the footer keeps
    // its design captions.
    for (BandSection::Kind kind : {BandSection::Kind::ReportHeader, BandSection::Kind::PageHeader}) {
        for (BandControl& c : layout.section(kind).controls) {
            // Captions that start with a percent sign are the time and date placeholders and must
            // survive. The other labels have no caption yet and get one by their control name.
            if (c.kind == BandControl::Kind::Label && !c.caption.startsWith(u'%'))
                c.caption = texts.GetLangString(report, c.name);
        }
    }
    return layout;
}

// CR LF is replaced before a lone CR; in the other order each CR LF would leave a line feed behind
// its blank. The two question marks of the kind text stand before those of the filter's condition.
QString PluInfoReport::select(const PluFilter& filter)
{
    // One line per PLU: the commodity text's lines are joined by a blank.
    QString sql = QStringLiteral(
        "select PLU_No,PLU_MG,PLU_ItemCode,PLU_EANData,"
        "replace(replace(PLU_Commodity,char(13)||char(10),' '),char(13),' ') as PLU_Commodity,"
        "PLU_UPrice,PLU_UBDate,"
        "case when Stat1_Unit<>0 then ? else ? end as Stat1_Unit from PLU");
    const QString condition = filter.condition();
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    sql += QStringLiteral(" order by PLU_MG,PLU_No");
    return sql;
}

// The kind texts come first because their question marks do. NonWeightItem leads since it belongs
// to a Stat1_Unit other than 0; a Null Stat1_Unit fails that comparison and gets the WeightItem
// text.
QVariantList PluInfoReport::params(const PluFilter& filter, const LanguageTexts& texts)
{
    const QString form = QString::fromLatin1(kKindForm);
    QVariantList values{texts.GetLangString(form, QStringLiteral("NonWeightItem")),
                        texts.GetLangString(form, QStringLiteral("WeightItem"))};
    values += filter.params();
    return values;
}

// m_rows is declared before m_report, so it exists when the report is built on it and is destroyed
// after it. Swapping the two members would hand the report an empty pointer's target.
PluInfoReport::PluInfoReport(db::Database& mainDb, const LanguageTexts& texts, const PluFilter& filter)
    : m_rows(std::make_unique<BandSqlSource>(mainDb, select(filter), params(filter, texts))),
      m_report(std::make_unique<BandedReport>(layout(texts), *m_rows))
{
}

PluInfoReport::~PluInfoReport() = default;

} // namespace zd::pluinfo
