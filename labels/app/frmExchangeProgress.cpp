/*
 * Shows how an exchange with several scales is going: a line for the current step, a table with a
 * row per scale and a column per step, and a Stop button. The constructor builds the widgets and
 * sets their texts, then ShowProgress brings the line and the table up to each snapshot it is
 * given. Stop only passes the request on through a callback; the window stays open. Closing is
 * refused until finish() has been called, so that call has to come before close().
 */
#include "labels/app/frmExchangeProgress.h"

#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/WindowPlacement.h"
#include "controls/Glosspush.h"
#include "labels/app/DesignerLook.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zd::tagcraft {

namespace {
// Indexed by the step number in Progress, so the order matters: step 1 is msgStepTexts here and
// column 2 in the table.
const char* const kStepNames[3] = {"msgStepFormats", "msgStepTexts", "msgStepShopNames"};
} // namespace

frmExchangeProgress::frmExchangeProgress(const LanguageTexts* texts, Text textOf, std::function<void()> stop,
                                         QWidget* parent)
    : QDialog(parent), m_text(std::move(textOf)), m_onStop(std::move(stop))
{
    setObjectName(QStringLiteral("frmExchangeProgress"));
    setModal(false);
    // CustomizeWindowHint drops the default title bar buttons, leaving a title without a close
    // box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DesignerBackColor());
    setPalette(pal);
    setAutoFillBackground(true);

    m_step = new QLabel(this);
    m_step->setObjectName(QStringLiteral("lblStep"));
    m_step->setWordWrap(true);
    m_scales = new QTreeWidget(this);
    m_scales->setObjectName(QStringLiteral("lvwScales"));
    m_scales->setRootIsDecorated(false);
    m_scales->setSelectionMode(QAbstractItemView::NoSelection);
    m_scales->setFocusPolicy(Qt::NoFocus);
    m_scales->setColumnCount(4);
    m_scales->header()->setStretchLastSection(true);
    m_stop = new Glosspush(this);
    m_stop->setObjectName(QStringLiteral("cmdStop"));
    m_stop->setBackColor(DesignerBackColor());
    connect(m_stop, &Glosspush::clicked, this, [this] {
        // Disabled before the callback runs, so a second click cannot ask again; nothing here
        // enables it later.
        m_stop->setEnabled(false);
        if (m_onStop)
            m_onStop();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_step);
    layout->addWidget(m_scales, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_stop);
    layout->addLayout(buttons);

    if (texts) {
        FormTranslator::SetFormLangString(this, *texts);
        m_stop->setCaption(texts->GetLangString(objectName(), QStringLiteral("cmdStop")));
    }
    QStringList headers{text("msgScale")};
    for (const char* name : kStepNames)
        headers << text(name);
    m_scales->setHeaderLabels(headers);
    // The address and each step's longest word in sight.
    const QFontMetrics fm(m_scales->font());
    m_scales->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("255.255.255.255")) + 24);
    // Columns 1 and 2 only: column 3 is the last section and stretches over the remaining width.
    for (int c = 1; c < 3; ++c)
        m_scales->setColumnWidth(c, std::max(fm.horizontalAdvance(headers[c]),
                                             fm.horizontalAdvance(m_text(QStringLiteral("frmMain"),
                                                                         QStringLiteral("msgStepWaiting")))) +
                                        24);
    m_stop->setMinimumSize(fm.horizontalAdvance(m_stop->caption()) + 32, fm.height() + 14);
    m_stop->setFocus();
    resize(QSize(fm.horizontalAdvance(u'0') * 80, fm.height() * 16).expandedTo(sizeHint()));
}

// Looks the key up under this window's object name, which must therefore be set before the first
// call.
QString frmExchangeProgress::text(const char* key) const
{
    return m_text ? m_text(objectName(), QString::fromLatin1(key)) : QString();
}

void frmExchangeProgress::ShowProgress(const LabelExchange::Progress& progress)
{
    // A negative step leaves the line as it was. Step 1 while sending fills msgSending with 2 and
    // the text of msgStepTexts.
    if (progress.step >= 0)
        m_step->setText(text(progress.sending ? "msgSending" : "msgReceiving")
                            .arg(progress.step + 1)
                            .arg(text(kStepNames[progress.step])));
    // Surplus rows go from the end: with 5 rows and 3 scales, rows 4 and 3 are removed. A taken
    // item belongs to the caller, hence the delete.
    while (m_scales->topLevelItemCount() > static_cast<int>(progress.scales.size()))
        delete m_scales->takeTopLevelItem(m_scales->topLevelItemCount() - 1);
    for (int i = 0; i < static_cast<int>(progress.scales.size()); ++i) {
        QTreeWidgetItem* item = m_scales->topLevelItem(i);
        // Existing rows are reused; a new item appends itself to the tree, which then owns it.
        if (!item)
            item = new QTreeWidgetItem(m_scales);
        const LabelExchange::ScaleState& scale = progress.scales[static_cast<std::size_t>(i)];
        item->setText(0, scale.address);
        for (int step = 0; step < 3; ++step)
            item->setText(step + 1, LabelExchange::StateText(scale.steps[step], progress.sending, m_text));
    }
}

// Unlocks closing but does not close the window itself.
void frmExchangeProgress::finish()
{
    m_finished = true;
    m_stop->setEnabled(false);
}

void frmExchangeProgress::closeEvent(QCloseEvent* event)
{
    // The exchange closes the window; Stop ends it early.
    if (!m_finished) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape arrives here rather than as a close event, so the same flag is tested again.
void frmExchangeProgress::reject()
{
    if (m_finished)
        QDialog::reject();
}

} // namespace zd::tagcraft
