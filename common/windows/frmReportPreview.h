#pragma once
// The preview of a banded report: one page at a time on a sheet of paper,
// turned with the buttons, Page Up and Page Down (Ctrl+Home and Ctrl+End for
// the first and last page) or a typed page number, zoomed to the whole page,
// the page's width or a fixed scale, and sent to a printer or a PDF file
// from here. Only the page shown is read and drawn.
//
//     frmReportPreview preview(report, {&sharedTexts, &dialogs, &reporter}, mainWindow);
//     preview.exec();      // modal over its owner
#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QAction;

namespace zd {

class BandedReport;
class ErrorReporter;
class LanguageTexts;
class ReportOutputDialogs;

class frmReportPreview : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        // The shared windows' texts (rows of the window "frmReportPreview").
        const LanguageTexts* texts = nullptr;
        // The print and save dialogs; the real ones when not given.
        ReportOutputDialogs* dialogs = nullptr;
        // Where a failure to read, print or write is told.
        ErrorReporter* reporter = nullptr;
    };

    enum Zoom { WholePage = 0, PageWidth = 1, Percent50, Percent75, Percent100, Percent150, Percent200 };

    frmReportPreview(BandedReport& report, Setup setup, QWidget* parent = nullptr);
    ~frmReportPreview() override;

    int currentPage() const { return m_page; }
    void showPage(int number);
    void setZoom(Zoom zoom);
    // Device pixels per inch of paper at the current zoom.
    double pixelsPerInch() const;

    QAction* firstAction() const { return m_first; }
    QAction* previousAction() const { return m_previous; }
    QAction* nextAction() const { return m_next; }
    QAction* lastAction() const { return m_last; }
    QAction* printAction() const { return m_print; }
    QAction* pdfAction() const { return m_pdf; }
    QSpinBox* pageBox() const { return m_pageBox; }
    QComboBox* zoomBox() const { return m_zoomBox; }
    QWidget* pageView() const;

    // Draws the page shown onto the painter at the given resolution.
    bool paintCurrentPage(class QPainter& painter, double dotsPerInch);

    void Print();
    void SavePdf();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePage();
    void updateCommands();
    void reportFailure(const QString& source, const QString& message);

    BandedReport& m_report;
    Setup m_setup;
    std::unique_ptr<ReportOutputDialogs> m_ownDialogs;
    QToolBar* m_bar = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
    QAction* m_print = nullptr;
    QAction* m_pdf = nullptr;
    QAction* m_close = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QScrollArea* m_scroll = nullptr;
    class PageView* m_view = nullptr;
    int m_page = 1;
    Zoom m_zoom = PageWidth;
    bool m_failureShown = false;
};

} // namespace zd
