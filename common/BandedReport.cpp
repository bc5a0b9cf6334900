/*
 * Splits a report's rows into pages and draws them in twips, for a preview, a PDF file or a
 * printer. paginate binds fields to columns, counts the rows and works out the page figures, text
 * limits and fonts that the drawing methods rely on; m_paginated tells whether these hold.
 * paintPage then fetches the rows of one page and hands its sections to drawSection and drawText.
 * writePdf and print share drawPages, which turns the device's pages. A method that returns false
 * leaves the reason in m_error.
 */
#include "common/BandedReport.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace zd {

using Kind = BandSection::Kind;

// A control's font with the metrics made from it. The metrics do not follow later changes to the
// font, so the two are built together.
struct BandedReport::Look {
    QFont font;
    QFontMetricsF metrics;
    explicit Look(const QFont& f) : font(f), metrics(f) {}
};

namespace {
constexpr double kTwipsPerInch = 1440.0;

// paginate and paintPage both ask this, so a section that is not drawn takes no room in the page
// count either.
bool shown(const BandSection& s)
{
    return s.visible && s.height > 0;
}
} // namespace

BandedReport::BandedReport(BandLayout layout, BandDataSource& data, QDateTime printed)
    : m_layout(std::move(layout)), m_data(data), m_printed(std::move(printed))
{
    // Formatted once, so the pages of one report agree on date and time however long the output
    // takes.
    const QLocale system = QLocale::system();
    m_longDate = system.toString(m_printed.date(), QLocale::LongFormat);
    m_longTime = system.toString(m_printed.time(), QLocale::LongFormat);
}

BandedReport::~BandedReport() = default;

void BandedReport::setPageSetup(const BandPageSetup& setup)
{
    m_setup = setup;
    // The page figures depend on the paper. Until paginate runs again, page() gives an empty page;
    // paintPage and writePdf run it themselves.
    m_paginated = false;
}

BandPageSetup BandedReport::pageSetupOf(const QPrinter& printer, const BandPageSetup& margins)
{
    BandPageSetup setup = margins;
    const QRectF paper = printer.pageLayout().fullRectPoints();
    // A point is 20 twips: A4 at 595 x 842 whole points becomes 11900 x 16840. Only the margins of
    // the given setup survive.
    setup.paperWidth = qRound(paper.width() * 20);
    setup.paperHeight = qRound(paper.height() * 20);
    return setup;
}

// A size of 8.25 points becomes 165 pixels. The lower bound of 1 is there because QFont rejects a
// pixel size of 0 or less.
QFont BandedReport::fontOf(const BandFont& font)
{
    QFont f(font.family);
    // The painter's units are twips, 20 to the point.
    f.setPixelSize(std::max(1, qRound(font.pointSize * 20)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    // Widths measured once hold on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Finds how far to the right each control's text may run: up to the nearest visible label or field
// that starts further right at the same height, else to the right edge. With lefts 0, 1000 and
// 2500 in one line and a right edge of 9000 the limits are 1000, 2500 and 9000.
std::vector<int> BandedReport::textLimits(const BandSection& section, int rightEdge)
{
    std::vector<int> limits;
    limits.reserve(section.controls.size());
    for (const BandControl& c : section.controls) {
        int limit = rightEdge;
        for (const BandControl& other : section.controls) {
            if (&other == &c || !other.visible || other.kind == BandControl::Kind::Line)
                continue;
            // Boxes that merely touch do not count: one from 0 to 240 and one starting at 240
            // share no height.
            const bool sharesHeight = other.top < c.top + c.height && c.top < other.top + other.height;
            if (sharesHeight && other.left > c.left && other.left < limit)
                limit = other.left;
        }
        limits.push_back(std::max(limit, c.left));
    }
    return limits;
}

bool BandedReport::resolveFields()
{
    const QStringList fields = m_data.fieldNames();
    // An empty list alone is no failure; it takes an error text as well.
    if (fields.isEmpty() && !m_data.lastError().isEmpty()) {
        m_error = m_data.lastError();
        return false;
    }
    m_fieldColumn.clear();
    for (const BandControl& c : m_layout.section(Kind::Detail).controls) {
        int column = -1;
        if (c.kind == BandControl::Kind::Field) {
            for (int i = 0; i < fields.size(); ++i) {
                if (fields[i].compare(c.dataField, Qt::CaseInsensitive) == 0) {
                    column = i;
                    break;
                }
            }
            // A hidden field may name an unknown column, since it is not drawn.
            if (column < 0 && c.visible) {
                m_error = QStringLiteral("The field %1 of the control %2 is not in the report's data.")
                              .arg(c.dataField, c.name);
                return false;
            }
        }
        // Labels and lines get -1 too, which keeps this list in step with the detail controls;
        // drawSection uses one index for both.
        m_fieldColumn.push_back(column);
    }
    return true;
}

bool BandedReport::paginate()
{
    // Stays false until the end, so a failure on the way leaves no half-made figures in use. Page
    // 0 does not exist, which marks the row cache as empty.
    m_paginated = false;
    m_cachedPage = 0;
    m_cachedRows.clear();
    m_error.clear();
    if (!resolveFields())
        return false;
    m_rows = m_data.rowCount();
    if (m_rows < 0) {
        m_error = m_data.lastError();
        return false;
    }

    const auto height = [&](Kind k) {
        const BandSection& s = m_layout.section(k);
        return shown(s) ? s.height : 0;
    };
    const int detail = height(Kind::Detail);
    const int body = m_setup.printableHeight() - height(Kind::PageHeader) - height(Kind::PageFooter);
    const int firstBody = body - height(Kind::ReportHeader);
    // The second test makes sure that a report footer moved to a page of its own fits there
    // between page header and page footer.
    if (firstBody < 0 || body < height(Kind::ReportFooter)) {
        m_error = QStringLiteral("The report's sections do not fit on the page.");
        return false;
    }
    if (m_rows > 0 && detail <= 0) {
        m_error = QStringLiteral("The report's detail section has no height.");
        return false;
    }
    if (m_rows > 0 && body < detail) {
        m_error = QStringLiteral("A row of the report does not fit on the page.");
        return false;
    }

    // With body 13000, firstBody 12000, rows 300 high and 100 rows, page 1 takes 40 and later
    // pages 43. A tall report header may leave page 1 without rows.
    m_firstPageRows = detail > 0 ? std::min(m_rows, firstBody / detail) : 0;
    m_perPage = detail > 0 ? body / detail : 0;
    const int rest = m_rows - m_firstPageRows;
    // Rounds up: 60 remaining rows at 43 a page need (60 + 42) / 43 = 2 more pages, 3 in all. The
    // divisor is not 0 here, as rows can only remain after the check that one fits the body.
    m_pageCount = 1 + (rest > 0 ? (rest + m_perPage - 1) / m_perPage : 0);
    // The report footer follows the last row where there is room for it.
    const int rowsOnLast = m_pageCount == 1 ? m_firstPageRows : rest - (m_pageCount - 2) * m_perPage;
    // In that example the last page holds 60 - 43 = 17 rows and has 13000 - 5100 = 7900 twips
    // left; a higher report footer takes a fourth page.
    const int roomOnLast = (m_pageCount == 1 ? firstBody : body) - rowsOnLast * detail;
    m_footerOnOwnPage = height(Kind::ReportFooter) > roomOnLast;
    if (m_footerOnOwnPage)
        ++m_pageCount;

    m_limits.clear();
    m_looks.clear();
    const int rightEdge = std::max(m_layout.reportWidth, m_setup.printableWidth());
    for (const BandSection& s : m_layout.sections()) {
        // Limits and looks are stored in section order, since they are later looked up by the
        // section's kind.
        m_limits.push_back(textLimits(s, rightEdge));
        std::vector<Look> looks;
        looks.reserve(s.controls.size());
        for (const BandControl& c : s.controls)
            looks.emplace_back(fontOf(c.font));
        m_looks.push_back(std::move(looks));
    }
    m_paginated = true;
    return true;
}

BandPage BandedReport::page(int number) const
{
    BandPage p;
    if (!m_paginated || number < 1 || number > m_pageCount)
        return p;
    p.number = number;
    p.reportHeader = number == 1;
    // This page carries no rows, so firstRow points just past the last one.
    if (m_footerOnOwnPage && number == m_pageCount) {
        p.firstRow = m_rows;
        p.reportFooter = true;
        return p;
    }
    if (number == 1) {
        p.firstRow = 0;
        p.rowCount = m_firstPageRows;
    } else {
        // With 40 rows on page 1 and 43 on later ones, page 3 starts at row 40 + 43 = 83, and of
        // 100 rows it takes the last 17.
        p.firstRow = m_firstPageRows + (number - 2) * m_perPage;
        p.rowCount = std::min(m_perPage, m_rows - p.firstRow);
    }
    p.reportFooter = number == m_pageCount;
    return p;
}

// Goes through the caption once, so inserted text is not expanded again and "%%p" gives "%p". A
// percent sign at the very end stays as it is.
QString BandedReport::expand(const QString& caption, int pageNumber) const
{
    if (!caption.contains(u'%'))
        return caption;
    QString out;
    out.reserve(caption.size() + 16);
    for (int i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c != u'%' || i + 1 >= caption.size()) {
            out += c;
            continue;
        }
        switch (caption[i + 1].unicode()) {
        case u'D': out += m_longDate; break;
        case u'T': out += m_longTime; break;
        case u'p': out += QString::number(pageNumber); break;
        case u'P': out += QString::number(m_pageCount); break;
        case u'%': out += u'%'; break;
        default:
            // An unknown code keeps its percent sign. The continue skips the ++i below, so the
            // next character is handled by itself and "5%x" stays "5%x".
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}

// Keeps the rows of the last page read, so that repainting it does not go back to the data source.
// Changed data shows on that page only after paginate has emptied the cache.
bool BandedReport::pageRows(int number, std::vector<QStringList>& rows)
{
    if (number == m_cachedPage) {
        rows = m_cachedRows;
        return true;
    }
    const BandPage p = page(number);
    if (!m_data.readRows(p.firstRow, p.rowCount, rows)) {
        m_error = m_data.lastError();
        return false;
    }
    m_cachedPage = number;
    m_cachedRows = rows;
    return true;
}

bool BandedReport::paintPage(QPainter& painter, int number)
{
    if (!m_paginated && !paginate())
        return false;
    if (number < 1 || number > m_pageCount) {
        m_error = QStringLiteral("The report has no page %1.").arg(number);
        return false;
    }
    std::vector<QStringList> rows;
    if (!pageRows(number, rows))
        return false;
    const BandPage p = page(number);
    // The painter may be another one than last time, and paginate may have replaced the looks, so
    // the remembered pointer must not be compared.
    m_currentLook = nullptr;
    const int x = m_setup.leftMargin;
    int y = m_setup.topMargin;
    // Draws a section at y and moves y below it; the calls that follow rely on this order to stack
    // the sections.
    const auto draw = [&](Kind kind, const QStringList* row) {
        const BandSection& s = m_layout.section(kind);
        if (!shown(s))
            return;
        drawSection(painter, s, m_limits[static_cast<int>(kind)], x, y, row, number);
        y += s.height;
    };
    if (p.reportHeader)
        draw(Kind::ReportHeader, nullptr);
    draw(Kind::PageHeader, nullptr);
    for (const QStringList& row : rows)
        draw(Kind::Detail, &row);
    if (p.reportFooter)
        draw(Kind::ReportFooter, nullptr);
    const BandSection& footer = m_layout.section(Kind::PageFooter);
    if (shown(footer)) {
        // The page footer sits on the bottom margin however few rows the page has.
        y = m_setup.paperHeight - m_setup.bottomMargin - footer.height;
        draw(Kind::PageFooter, nullptr);
    }
    return true;
}

bool BandedReport::paintPage(QPainter& painter, int number, double dotsPerInch)
{
    // Without save and restore the scale would multiply from page to page. At 600 dots per inch it
    // is 600 / 1440, so 1440 twips cover 600 dots.
    painter.save();
    painter.scale(dotsPerInch / kTwipsPerInch, dotsPerInch / kTwipsPerInch);
    const bool ok = paintPage(painter, number);
    painter.restore();
    return ok;
}

void BandedReport::drawSection(QPainter& painter, const BandSection& section, const std::vector<int>& limits, int x,
                               int y, const QStringList* row, int pageNumber)
{
    const std::vector<Look>& looks = m_looks[static_cast<int>(section.kind)];
    for (std::size_t i = 0; i < section.controls.size(); ++i) {
        const BandControl& c = section.controls[i];
        if (!c.visible)
            continue;
        switch (c.kind) {
        case BandControl::Kind::Line:
            // Width and height are the offsets to the line's other end; a height of 0 gives a
            // level line.
            painter.drawLine(QPointF(x + c.left, y + c.top), QPointF(x + c.left + c.width, y + c.top + c.height));
            break;
        case BandControl::Kind::Label:
            drawText(painter, c, looks[i], limits[i], x, y, expand(c.caption, pageNumber));
            break;
        case BandControl::Kind::Field: {
            // m_fieldColumn describes the detail controls only, so a field in another section
            // draws nothing.
            const int column = section.kind == Kind::Detail && i < m_fieldColumn.size() ? m_fieldColumn[i] : -1;
            if (row && column >= 0 && column < row->size())
                drawText(painter, c, looks[i], limits[i], x, y, row->at(column));
            break;
        }
        }
    }
}

void BandedReport::drawText(QPainter& painter, const BandControl& c, const Look& look, int limit, int x, int y,
                            const QString& text)
{
    if (text.isEmpty())
        return;
    // Looks are compared by address, which spares setFont when neighbouring texts belong to the
    // same control.
    if (m_currentLook != &look) {
        painter.setFont(look.font);
        m_currentLook = &look;
    }
    // A text with line breaks shows the lines that fit the control's height.
    QStringList lines;
    if (text.contains(u'\r') || text.contains(u'\n')) {
        QString normal = text;
        // The pair "\r\n" goes first; otherwise it would count as two breaks and leave an empty
        // line.
        normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        lines = normal.split(u'\n');
        // At least one line is kept even in a control lower than its font. A height of 500 with a
        // line spacing of 190 keeps 2.
        const int fit = std::max(1, static_cast<int>(c.height / look.metrics.lineSpacing()));
        while (lines.size() > fit)
            lines.removeLast();
    } else {
        lines << text;
    }
    const double pad = m_layout.textPadding;
    const double boxLeft = c.left + pad;
    // Alignment uses the control's own box, overflow the wider room up to the limit. With left
    // 1000, width 1500, limit 4000 and padding 30 the box runs from 1030 to 2470 and the room is
    // 2940. A right-aligned text 1200 wide starts at 1270, one 2000 wide starts at 1030 and runs
    // on past the box, and one 3000 wide is cut at 3970.
    const double boxRight = std::min(c.left + c.width, limit) - pad;
    const double room = limit - pad - boxLeft;
    // drawText at a point takes the baseline, so the ascent is added to the top.
    double baseline = y + c.top + look.metrics.ascent();
    for (const QString& line : lines) {
        const double width = look.metrics.horizontalAdvance(line);
        double left = boxLeft;
        if (width <= boxRight - boxLeft) {
            if (c.alignment & Qt::AlignRight)
                left = boxRight - width;
            else if (c.alignment & Qt::AlignHCenter)
                left = boxLeft + (boxRight - boxLeft - width) / 2;
        }
        if (width <= room) {
            painter.drawText(QPointF(x + left, baseline), line);
        } else {
            painter.save();
            // Intersecting respects a clip the caller has set, and the maximum keeps the width
            // from going negative when the padding exceeds the space.
            painter.setClipRect(QRectF(x + boxLeft, y + c.top, std::max(0.0, room), c.height), Qt::IntersectClip);
            painter.drawText(QPointF(x + left, baseline), line);
            painter.restore();
            // Makes the next text set its font again after the painter's state was restored.
            m_currentLook = nullptr;
        }
        baseline += look.metrics.lineSpacing();
    }
}

bool BandedReport::drawPages(QPainter& painter, int first, int last, double dotsPerInch, const Progress& progress)
{
    for (int n = first; n <= last; ++n) {
        // Progress hears of the pages already done before each new one, and a false answer stops
        // there. The answer to the closing call is ignored.
        if (progress && !progress(n - first, last - first + 1)) {
            m_error = QStringLiteral("The output was stopped.");
            return false;
        }
        // Beginning the painter has already opened the first page. The cast below needs a paged
        // device, which both callers provide.
        if (n > first) {
            // Printers and PDF writers alike turn their pages here.
            if (!static_cast<QPagedPaintDevice*>(painter.device())->newPage()) {
                m_error = QStringLiteral("A new page cannot be started.");
                return false;
            }
        }
        if (!paintPage(painter, n, dotsPerInch))
            return false;
    }
    if (progress)
        progress(last - first + 1, last - first + 1);
    return true;
}

bool BandedReport::writePdf(const QString& path, const Progress& progress)
{
    if (!m_paginated && !paginate())
        return false;
    // QSaveFile writes beside the target and replaces it only on commit, so a failed or stopped
    // run leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    bool ok = false;
    {
        // Painter and writer live in an inner block because both must be finished with the file
        // before it is committed or cancelled.
        QPdfWriter writer(&file);
        writer.setTitle(m_layout.title);
        writer.setCreator(QStringLiteral("Zoltdesk"));
        writer.setPageSize(
            QPageSize(QSizeF(m_setup.paperWidth / 20.0, m_setup.paperHeight / 20.0), QPageSize::Point));
        // The margins are part of the positions paintPage uses; margins set here as well would
        // shift the page twice.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer)) {
            m_error = QStringLiteral("The file %1 cannot be written.").arg(path);
        } else {
            ok = drawPages(painter, 1, m_pageCount, writer.resolution(), progress);
            painter.end();
        }
    }
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error = QStringLiteral("The file %1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool BandedReport::print(QPrinter& printer, const Progress& progress)
{
    // Puts the origin at the corner of the paper, from which the margins are measured.
    printer.setFullPage(true);
    printer.setDocName(m_layout.title);
    // The printer's paper may differ from the one set before, so the pages are counted afresh, and
    // this setup stays in force after printing.
    setPageSetup(pageSetupOf(printer, m_setup));
    if (!paginate())
        return false;
    int first = 1;
    int last = m_pageCount;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        // Of 10 pages, a range from 8 to 20 prints 8 to 10, while one from 12 is refused. An end
        // of 0 means up to the last page.
        last = std::min(m_pageCount, printer.toPage() > 0 ? printer.toPage() : m_pageCount);
        if (first > last) {
            m_error = QStringLiteral("The report has no pages from %1 to %2.").arg(printer.fromPage()).arg(printer.toPage());
            return false;
        }
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_error = QStringLiteral("The printer %1 cannot be started.").arg(printer.printerName());
        return false;
    }
    const bool ok = drawPages(painter, first, last, printer.resolution(), progress);
    // The job is aborted before the painter ends, since ending would complete it.
    if (!ok)
        printer.abort();
    painter.end();
    return ok;
}

} // namespace zd
