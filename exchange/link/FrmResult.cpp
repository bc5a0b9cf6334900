#include "exchange/link/FrmResult.h"

#include "common/FormTranslator.h"
#include "exchange/link/LinkContext.h"
#include "platform/paths.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>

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

QTableView* makeGrid(QWidget* parent, QAbstractTableModel* model, int left, int top, int width, int height)
{
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setGeometry(px(left), px(top), px(width), px(height));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setDefaultSectionSize(100);
    return grid;
}
} // namespace

FrmResult::FrmResult(LinkContext& context) : QDialog(nullptr), m_context(context)
{
    setObjectName(QStringLiteral("FrmResult"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(8985), px(7410));

    m_statusTitle = new QLabel(this);
    m_statusTitle->setGeometry(0, 0, px(8895), px(615));
    auto* kvzInfo = new QLabel(this);
    kvzInfo->setObjectName(QStringLiteral("lblKVZInfo"));
    kvzInfo->setGeometry(px(120), px(720), px(4695), px(255));
    m_model = new ViewTableModel(this);
    m_grid = makeGrid(this, m_model, 120, 1200, 8655, 2295);
    m_grid->setObjectName(QStringLiteral("wndReportControl"));

    m_ftpStatusTitle = new QLabel(this);
    m_ftpStatusTitle->setGeometry(px(120), px(3600), px(8775), px(615));
    auto* ftpInfo = new QLabel(this);
    ftpInfo->setObjectName(QStringLiteral("lblFTPInfo"));
    ftpInfo->setGeometry(px(120), px(4320), px(4575), px(255));
    m_ftpModel = new ViewTableModel(this);
    m_ftpGrid = makeGrid(this, m_ftpModel, 120, 4800, 8655, 2415);
    m_ftpGrid->setObjectName(QStringLiteral("wndFTPReportControl"));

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

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &FrmResult::refresh);
    m_timer->start();
}

FrmResult::~FrmResult() = default;

FrmResult* FrmResult::ShowFor(LinkContext& context, quint64 exchangeId)
{
    if (!context.resultWindow)
        context.resultWindow = new FrmResult(context);
    FrmResult* window = context.resultWindow;
    window->restartFor(exchangeId);
    window->show();
    window->raise();
    return window;
}

void FrmResult::restartFor(quint64 exchangeId)
{
    m_owner = exchangeId;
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
        ViewTable rows = ResultRows::ChkFTPProcessResult(paths::join(folder, QStringLiteral("resultrz7700")),
                                                         m_context.ftpTargets(), m_texts);
        if (!rows.empty()) {
            buildColumns(m_ftpGrid, QStringLiteral("wndFTPReportControl"), true);
            m_ftpStatusTitle->setText(phaseText + QStringLiteral(": ") + m_texts.kvzFileName.value(rows[0][2]));
            m_ftpModel->setRows(std::move(rows));
        }
    }

    if (!m_context.targets().isEmpty()) {
        ViewTable rows = m_context.driver().DriverDone()
                             ? ResultRows::ChkScaleProcessResult(paths::join(folder, QStringLiteral("result")),
                                                                 m_context.targets(), m_texts)
                             : ResultRows::ChkScaleProcessStatus(paths::join(folder, QStringLiteral("status")),
                                                                 m_context.targets(), m_texts);
        if (!rows.empty()) {
            m_statusTitle->setText(phaseText + QStringLiteral(": ") + m_texts.kvzFileName.value(rows[0][2]));
            m_model->setRows(std::move(rows));
        }
    }

    if (m_context.ExchangeState == PhaseFinished)
        m_timer->stop();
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
