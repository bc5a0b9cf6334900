#include "exchange/link/FrmResult.h"

#include "common/FormTranslator.h"
#include "common/WindowPlacement.h"
#include "exchange/link/LinkContext.h"
#include "platform/paths.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zd::zoltlink {

// The rows of one grid, drawn on demand from the view table.
class ViewTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(const std::vector<ColumnDef>& columns)
    {
        beginResetModel();
        m_columns = columns;
        endResetModel();
    }
    void setRows(ViewTable rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const ViewTable& rows() const { return m_rows; }
    const std::vector<ColumnDef>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(std::tuple_size_v<ViewRow>);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_rows[index.row()][index.column()];
        // The first, third, ... rows on a light blue, the others plain.
        if (role == Qt::BackgroundRole && index.row() % 2 == 0)
            return QColor(230, 230, 255);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole &&
            section < static_cast<int>(m_columns.size()))
            return m_columns[section].caption;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::vector<ColumnDef> m_columns;
    ViewTable m_rows;
};

namespace {
// Twips of the window's layout, as pixels at 15 twips a pixel.
constexpr int px(int twips)
{
    return twips / 15;
}

QTableView* makeGrid(QWidget* parent, QAbstractTableModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The outcome takes what the other columns leave.
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}
} // namespace

FrmResult::FrmResult(LinkContext& context) : QDialog(nullptr), m_context(context)
{
    setObjectName(QStringLiteral("FrmResult"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_statusTitle = new QLabel(this);
    auto* kvzInfo = new QLabel(this);
    kvzInfo->setObjectName(QStringLiteral("lblKVZInfo"));
    m_model = new ViewTableModel(this);
    m_grid = makeGrid(this, m_model);
    m_grid->setObjectName(QStringLiteral("wndReportControl"));

    m_ftpStatusTitle = new QLabel(this);
    auto* ftpInfo = new QLabel(this);
    ftpInfo->setObjectName(QStringLiteral("lblFTPInfo"));
    m_ftpModel = new ViewTableModel(this);
    m_ftpGrid = makeGrid(this, m_ftpModel);
    m_ftpGrid->setObjectName(QStringLiteral("wndFTPReportControl"));

    // Enabled while the exchange's driver runs: a scale that does not answer
    // must never keep the window waiting with no way out.
    m_cmdStop = new QPushButton(this);
    m_cmdStop->setObjectName(QStringLiteral("cmdStop"));
    m_cmdStop->setEnabled(false);
    connect(m_cmdStop, &QPushButton::clicked, this, &FrmResult::stopRun);
    // Enabled once the exchange has ended, when the window may close.
    m_cmdClose = new QPushButton(this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setDefault(true);
    m_cmdClose->setEnabled(false);
    connect(m_cmdClose, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_statusTitle);
    layout->addWidget(kvzInfo);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_ftpStatusTitle);
    layout->addWidget(ftpInfo);
    layout->addWidget(m_ftpGrid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdStop);
    buttons->addWidget(m_cmdClose);
    layout->addLayout(buttons);

    loadTexts();

    // The caption bars are named only now: their texts are the phase and
    // file kind of the exchange, not translations.
    m_statusTitle->setObjectName(QStringLiteral("wndStatusTitle"));
    m_ftpStatusTitle->setObjectName(QStringLiteral("wndFTPStatusTitle"));
    const FormLook look = FormLook::fromSettings(m_context.settings());
    QFont titleFont(look.fontName(), 14);
    titleFont.setBold(true);
    m_statusTitle->setFont(titleFont);
    m_ftpStatusTitle->setFont(titleFont);
    m_statusTitle->setText(m_texts.dicOptScale.value(m_context.ExchangeState));

    // At least the designed client area, and as wide as every column needs.
    fitColumns(m_grid);
    fitColumns(m_ftpGrid);
    const int columns = std::max(columnsWidth(m_grid), columnsWidth(m_ftpGrid));
    const QMargins m = layout->contentsMargins();
    resize(std::max(px(8985), columns + m.left() + m.right()), std::max(px(7410), sizeHint().height()));

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &FrmResult::refresh);
    m_timer->start();
}

void FrmResult::fitColumns(QTableView* grid)
{
    // Each column as wide as its caption or the widest text it can hold: a
    // dotted address, a six-figure count, the longest outcome text.
    const QFontMetrics fm(grid->font());
    const QFontMetrics header(grid->horizontalHeader()->font());
    QString longestOutcome;
    for (const QString& text : m_texts.dicError)
        longestOutcome = text.size() > longestOutcome.size() ? text : longestOutcome;
    const QString samples[] = {QStringLiteral("0000"),   QStringLiteral("255.255.255.255"), QStringLiteral("00"),
                               QStringLiteral("000000"), QStringLiteral("000000"),          QStringLiteral("1000 %"),
                               longestOutcome};
    const int padding = 2 * fm.horizontalAdvance(QLatin1Char('0')) + 8;
    for (int i = 0; i < grid->model()->columnCount() && i < 7; ++i) {
        const int caption = header.horizontalAdvance(grid->model()->headerData(i, Qt::Horizontal).toString());
        grid->setColumnWidth(i, std::max(caption, fm.horizontalAdvance(samples[i])) + padding);
    }
}

int FrmResult::columnsWidth(const QTableView* grid)
{
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (int i = 0; i < grid->model()->columnCount(); ++i) {
        if (!grid->isColumnHidden(i))
            width += grid->columnWidth(i);
    }
    return width;
}

FrmResult::~FrmResult() = default;

FrmResult* FrmResult::ShowFor(LinkContext& context, quint64 exchangeId)
{
    const bool fresh = !context.resultWindow;
    // The window that starts the exchange, before this one takes the focus.
    QWidget* opener = WindowPlacement::openerWindow();
    if (fresh)
        context.resultWindow = new FrmResult(context);
    FrmResult* window = context.resultWindow;
    // A window kept open from an earlier exchange follows the window that
    // starts this one.
    if (opener && opener->window() != window)
        window->belongTo(opener);
    window->restartFor(exchangeId);
    if (fresh)
        WindowPlacement::centreOver(window, opener);
    window->show();
    window->raise();
    return window;
}

void FrmResult::belongTo(QWidget* owner)
{
    QWidget* window = owner ? owner->window() : nullptr;
    if (window == parentWidget())
        return;
    if (QWidget* old = parentWidget())
        old->removeEventFilter(this);
    const bool shown = isVisible();
    const QPoint place = pos();
    // Qt::Dialog keeps it a window of its own, now stacked above the owner.
    setParent(window, windowFlags());
    move(place);
    if (window)
        window->installEventFilter(this);
    if (shown)
        show();
}

bool FrmResult::eventFilter(QObject* watched, QEvent* event)
{
    // The owner closes (a dialog that started the exchange): the window
    // stays, above the window the owner belonged to, instead of going with
    // it while the user still reads the outcome. An owner minimised still
    // counts as shown and keeps it.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !parentWidget()->isVisible()) {
        QWidget* owner = parentWidget();
        QWidget* next = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
        belongTo(next);
    }
    return QDialog::eventFilter(watched, event);
}

void FrmResult::restartFor(quint64 exchangeId)
{
    m_owner = exchangeId;
    m_cmdClose->setEnabled(false);
    setStopEnabled(false);
    // A window kept open from an earlier exchange follows the new one.
    if (!m_timer->isActive())
        m_timer->start();
    m_statusTitle->setText(m_texts.dicOptScale.value(m_context.ExchangeState));
}

void FrmResult::loadTexts()
{
    QStringList bad;
    m_texts.dicError = MessageDictionaries::parseNumbered(
        m_context.GetLangString(QStringLiteral("Global"), QStringLiteral("gm_dicError")), &bad);
    m_texts.kvzFileName = MessageDictionaries::parseNamed(
        m_context.GetLangString(QStringLiteral("Global"), QStringLiteral("gm_KvzFileName")), &bad);
    m_texts.dicOptScale = MessageDictionaries::parseNumbered(
        m_context.GetLangString(QStringLiteral("Global"), QStringLiteral("gm_dicOptScale")), &bad);
    if (!bad.isEmpty())
        m_context.Do_Log(QStringLiteral("FrmResult: message lines passed over: %1").arg(bad.join(QStringLiteral(" | "))));

    buildColumns(m_grid, QStringLiteral("wndReportControl"), false);
    buildColumns(m_ftpGrid, QStringLiteral("wndFTPReportControl"), false);

    const bool wasOpen = m_context.languageDb().isOpen();
    if (wasOpen || m_context.OpenLngDBConn(true)) {
        const LanguageTexts texts(m_context.languageDb(),
                                  LanguageTexts::componentName(LinkContext::libraryName(), true),
                                  m_context.settings().language,
                                  LanguageTexts::Options{&m_context.reporter(),
                                                         QStringLiteral("GetLangString\u3000(%1,%2)")});
        FormTranslator::SetFormLangString(this, texts, FormLook::fromSettings(m_context.settings()));
        if (!wasOpen)
            m_context.OpenLngDBConn(false);
    }
}

void FrmResult::buildColumns(QTableView* grid, const QString& form, bool hideRecords)
{
    QString error;
    const std::vector<ColumnDef> columns =
        ResultRows::ParseColumns(m_context.GetLangString(form, QStringLiteral("Columns")), &error);
    if (!error.isEmpty())
        m_context.ShowError(form == QLatin1String("wndReportControl") ? QStringLiteral("BuildReportControl")
                                                                       : QStringLiteral("BuildFTPReportControl"),
                            error);
    auto* model = static_cast<ViewTableModel*>(grid->model());
    model->setColumns(columns);
    for (int i = 0; i < model->columnCount(); ++i) {
        const bool visible = i < static_cast<int>(columns.size()) && columns[i].visible && !(hideRecords && i == 4);
        grid->setColumnHidden(i, !visible);
    }
}

const ViewTable& FrmResult::driverRows() const
{
    return m_model->rows();
}

const ViewTable& FrmResult::ftpRows() const
{
    return m_ftpModel->rows();
}

QString FrmResult::statusTitle() const
{
    return m_statusTitle->text();
}

QString FrmResult::ftpStatusTitle() const
{
    return m_ftpStatusTitle->text();
}

bool FrmResult::refreshing() const
{
    return m_timer->isActive();
}

void FrmResult::refresh()
{
    const QString folder = m_context.LibraryFolder();
    const QString phaseText = m_texts.dicOptScale.value(m_context.ExchangeState);

    if (!m_context.ftpTargets().isEmpty() && m_context.FTPFinished) {
        const QString path = paths::join(folder, QStringLiteral("resultrz7700"));
        QString countError;
        ViewTable rows = ResultRows::ChkFTPProcessResult(path, m_context.ftpTargets(), m_texts, &countError);
        reportCountError(ResultRows::ftpCountErrorSource(path), countError);
        if (!rows.empty()) {
            buildColumns(m_ftpGrid, QStringLiteral("wndFTPReportControl"), true);
            m_ftpStatusTitle->setText(phaseText + QStringLiteral(": ") + m_texts.kvzFileName.value(rows[0][2]));
            m_ftpModel->setRows(std::move(rows));
        }
    }

    if (m_context.targets().isEmpty()) {
        // An exchange with FTP scales alone: the caption still names the phase.
        m_statusTitle->setText(phaseText);
    } else {
        const DriverRunner& driver = m_context.driver();
        const bool done = driver.DriverDone();
        const QString path = paths::join(folder, done ? QStringLiteral("result") : QStringLiteral("status"));
        QString countError;
        ViewTable rows = done ? ResultRows::ChkScaleProcessResult(path, m_context.targets(), m_texts, &countError)
                              : ResultRows::ChkScaleProcessStatus(path, m_context.targets(), m_texts, &countError);
        reportCountError(ResultRows::countErrorSource(path), countError);
        // A run that ended without "result" (stopped, ended at its time
        // bound, failed) shows each of its scales with the outcome it was
        // given, never "in progress".
        if (done && rows.empty() && driver.exchangeId() == m_owner &&
            driver.lastOutcome() != DriverRunner::Outcome::Completed &&
            driver.lastOutcome() != DriverRunner::Outcome::NotStarted)
            rows = ResultRows::RowsWithoutResult(paths::join(folder, QStringLiteral("status")), m_context.targets(),
                                                 driver.fileNo(), m_texts);
        if (!rows.empty()) {
            m_statusTitle->setText(phaseText + QStringLiteral(": ") + m_texts.kvzFileName.value(rows[0][2]));
            m_model->setRows(std::move(rows));
        }
    }

    if (m_context.ExchangeState == PhaseFinished)
        m_timer->stop();
    updateButtons();
}

void FrmResult::updateButtons()
{
    const DriverRunner& driver = m_context.driver();
    const bool stopWasEnabled = m_cmdStop->isEnabled();
    setStopEnabled(driver.isRunning() && driver.exchangeId() == m_owner && !driver.stopAsked());
    // While the driver runs, Stop is all the window offers: the keyboard
    // starts there.
    if (m_cmdStop->isEnabled() && !stopWasEnabled)
        m_cmdStop->setFocus();
    const bool wasEnabled = m_cmdClose->isEnabled();
    m_cmdClose->setEnabled(m_context.ExchangeFinished);
    // The keyboard goes on from Stop, disabled meanwhile, to Close.
    if (m_cmdClose->isEnabled() && !wasEnabled && (m_keyboardLeftStop || !focusWidget()))
        m_cmdClose->setFocus();
    if (m_cmdClose->isEnabled())
        m_keyboardLeftStop = false;
}

void FrmResult::setStopEnabled(bool enabled)
{
    // Disabling Stop moves the focus on to the next control; it is to go to
    // Close once that is enabled.
    if (!enabled && m_cmdStop->isEnabled() && focusWidget() == m_cmdStop)
        m_keyboardLeftStop = true;
    m_cmdStop->setEnabled(enabled);
}

void FrmResult::stopRun()
{
    if (m_context.driver().StopRun(m_owner))
        m_context.Do_Log(QStringLiteral("FrmResult: the driver run was stopped by the user."));
    setStopEnabled(false);
}

void FrmResult::reportCountError(const QString& source, const QString& error)
{
    // The window refreshes every second: one report per file and reason.
    if (error.isEmpty() || m_reportedCounts.contains(source + error))
        return;
    m_reportedCounts.insert(source + error);
    m_context.reporter().report(source, error);
}

void FrmResult::closeEvent(QCloseEvent* event)
{
    if (!m_context.ExchangeFinished) {
        event->ignore();
        return;
    }
    // Only a driver of the exchange this window belongs to is ended here.
    m_context.driver().KillProcess(m_owner);
    event->accept();
}

void FrmResult::reject()
{
    close();
}

} // namespace zd::zoltlink
