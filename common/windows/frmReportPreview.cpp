/*
 * Shows a report one page at a time in a dialog, with a toolbar for paging, zoom, printing and
 * PDF. Page number and zoom are the shared state: showPage() and setZoom() change them and call
 * updatePage(), which sizes the sheet, sets the page box and asks for a repaint. The repaint draws
 * the paper in PageView and calls back paintCurrentPage() for the content. Both the sheet's size
 * and the drawing use pixelsPerInch(), so they agree. Output goes through ReportPrinting, and
 * failures end in reportFailure().
 */
#include "common/windows/frmReportPreview.h"

#include "common/BandedReport.h"
#include "common/ErrorReporter.h"
#include "common/LanguageTexts.h"
#include "common/WindowPlacement.h"
#include "common/windows/ReportOutputDialogs.h"
#include "common/windows/ReportPrinting.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zd {

namespace {
// Grey around the sheet, in pixels.
constexpr int kMargin = 16;
constexpr double kTwipsPerInch = 1440.0;
} // namespace

// The sheet of paper the page is drawn on.
class PageView : public QWidget {
public:
    // Made without a parent: setWidget() hands the view to the scroll area, which then owns it.
    PageView(frmReportPreview& preview, const BandedReport& report)
        : QWidget(nullptr), m_preview(preview), m_report(report)
    {
        setObjectName(QStringLiteral("picPage"));
        setFocusPolicy(Qt::NoFocus);
        // Qt no longer clears the background before a paint, so paintEvent() has to fill the whole
        // widget itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The paper in pixels. A width of 12240 twips at 96 dpi gives 12240 * 96 / 1440 = 816.
    QSize sheet(double dpi) const
    {
        const BandPageSetup& setup = m_report.pageSetup();
        return QSize(qRound(setup.paperWidth * dpi / kTwipsPerInch), qRound(setup.paperHeight * dpi / kTwipsPerInch));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const double dpi = m_preview.pixelsPerInch();
        const QSize size = sheet(dpi);
        // Centred across, but never closer to the left edge than the margin: a view 1000 wide with
        // a sheet of 816 puts it at 92.
        const QRect page(QPoint(std::max(kMargin, (width() - size.width()) / 2), kMargin), size);
        // The shadow goes first, so that the white sheet covers all but a strip of 3 pixels at the
        // right and bottom.
        painter.fillRect(page.translated(3, 3), QColor(0, 0, 0, 80));
        painter.fillRect(page, Qt::white);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before the move of the origin, because the rectangle is in the widget's coordinates.
        // After the move, 0, 0 is the sheet's corner, where the report starts to draw.
        painter.setClipRect(page);
        painter.translate(page.topLeft());
        painter.setPen(Qt::black);
        m_preview.paintCurrentPage(painter, dpi);
    }

private:
    frmReportPreview& m_preview;
    const BandedReport& m_report;
};

frmReportPreview::frmReportPreview(BandedReport& report, Setup setup, QWidget* parent)
    : QDialog(parent), m_report(report), m_setup(setup)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(report.layout().title);
    // The caller may bring its own dialogs. Otherwise m_ownDialogs keeps the standard ones alive
    // for as long as the window, since m_setup holds only a pointer.
    if (!m_setup.dialogs) {
        m_ownDialogs = std::make_unique<ReportOutputDialogs>();
        m_setup.dialogs = m_ownDialogs.get();
    }
    const LanguageTexts* texts = m_setup.texts;
    const auto text = [texts](const char* key) { return ReportPrinting::text(texts, key); };

    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("tbrPreview"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The name serves both as the key of the caption and as the object name, so changing it
    // changes which language row is looked up.
    const auto action = [&](const char* name, QStyle::StandardPixmap icon, const QKeySequence& key) {
        auto* a = new QAction(style()->standardIcon(icon), text(name), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        return a;
    };
    m_first = action("cmdFirst", QStyle::SP_MediaSkipBackward, QKeySequence(Qt::CTRL | Qt::Key_Home));
    m_previous = action("cmdPrevious", QStyle::SP_MediaSeekBackward, QKeySequence(Qt::Key_PageUp));
    m_next = action("cmdNext", QStyle::SP_MediaSeekForward, QKeySequence(Qt::Key_PageDown));
    m_last = action("cmdLast", QStyle::SP_MediaSkipForward, QKeySequence(Qt::CTRL | Qt::Key_End));
    m_print = action("cmdPrint", QStyle::SP_FileDialogDetailedView, QKeySequence::Print);
    m_pdf = action("cmdPdf", QStyle::SP_DialogSaveButton, QKeySequence::Save);
    // Needs no key of its own: QDialog already rejects on Escape, which is the same slot this
    // action calls.
    m_close = action("cmdClose", QStyle::SP_DialogCloseButton, QKeySequence());
    for (QAction* nav : {m_first, m_previous, m_next, m_last}) {
        // The arrows say it; the words show as tips.
        nav->setToolTip(nav->text());
    }

    auto* pageLabel = new QLabel(text("lblPage"), this);
    pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("txtPage"));
    m_pageBox->setRange(1, 1);
    // The box then tells of a number only when it is complete, so typing 12 does not first go to
    // page 1.
    m_pageBox->setKeyboardTracking(false);
    pageLabel->setBuddy(m_pageBox);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    auto* zoomLabel = new QLabel(text("lblZoom"), this);
    zoomLabel->setObjectName(QStringLiteral("lblZoom"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    // The order has to match the values of Zoom, because the index is cast to Zoom and back.
    m_zoomBox->addItems({text("msgZoomWholePage"), text("msgZoomPageWidth"), QStringLiteral("50%"),
                         QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                         QStringLiteral("200%")});
    zoomLabel->setBuddy(m_zoomBox);

    m_bar->addAction(m_first);
    m_bar->addAction(m_previous);
    m_bar->addWidget(pageLabel);
    m_bar->addWidget(m_pageBox);
    m_bar->addWidget(m_pageCount);
    m_bar->addAction(m_next);
    m_bar->addAction(m_last);
    m_bar->addSeparator();
    m_bar->addWidget(zoomLabel);
    m_bar->addWidget(m_zoomBox);
    m_bar->addSeparator();
    m_bar->addAction(m_print);
    m_bar->addAction(m_pdf);
    m_bar->addAction(m_close);
    // The buttons exist only once the actions are in the bar, so this cannot move further up.
    for (QAction* nav : {m_first, m_previous, m_next, m_last}) {
        if (QWidget* button = m_bar->widgetForAction(nav))
            static_cast<QToolButton*>(button)->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    m_view = new PageView(*this, m_report);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPage"));
    m_scroll->setWidget(m_view);
    // updatePage() sets the size of the view itself; a resizable widget would be stretched by the
    // scroll area instead.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QAction::triggered, this, [this] { showPage(1); });
    connect(m_previous, &QAction::triggered, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QAction::triggered, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QAction::triggered, this, [this] { showPage(m_report.pageCount()); });
    connect(m_print, &QAction::triggered, this, &frmReportPreview::Print);
    connect(m_pdf, &QAction::triggered, this, &frmReportPreview::SavePdf);
    connect(m_close, &QAction::triggered, this, &QDialog::reject);
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { showPage(page); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this](int zoom) { setZoom(static_cast<Zoom>(zoom)); });

    // A failure does not keep the window from opening: the sheet stays white and updateCommands()
    // turns the commands off.
    if (!m_report.isPaginated() && !m_report.paginate())
        reportFailure(QStringLiteral("ShowReport"), m_report.lastError());
    // Comes after the connections, so a zoom other than the first entry already runs setZoom()
    // here. The first entry is selected from the start and sends no signal, which the call of
    // updatePage() below makes up for.
    m_zoomBox->setCurrentIndex(m_zoom);

    // As wide as the page at its natural size, as high as the screen allows.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int pageWidth = qRound(m_report.pageSetup().paperWidth * logicalDpiX() / kTwipsPerInch);
    // At most nine tenths of the free screen. On 1920 by 1040 that is 1728 by 936, so a sheet of
    // 816 pixels with its margins and scroll bar decides the width itself.
    const QSize size(std::min(available.width() * 9 / 10,
                              pageWidth + 2 * kMargin + m_scroll->verticalScrollBar()->sizeHint().width() + 4),
                     available.height() * 9 / 10);
    // Widens the window to show the whole toolbar, though not beyond the screen.
    resize(size.expandedTo(QSize(std::min(m_bar->sizeHint().width(), available.width()), 200)));
    WindowPlacement::centreOver(this, parent, size);
    updatePage();
    m_scroll->setFocus();
}

// Defined where ReportOutputDialogs is a complete type, which the unique_ptr needs in order to
// delete it.
frmReportPreview::~frmReportPreview() = default;

QWidget* frmReportPreview::pageView() const
{
    return m_view;
}

// The scale for the current zoom. The two fitting modes divide the free room by the paper's size,
// so 816 free pixels for 12240 twips give 96; the percentages go by the screen's logical dpi.
double frmReportPreview::pixelsPerInch() const
{
    const double dpi = logicalDpiX();
    const BandPageSetup& setup = m_report.pageSetup();
    // This is the viewport's size as if no scroll bar were shown, with a bar's width then set
    // aside. The scale thus does not depend on whether a bar is visible, and a bar that comes or
    // goes cannot change the zoom again.
    const QSize room = m_scroll->maximumViewportSize() - QSize(2 * kMargin + m_scroll->verticalScrollBar()->sizeHint().width(), 2 * kMargin);
    const double widthFit = room.width() * kTwipsPerInch / std::max(1, setup.paperWidth);
    const double heightFit = room.height() * kTwipsPerInch / std::max(1, setup.paperHeight);
    switch (m_zoom) {
    // The floor of 8 keeps a sheet to draw even when the window is so small that the room is zero
    // or negative.
    case WholePage: return std::max(8.0, std::min(widthFit, heightFit));
    case PageWidth: return std::max(8.0, widthFit);
    case Percent50: return dpi * 0.5;
    case Percent75: return dpi * 0.75;
    case Percent100: return dpi;
    case Percent150: return dpi * 1.5;
    case Percent200: return dpi * 2.0;
    }
    return dpi;
}

// False when the page was not drawn in full; the view then keeps whatever is on the white sheet.
bool frmReportPreview::paintCurrentPage(QPainter& painter, double dotsPerInch)
{
    if (!m_report.isPaginated())
        return false;
    if (m_report.paintPage(painter, m_page, dotsPerInch))
        return true;
    // A box cannot open in the middle of a paint.
    const QString message = m_report.lastError();
    // The message is copied because the report's last error may be another one by the time the
    // timer fires. With this window as context, the call is dropped if the window is gone first.
    QTimer::singleShot(0, this, [this, message] { reportFailure(QStringLiteral("ShowReport"), message); });
    return false;
}

// Takes a number outside the range and clamps it, so callers can pass m_page - 1 or m_page + 1
// freely: on page 1, a step back asks for 0, gets 1 and changes nothing.
void frmReportPreview::showPage(int number)
{
    // A report without pages counts as one, because clamp() needs an upper limit that is not below
    // the lower.
    const int count = std::max(1, m_report.pageCount());
    number = std::clamp(number, 1, count);
    // The box is compared too: if it shows another number than the page, updatePage() has to put
    // it right.
    if (number == m_page && m_pageBox->value() == number)
        return;
    m_page = number;
    updatePage();
    m_scroll->verticalScrollBar()->setValue(0);
}

void frmReportPreview::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    // Setting the index comes back here through the signal. By then the index matches, so it ends
    // after one more round.
    if (m_zoomBox->currentIndex() != zoom)
        m_zoomBox->setCurrentIndex(zoom);
    updatePage();
}

// Brings the window in line with page, zoom, report and window size; to be called after a change
// to any of them.
void frmReportPreview::updatePage()
{
    const int count = std::max(1, m_report.pageCount());
    // The report may have been paginated again with fewer pages than the page shown.
    m_page = std::clamp(m_page, 1, count);
    {
        // Without the block, a change of range or value would send valueChanged and run showPage()
        // in the middle of this update.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(1, count);
        m_pageBox->setValue(m_page);
    }
    m_pageCount->setText(ReportPrinting::text(m_setup.texts, "lblPageCount").arg(count));
    const QSize sheet = m_view->sheet(pixelsPerInch());
    // At least as wide as the viewport, so that the grey reaches both sides and paintEvent() has
    // the room to centre the sheet.
    m_view->resize(std::max(sheet.width() + 2 * kMargin, m_scroll->viewport()->width()), sheet.height() + 2 * kMargin);
    m_view->update();
    updateCommands();
}

// On page 1 of 3 only the steps forward are on, on page 3 only those back. Without a paginated
// report everything here is off.
void frmReportPreview::updateCommands()
{
    const bool ready = m_report.isPaginated();
    const int count = m_report.pageCount();
    m_first->setEnabled(ready && m_page > 1);
    m_previous->setEnabled(ready && m_page > 1);
    m_next->setEnabled(ready && m_page < count);
    m_last->setEnabled(ready && m_page < count);
    m_pageBox->setEnabled(ready && count > 1);
    m_print->setEnabled(ready);
    m_pdf->setEnabled(ready);
}

void frmReportPreview::Print()
{
    ReportPrinting printing(*m_setup.dialogs, m_setup.texts);
    // Only a failure is reported; a cancelled print was the user's own choice.
    if (printing.print(m_report, this) == ReportPrinting::Result::Failed)
        reportFailure(QStringLiteral("Print"), printing.lastError());
    // Printing paginates the report again at its end, so the page count and the sheet are taken
    // afresh.
    updatePage();
}

void frmReportPreview::SavePdf()
{
    ReportPrinting printing(*m_setup.dialogs, m_setup.texts);
    QString name = m_report.layout().title;
    // Replaces the characters that Windows does not allow in file names: "Stock 5/2024" is offered
    // as "Stock 5_2024.pdf", and an empty title as "Report.pdf".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = folder + u'/' + (name.isEmpty() ? QStringLiteral("Report") : name) + QStringLiteral(".pdf");
    if (printing.savePdf(m_report, this, suggested) == ReportPrinting::Result::Failed)
        reportFailure(QStringLiteral("SavePdf"), printing.lastError());
}

// Failures to show the report share one flag, so one met in the constructor also silences those
// met while painting. Print and SavePdf failures are told each time. Without a reporter nothing is
// told.
void frmReportPreview::reportFailure(const QString& source, const QString& message)
{
    if (source == QLatin1String("ShowReport")) {
        // A page that cannot be read is told once, not at every paint.
        if (m_failureShown)
            return;
        m_failureShown = true;
    }
    if (m_setup.reporter)
        m_setup.reporter->report(source, message);
}

void frmReportPreview::keyPressEvent(QKeyEvent* event)
{
    // The scroll area would take Page Up and Down for itself.
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        return;
    // Other keys keep their usual meaning, such as Escape, which closes the dialog.
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize can arrive before the constructor has made the view. Later ones need the update
    // because the two fitting zooms depend on the window's size.
    if (m_view)
        updatePage();
}

} // namespace zd
