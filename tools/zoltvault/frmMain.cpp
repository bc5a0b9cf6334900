/*
 * Builds the backup tool's window and runs its commands on a ZoltvaultSession that the caller owns
 * and must keep alive longer than the window. The constructor only creates the widgets; load()
 * must follow before the window is shown, since it opens the session and fills in the folder, the
 * list and the texts. Each backup or restore makes its own BackupStore from the session's current
 * folders, so a newly chosen folder counts from the next command on. Backup() and Restore() ask
 * first and return true only when the database work succeeded.
 */
#include "tools/zoltvault/frmMain.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/MessageBoxes.h"
#include "common/Named.h"
#include "login/clsLogin.h"
#include "platform/clock.h"
#include "tools/zoltvault/BackupStore.h"
#include "tools/zoltvault/ZoltvaultSession.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zd::vault {
namespace {

// Serves both as the window's object name and as the form key of each text lookup, so the two
// cannot drift apart.
const QString kForm = QStringLiteral("frmMain");

} // namespace

frmMain::frmMain(ZoltvaultSession& session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setObjectName(kForm);
    // Naming the hints one by one leaves out the minimize and maximize buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BrowseForFolder = [](QWidget* owner, const QString& title) {
        return QFileDialog::getExistingDirectory(owner, title);
    };
    login = [](QWidget* owner) { return login::clsLogin(owner).Show(); };
    build();
}

// Captions stay empty here, because the session that holds the texts is not opened until load().
void frmMain::build()
{
    wndTabCtrl = named(new QTabWidget(this), "wndTabCtrl");

    fraBackupDB = named(new QWidget, "fraBackupDB");
    lblDBBackupDir = named(new QLabel(fraBackupDB), "lblDBBackupDir");
    txtDBBackupDir = named(new QLineEdit(fraBackupDB), "txtDBBackupDir");
    txtDBBackupDir->setReadOnly(true);
    // Measured in characters, not pixels, so the minimum width follows the font.
    txtDBBackupDir->setMinimumWidth(txtDBBackupDir->fontMetrics().averageCharWidth() * 48);
    lblDBBackupDir->setBuddy(txtDBBackupDir);
    cmdBrowser = named(new QPushButton(fraBackupDB), "cmdBrowser");
    cmdBackup = named(new QPushButton(fraBackupDB), "cmdBackup");
    auto* backup = new QGridLayout(fraBackupDB);
    backup->addWidget(lblDBBackupDir, 0, 0, 1, 2);
    backup->addWidget(txtDBBackupDir, 1, 0);
    backup->addWidget(cmdBrowser, 1, 1);
    // Row 2 holds nothing and takes all spare height, which pushes the backup button in row 3 to
    // the bottom.
    backup->setRowStretch(2, 1);
    backup->addWidget(cmdBackup, 3, 1);
    backup->setColumnStretch(0, 1);

    fraRestoreDB = named(new QWidget, "fraRestoreDB");
    lblSelectDate = named(new QLabel(fraRestoreDB), "lblSelectDate");
    lstSelectDate = named(new QListWidget(fraRestoreDB), "lstSelectDate");
    lstSelectDate->setSelectionMode(QAbstractItemView::SingleSelection);
    lblSelectDate->setBuddy(lstSelectDate);
    cmdRestore = named(new QPushButton(fraRestoreDB), "cmdRestore");
    auto* restore = new QGridLayout(fraRestoreDB);
    restore->addWidget(lblSelectDate, 0, 0, 1, 2);
    // The list spans rows 1 and 2 while the button sits in row 2 alone, so the two end on the same
    // lower edge.
    restore->addWidget(lstSelectDate, 1, 0, 2, 1);
    restore->addWidget(cmdRestore, 2, 1, Qt::AlignBottom);
    restore->setColumnStretch(0, 1);
    restore->setRowStretch(1, 1);

    // The order matters: load() sets the titles by index, 0 for backup and 1 for restore.
    wndTabCtrl->addTab(fraBackupDB, style()->standardIcon(QStyle::SP_DialogSaveButton), QString());
    wndTabCtrl->addTab(fraRestoreDB, style()->standardIcon(QStyle::SP_BrowserReload), QString());

    cmdExit = named(new QPushButton(this), "cmdExit");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wndTabCtrl, 1);
    layout->addLayout(buttons);

    // Buttons in a QDialog are auto-default, so Enter pressed elsewhere could click one of them.
    // With that off, Enter on a date cannot also press a button.
    for (QPushButton* b : {cmdBrowser, cmdBackup, cmdRestore, cmdExit})
        b->setAutoDefault(false);
    connect(cmdBrowser, &QPushButton::clicked, this, &frmMain::Browse);
    connect(cmdBackup, &QPushButton::clicked, this, [this] { Backup(); });
    connect(cmdRestore, &QPushButton::clicked, this, [this] { Restore(); });
    // Activating a date takes the same path as the button, with all its questions and the login.
    connect(lstSelectDate, &QListWidget::itemActivated, this, [this] { Restore(); });
    connect(cmdExit, &QPushButton::clicked, this, &frmMain::reject);
    FocusOrder::byLayout(this);
}

QString frmMain::text(const char* key) const
{
    return m_session.text(kForm, QString::fromLatin1(key));
}

// No is the default button, and any answer other than Yes counts as a refusal.
bool frmMain::ask(const char* key)
{
    return MessageBoxes::show(this, QString::fromLatin1(ZoltvaultSession::kProgram), text(key),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No) ==
           QMessageBox::Yes;
}

void frmMain::inform(const char* key)
{
    MessageBoxes::show(this, QString::fromLatin1(ZoltvaultSession::kProgram), text(key), QMessageBox::Ok,
                       QMessageBox::Information);
}

void frmMain::load()
{
    QStringList problems;
    // Comes first, as the folder, the list and the texts below are all read from the session.
    // Problems are gathered along the way and reported together at the end.
    m_session.open(&problems);
    fillRestoreList();
    txtDBBackupDir->setText(m_session.DBBackupDir());

    FormLook look;
    look.backColor = palette().color(QPalette::Window);
    const QStringList missing = FormTranslator::SetFormLangString(this, m_session.texts(), look);
    // Appends to the title, so it has to run after the translation; version 1, 2, 3 would add "
    // V1.2.3".
    setWindowTitle(windowTitle() + QStringLiteral(" V%1.%2.%3")
                                       .arg(ZOLTVAULT_VERSION_MAJOR)
                                       .arg(ZOLTVAULT_VERSION_MINOR)
                                       .arg(ZOLTVAULT_VERSION_PATCH));
    wndTabCtrl->setTabText(0, text("fraBackupDB"));
    wndTabCtrl->setTabText(1, text("fraRestoreDB"));
    // Missing texts are named only if the language database is open; with it closed, the list
    // would say nothing about the database's contents.
    if (!missing.isEmpty() && m_session.languageDb().isOpen())
        problems << QStringLiteral("The language database has no texts for: %1").arg(missing.join(QStringLiteral(", ")));
    if (!problems.isEmpty())
        m_session.reporter().report(QStringLiteral("Form_Load"), problems.join(u'\n'));
    // Last, because the captions decide how much room the widgets need.
    adjustSize();
}

void frmMain::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the window including its frame, within the screen area that task bars leave free.
    // This happens at each show event, not just the first.
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmMain::fillRestoreList()
{
    lstSelectDate->clear();
    const BackupStore store(m_session.DBBackupDir(), m_session.programFolder(), m_session.mainDatabase(),
                            m_session.reporter());
    for (const BackupFolder& folder : store.List()) {
        // Passing the list as parent inserts the item and gives the list ownership, so clear()
        // deletes it. The text is for the user only; Restore() works from the path kept in the
        // item's data.
        auto* item = new QListWidgetItem(QLocale::system().toString(folder.date, QLocale::LongFormat), lstSelectDate);
        item->setData(Qt::UserRole, folder.path);
    }
}

void frmMain::Browse()
{
    const QString chosen = BrowseForFolder(this, text("MsgBrowseBackupDBDir"));
    // A cancelled chooser leaves the backup folder as it was.
    if (chosen.isEmpty())
        return;
    m_session.setDBBackupDir(chosen);
    // Read back from the session instead of showing the chosen text, because the session keeps its
    // own form: "/x" is held as "/x/".
    txtDBBackupDir->setText(m_session.DBBackupDir());
}

bool frmMain::Backup()
{
    if (!ask("msgTipCloseAllApp"))
        return false;
    BackupStore store(m_session.DBBackupDir(), m_session.programFolder(), m_session.mainDatabase(),
                      m_session.reporter());
    // Read once, so that the copy, the message and the pruning agree on the day even if midnight
    // passes meanwhile. Pruning counts from it: on 2026-03-01 a folder of 2026-01-30, 30 days
    // back, stays and one of 2026-01-29 goes.
    const QDate today = Clock::today();
    // What went wrong on the way and what it means for the backup are one
    // box, not a box per routine and then a second one.
    ErrorReporter::OneBox failures(text("msgBackDBFailed"), this);
    const bool ok = store.BackupDB(today);
    failures.show();
    // A failure that reported nothing still gets a box, through the failed() check below.
    if (ok) {
        // The user learns where the copy lies; a root whose text has no
        // place for the folder still names it.
        const QString folder = QDir::toNativeSeparators(store.folderOf(today));
        // Without a %1 in the text, arg() would drop the folder, hence the check before it is
        // used.
        const QString done = text("msgBackDBComplete");
        MessageBoxes::show(this, QString::fromLatin1(ZoltvaultSession::kProgram),
                           done.contains(QLatin1String("%1")) ? done.arg(folder) : done + u'\n' + folder,
                           QMessageBox::Ok, QMessageBox::Information);
    }
    else if (!failures.failed())
        MessageBoxes::showFailure(this, QString::fromLatin1(ZoltvaultSession::kProgram), text("msgBackDBFailed"),
                                  QStringLiteral("BackupDB "));
    // Older backups go only once a new one stands, and never the new one.
    if (ok)
        store.DelOutdatedDBBackup(today, store.folderOf(today));
    // The result is that of the copy alone; pruning does not change it.
    return ok;
}

bool frmMain::Restore()
{
    const QListWidgetItem* item = lstSelectDate->currentItem();
    // A list can keep a current item after its selection is cleared, so both are checked and only
    // a visibly selected backup is restored.
    if (!item || !item->isSelected())
        return false;
    // A No to the first question skips the second, and the login comes only after both are
    // accepted.
    if (!ask("msgTipCloseAllApp") || !ask("msgRestoreSetting"))
        return false;
    // Only an administrator may put an older database in place.
    const QString user = login(this);
    if (user.isEmpty())
        return false;
    // Three outcomes: no value means the question could not be answered and ends the restore like
    // a refusal, false brings the message, true goes on.
    const std::optional<bool> admin = m_session.IsAdministrator(user);
    if (!admin)
        return false;
    if (!*admin) {
        inform("msgNotAdministrator");
        return false;
    }
    BackupStore store(m_session.DBBackupDir(), m_session.programFolder(), m_session.mainDatabase(),
                      m_session.reporter());
    const QString folder = item->data(Qt::UserRole).toString();
    bool madeLive = false;
    // RestoreDB shows its own failure box, so none is added here. It sets madeLive when the live
    // file was missing and had to be created.
    if (!store.RestoreDB(folder, &madeLive))
        return false;
    // Which backup went where, and a file made anew, said plainly: a restore
    // is the step taken when something has already gone wrong.
    QStringList said{text("msgRestoreComplete"),
                     text("msgRestoredInto").arg(item->text(), QDir::toNativeSeparators(folder),
                                                 QDir::toNativeSeparators(store.liveDatabase()))};
    if (madeLive)
        said << text("msgRestoreMadeFile").arg(QDir::toNativeSeparators(store.liveDatabase()));
    MessageBoxes::show(this, QString::fromLatin1(ZoltvaultSession::kProgram), said.join(QStringLiteral("\r\n")),
                       QMessageBox::Ok, QMessageBox::Information);
    // Set only here, so every early return above leaves it as it was.
    m_bCancel = false;
    return true;
}

} // namespace zd::vault
