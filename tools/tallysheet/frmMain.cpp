/*
 * Builds the report window and passes its clicks on. The constructor creates one button for each
 * entry of reportButtons() plus one that opens the CSV folder; load() then gives them their texts
 * and sizes and centres the window, so it has to run before the window is shown. A click goes
 * through RunReport() to ReportCommands, which calls back into confirmDelete() when the button
 * deletes.
 */
#include "tools/tallysheet/frmMain.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/MessageBoxes.h"
#include "common/ToolSession.h"

#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace zd::tally {

// m_commands takes references to the picker and to the exchange object, so both members have to be
// initialised before it.
frmMain::frmMain(ToolSession& session, std::unique_ptr<ReportExchange> exchange, QWidget* parent)
    : QDialog(parent),
      m_session(session),
      m_exchange(std::move(exchange)),
      m_picker(QString(), this),
      m_commands(session, m_picker, *m_exchange, [this](const ReportButton& b) { return confirmDelete(b); })
{
    setObjectName(QString::fromLatin1(ReportCommands::kForm));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Kept as a replaceable function that returns whether the folder could be opened.
    openFolder = [](const QUrl& folder) { return QDesktopServices::openUrl(folder); };
    build();
}

frmMain::~frmMain() = default;

void frmMain::build()
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(8);
    // The receipt and label reports on a cyan ground, stock and store sales
    // on a pink one.
    const QColor upper(128, 255, 255);
    const QColor lower(255, 192, 192);
    for (const ReportButton& report : reportButtons()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(report.control));
        // In a dialog, Enter can press an auto-default button. Switched off, so that a stray Enter
        // does not start a read or a delete.
        b->setAutoDefault(false);
        // Half as high again as the style suggests: a hint of 24 gives 36.
        b->setMinimumHeight(b->sizeHint().height() * 3 / 2);
        QPalette p = b->palette();
        p.setColor(QPalette::Button, report.row < 3 ? upper : lower);
        p.setColor(QPalette::ButtonText, Qt::black);
        b->setPalette(p);
        grid->addWidget(b, report.row, report.deletes() ? 1 : 0);
        // Capturing the entry by reference is sound because the table is static and outlives the
        // window.
        connect(b, &QPushButton::clicked, this, [this, &report] { RunReport(report); });
    }
    auto* open = new QPushButton(this);
    open->setObjectName(QStringLiteral("cmdOpenCSVPath"));
    open->setAutoDefault(false);
    open->setMinimumHeight(open->sizeHint().height() * 3 / 2);
    // The reports take rows 0 to 4, so this button comes below them, in the column of the deletes.
    grid->addWidget(open, 5, 1);
    connect(open, &QPushButton::clicked, this, &frmMain::OpenCsvPath);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Row 6 is empty and takes up all spare height, so the buttons stay together at the top when
    // the window grows.
    grid->setRowStretch(6, 1);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    // Comes last, as the focus order is taken from the finished layout.
    FocusOrder::byLayout(this);
}

void frmMain::load()
{
    // Problems are gathered and reported together further down; none of them stops the window from
    // loading.
    QStringList problems;
    m_session.openTexts(&problems);
    // The buttons keep the colours of their rows.
    FormLook look;
    look.styleControls = false;
    const QStringList missing = FormTranslator::SetFormLangString(this, m_session.texts(), look);
    // Missing texts are listed only if the language database is open. With it closed, the list
    // would merely repeat that one cause for the controls.
    if (!missing.isEmpty() && m_session.languageDb().isOpen())
        problems << QStringLiteral("The language database has no texts for: %1").arg(missing.join(QStringLiteral(", ")));
    if (!problems.isEmpty())
        m_session.reporter().report(QStringLiteral("Form_Load"), problems.join(u'\n'));

    // The captions are set by now, so the size fits them; narrow texts still get a width of at
    // least 420.
    adjustSize();
    resize(qMax(width(), 420), height());
    if (const QScreen* s = screen()) {
        // The frame is centred, not just the client area, because move() places a window by the
        // corner of its frame. The available area leaves out space taken by a taskbar.
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Gives a null pointer if no button has that name. confirmDelete() can use the result directly,
// since its names come from the table the buttons were built from.
QPushButton* frmMain::button(const char* name) const
{
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

bool frmMain::confirmDelete(const ReportButton& report)
{
    const QString form = QString::fromLatin1(ReportCommands::kForm);
    const auto answer = MessageBoxes::show(
        this, QString::fromLatin1(ReportCommands::kProgram),
        m_session.text(form, QStringLiteral("msgDeleteReport")).arg(button(report.control)->text()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No);
    // Anything but a clear Yes counts as a refusal.
    return answer == QMessageBox::Yes;
}

void frmMain::RunReport(const ReportButton& report)
{
    // The outcome is not needed here: Run itself shows the message when no picked address can be
    // used.
    m_commands.Run(report);
}

void frmMain::OpenCsvPath()
{
    // The library makes the folder at its first report read; made here too,
    // a folder that is not there yet opens empty instead of failing.
    const QString folder = ReportCommands::CsvFolder(m_session.rootFolder());
    QDir().mkpath(folder);
    // The message appears only if the opener reports failure, and shows the path with the
    // platform's own separators.
    if (!openFolder(QUrl::fromLocalFile(folder + u'/'))) {
        MessageBoxes::show(this, QString::fromLatin1(ReportCommands::kProgram),
                           m_session.text(QString::fromLatin1(ReportCommands::kForm), QStringLiteral("msgOpenFolderFailed"))
                               .arg(QDir::toNativeSeparators(folder)),
                           QMessageBox::Ok, QMessageBox::Warning);
    }
}

} // namespace zd::tally
