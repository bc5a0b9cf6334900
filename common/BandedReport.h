#pragma once
// A banded report: a layout (BandLayout) over rows (BandDataSource), laid
// out into pages and drawn on any QPainter — the preview window's page, a
// QPrinter, a QPdfWriter.
//
// Two passes. paginate() works out which rows each page holds from the row
// count and the sections' heights alone (a detail row is always one
// section high), so the number of pages is known before the first page is
// drawn and "%P" reads right on every page. paintPage() then reads the rows
// of that one page and draws it; only the page being drawn is held.
//
//     BandSqlSource rows(db, "SELECT PLU_No, PLU_Commodity FROM PLU ORDER BY PLU_No");
//     BandedReport report(layout, rows);
//     if (!report.paginate() || !report.writePdf(path))
//         reporter.report("Print", report.lastError());
//
// On a page the report header (first page only) comes first, then the page
// header, the detail rows, the report footer after the last row (on a page
// of its own when it no longer fits), and the page footer at the bottom of
// the printable area. A control's text is drawn in its own box (less the
// layout's padding); text too wide for it runs on to the next control to its
// right in the same section (or to the printable width) and is cut there, so
// that neighbours never draw over each other.
#include "common/BandDataSource.h"
#include "common/BandLayout.h"

#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;
class QPrinter;

namespace zd {

struct BandPage {
    int number = 0;          // 1-based
    bool reportHeader = false;
    int firstRow = 0;        // 0-based row of the data
    int rowCount = 0;
    bool reportFooter = false;
};

class BandedReport {
public:
    // The layout is copied; the data must outlive the report.
    BandedReport(BandLayout layout, BandDataSource& data, QDateTime printed = QDateTime::currentDateTime());
    ~BandedReport();

    const BandLayout& layout() const { return m_layout; }
    const QDateTime& printed() const { return m_printed; }

    // The paper the pages are laid out on (A4 with 1-inch margins until
    // set); a change asks for paginate() again.
    void setPageSetup(const BandPageSetup& setup);
    const BandPageSetup& pageSetup() const { return m_setup; }
    // The paper of a printer, with the margins kept.
    static BandPageSetup pageSetupOf(const QPrinter& printer, const BandPageSetup& margins = BandPageSetup());

    // First pass: counts the rows and lays them out into pages. False when
    // the rows cannot be counted, a bound field is not in the data, or the
    // sections do not fit on the paper (lastError()).
    bool paginate();
    bool isPaginated() const { return m_paginated; }
    int pageCount() const { return m_pageCount; }
    int rowCount() const { return m_rows; }
    // Which rows and sections a page (1 .. pageCount()) holds.
    BandPage page(int number) const;

    // Second pass: draws one page on a painter whose units are twips from
    // the paper's top left corner. False when the page's rows cannot be read.
    bool paintPage(QPainter& painter, int number);
    // The same on a painter in device pixels of the given resolution.
    bool paintPage(QPainter& painter, int number, double dotsPerInch);

    // Progress while many pages are drawn: the pages done and the pages to
    // do; false stops the output.
    using Progress = std::function<bool(int done, int total)>;
    // Writes every page into a PDF file; a file is replaced only by a
    // complete one.
    bool writePdf(const QString& path, const Progress& progress = {});
    // Prints every page (or the range the printer was given) on the
    // printer's paper.
    bool print(QPrinter& printer, const Progress& progress = {});

    const QString& lastError() const { return m_error; }

    // A label's text on a page: "%D", "%T", "%p", "%P" and "%%" replaced.
    QString expand(const QString& caption, int pageNumber) const;

    // Where the text of each control of the section may reach (twips from
    // the section's left): the left of the next visible control to its right
    // that shares some of its height, or the right edge given.
    static std::vector<int> textLimits(const BandSection& section, int rightEdge);

    // The font a control is drawn in, its size given in twips.
    static QFont fontOf(const BandFont& font);

private:
    struct Look;
    bool pageRows(int number, std::vector<QStringList>& rows);
    void drawSection(QPainter& painter, const BandSection& section, const std::vector<int>& limits, int x, int y,
                     const QStringList* row, int pageNumber);
    void drawText(QPainter& painter, const BandControl& control, const Look& look, int limit, int x, int y,
                  const QString& text);
    bool resolveFields();
    bool drawPages(QPainter& painter, int first, int last, double dotsPerInch, const Progress& progress);

    BandLayout m_layout;
    BandDataSource& m_data;
    QDateTime m_printed;
    QString m_longDate;
    QString m_longTime;
    BandPageSetup m_setup;
    bool m_paginated = false;
    int m_rows = 0;
    int m_firstPageRows = 0;
    int m_perPage = 0;
    int m_pageCount = 0;
    bool m_footerOnOwnPage = false;
    // The column of each detail control (-1: not a bound field).
    std::vector<int> m_fieldColumn;
    std::vector<std::vector<int>> m_limits;   // per section
    // The rows of the page read last.
    int m_cachedPage = 0;
    std::vector<QStringList> m_cachedRows;
    std::vector<std::vector<Look>> m_looks;   // per section, per control
    const Look* m_currentLook = nullptr;
    QString m_error;
};

} // namespace zd
