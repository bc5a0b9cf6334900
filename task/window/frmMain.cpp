/*
 * Runs the task's main window: it starts and stops the session's work, shows its status lines and
 * decides how the program ends. One timer drives the session with ticks while the work is started,
 * and another polls the log for new lines and a pending popup. load() must follow the constructor,
 * since it reads the schedule, connects the session's callbacks and may start the work at once.
 * Ending goes through requestQuit(), which either finishes immediately or leaves finishQuit() to
 * the end of the running cycle.
 */
#include "task/window/frmMain.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/MessageBoxes.h"
#include "common/Named.h"
#include "task/core/StartupScript.h"
#include "task/core/TaskSession.h"
#include "task/core/TaskTexts.h"
#include "task/window/PopupNotice.h"
#include "task/window/frmSetting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zd::zoltbot {
namespace {

const QString kForm = QStringLiteral("frmMain");

// The icon of the window and the tray: green while the work runs, grey
// while it is stopped.
QIcon stateIcon(bool running)
{
    QIcon icon;
    // Each size is drawn on its own, with pen widths in proportion: the outline is 1 pixel wide at
    // size 16 and 3 at size 48.
    for (int size : {16, 22, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 40, 40), size / 16.0));
        p.setBrush(running ? QColor(40, 160, 70) : QColor(150, 150, 150));
        p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
        p.setPen(QPen(Qt::white, size / 8.0));
        // The margin is 30 percent of the size: at 16 the line runs through (4.8, 4.8), (11.2,
        // 4.8), (4.8, 11.2) and (11.2, 11.2).
        const double m = size * 0.3;
        p.drawPolyline(QPolygonF({QPointF(m, m), QPointF(size - m, m), QPointF(m, size - m), QPointF(size - m, size - m)}));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// load() asks through this variable, so a function assigned before load() decides whether the
// window gets a tray icon.
std::function<bool()> frmMain::trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };

// Creates the widgets and timers but starts neither timer. The session is kept by reference and is
// still used in the destructor, so it must outlive the window.
frmMain::frmMain(TaskSession& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setObjectName(kForm);
    build();
    timEvents = new QTimer(this);
    timEvents->setInterval(kTickMs);
    connect(timEvents, &QTimer::timeout, this, [this] { m_session.TickInBackground(); });
    m_statusPoll = new QTimer(this);
    m_statusPoll->setInterval(kStatusPollMs);
    connect(m_statusPoll, &QTimer::timeout, this, &frmMain::takeStatus);
    m_popup = new PopupNotice(this);
    m_script = std::make_unique<StartupScript>(m_session.log());
}

frmMain::~frmMain()
{
    // The cycle calls the popup until it ends.
    m_session.WaitForCycle();
    // popup and cycleEnded hold this window's pointer, and the session lives on, so they are
    // emptied once no cycle can be using them.
    m_session.yield = {};
    m_session.popup = {};
    m_session.cycleEnded = {};
}

void frmMain::build()
{
    fraBasicSetting = named(new QGroupBox(this), "fraBasicSetting");
    cmdStartEvent = named(new QPushButton(fraBasicSetting), "cmdStartEvent");
    cmdEndEvent = named(new QPushButton(fraBasicSetting), "cmdEndEvent");
    cmdSetting = named(new QPushButton(fraBasicSetting), "cmdSetting");
    auto* buttons = new QHBoxLayout(fraBasicSetting);
    buttons->addWidget(cmdStartEvent);
    buttons->addWidget(cmdEndEvent);
    buttons->addWidget(cmdSetting);
    buttons->addStretch(1);

    rtxtViewStatus = named(new QPlainTextEdit(this), "rtxtViewStatus");
    rtxtViewStatus->setReadOnly(true);
    rtxtViewStatus->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Past this count the view drops its oldest lines, which bounds its memory however long the
    // task runs.
    rtxtViewStatus->setMaximumBlockCount(TaskLog::kMaxStatusLines);

    auto* all = new QVBoxLayout(this);
    all->addWidget(fraBasicSetting);
    all->addWidget(rtxtViewStatus, 1);
    setMinimumSize(520, 320);
    resize(720, 480);

    connect(cmdStartEvent, &QPushButton::clicked, this, &frmMain::StartAction);
    connect(cmdEndEvent, &QPushButton::clicked, this, &frmMain::StopAction);
    connect(cmdSetting, &QPushButton::clicked, this, &frmMain::SettingsAction);
    FocusOrder::byLayout(this);
}

void frmMain::load()
{
    // Loading comes first because the texts and the schedule used below come from the session. The
    // result decides at the end whether the settings open.
    const bool haveSchedule = m_session.Load();
    FormLook look;
    look.backColor = palette().color(QPalette::Window);
    FormTranslator::SetFormLangString(this, m_session.texts().texts(), look);
    setWindowTitle(QStringLiteral("Zoltbot V%1.%2.%3")
                       .arg(ZOLTBOT_VERSION_MAJOR)
                       .arg(ZOLTBOT_VERSION_MINOR)
                       .arg(ZOLTBOT_VERSION_PATCH));
    // The per-scale lines pad the addresses into a column.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in pixels reports -1 points, so the lower bound of 9 covers that case too.
    fixed.setPointSize(qMax(fixed.pointSize(), 9));
    rtxtViewStatus->setFont(fixed);
    setWindowIcon(stateIcon(false));

    // The cycle reports from its own thread: this window takes its lines
    // and its popup now and then, and at once after its own reports and at
    // the end of each cycle. What came before the window shows is not shown.
    m_session.log().TakeStatus(m_statusRead);
    // The handler touches no widget: it leaves the message in the log, and takeStatus() shows it
    // on the window's side.
    m_session.popup = [this](const QString& message) { m_session.log().OfferPopup(message); };
    // This handler works on widgets, so it has to be called on the window's thread. It also
    // completes a quit that requestQuit() put off.
    m_session.cycleEnded = [this] {
        takeStatus();
        if (m_quitting)
            finishQuit();
    };
    m_statusPoll->start();

    // Changing the window flags makes Qt hide a window that is already visible, so this belongs
    // before the first show.
    if (trayAvailable()) {
        buildTray();
        // Closed from the title bar the task would stop unseen: the window
        // goes to the tray instead, and the tray's menu ends the task.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinimizeButtonHint);
    }
    cmdEndEvent->setEnabled(false);

    QString why;
    if (const auto command = StartupScript::Resolve(m_session.folders().mainIni, m_session.folders().programFolder, &why))
        m_script->Start(*command);

    // Without a schedule the settings come first, and closing them starts the work if autoRun is
    // then set. While the window is still hidden that dialog blocks, so the centring below waits
    // for it.
    if (!haveSchedule)
        SettingsAction();
    else if (m_session.schedule().autoRun)
        StartAction();

    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        // On an available area of 1920 x 1040 at the origin, a 720 x 480 frame gets its top left
        // corner at (600, 280).
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmMain::buildTray()
{
    m_tray = new QSystemTrayIcon(stateIcon(false), this);
    // This text lasts until the first setRunning(), which replaces it with the running or stopped
    // one.
    m_tray->setToolTip(m_session.texts().text(kForm, QStringLiteral("trayTip")));
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("mnuTray"));
    QAction* show = m_trayMenu->addAction(m_session.texts().text(kForm, QStringLiteral("mnuShow")));
    show->setObjectName(QStringLiteral("mnuShow"));
    QAction* quit = m_trayMenu->addAction(m_session.texts().text(kForm, QStringLiteral("mnuExit")));
    quit->setObjectName(QStringLiteral("mnuExit"));
    connect(show, &QAction::triggered, this, &frmMain::restoreFromTray);
    connect(quit, &QAction::triggered, this, [this] { requestQuit(); });
    m_tray->setContextMenu(m_trayMenu);
    // Other reasons, such as the click that opens the context menu, leave the window as it is.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            restoreFromTray();
    });
    m_tray->show();
}

void frmMain::restoreFromTray()
{
    // Only the minimized bit is cleared, so a maximized window comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void frmMain::setRunning(bool running)
{
    // Exactly one of the two buttons is usable, except during a quit, when both stay disabled.
    cmdStartEvent->setEnabled(!running && !m_quitting);
    cmdEndEvent->setEnabled(running && !m_quitting);
    setWindowIcon(stateIcon(running));
    if (m_tray) {
        m_tray->setIcon(stateIcon(running));
        m_tray->setToolTip(
            m_session.texts().global(running ? QStringLiteral("msgTrayRunning") : QStringLiteral("msgTrayStopped")));
    }
}

void frmMain::StartAction()
{
    // The button, load() and the closing settings dialog all come here, so a repeated start or one
    // during a quit does nothing.
    if (m_session.started() || m_quitting)
        return;
    m_session.Start();
    takeStatus();
    timEvents->start();
    setRunning(true);
    showPopup(m_session.texts().global(QStringLiteral("msgTrayRunning")));
}

void frmMain::StopAction()
{
    if (!m_session.started())
        return;
    // The timer stops before the session, so no tick reaches a session that is stopped.
    timEvents->stop();
    m_session.Stop();
    takeStatus();
    setRunning(false);
}

void frmMain::SettingsAction()
{
    if (m_settings || m_quitting)
        return;
    // The work stops before the dialog opens, so no tick runs on settings being edited.
    StopAction();
    m_settings = new frmSetting(m_session, this);
    m_settings->setAttribute(Qt::WA_DeleteOnClose);
    // Runs however the dialog closes. Work that was running before resumes only if autoRun is set,
    // and when finishQuit() rejects the dialog, m_quitting keeps StartAction() from starting
    // anything.
    connect(m_settings, &QDialog::finished, this, [this] {
        if (m_session.schedule().autoRun)
            StartAction();
    });
    if (isVisible()) {
        // Window-modal and without a loop of its own, so that a cycle that
        // runs meanwhile goes on.
        m_settings->open();
    } else {
        m_settings->setWindowModality(Qt::ApplicationModal);
        m_settings->exec();
    }
}

// Returns true if the task has ended by now, false if a running cycle must end first; cycleEnded
// then calls finishQuit().
bool frmMain::requestQuit()
{
    // Set before busy() is asked, so that the end of a running cycle finds the flag and finishes
    // the quit.
    m_quitting = true;
    timEvents->stop();
    cmdStartEvent->setEnabled(false);
    cmdEndEvent->setEnabled(false);
    cmdSetting->setEnabled(false);
    if (m_session.busy()) {
        m_session.log().Show_Log(m_session.texts().global(QStringLiteral("msgWaitForCycle")));
        takeStatus();
        return false;
    }
    finishQuit();
    return true;
}

void frmMain::finishQuit()
{
    // Both requestQuit() and cycleEnded lead here, and the shutdown must run once only.
    if (m_ended)
        return;
    m_ended = true;
    if (m_settings)
        m_settings->reject();
    if (m_session.started()) {
        m_session.Stop();
        setRunning(false);
    }
    // The last lines are fetched before polling stops and the session is unloaded.
    takeStatus();
    m_statusPoll->stop();
    m_session.popup = {};
    m_session.Unload();
    if (m_tray)
        m_tray->hide();
    m_popup->close();
    // A quitApplication that is set takes the place of the normal application quit.
    if (quitApplication)
        quitApplication();
    else
        QCoreApplication::quit();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_ended) {
        event->accept();
        return;
    }
    // Refused by default: the event is accepted further down only when requestQuit() ends the task
    // at once. During a wait for the cycle the window stays open.
    event->ignore();
    if (m_tray && !m_quitting) {
        hide();
        return;
    }
    // Without a tray the window is the task: closing it while the work runs
    // would stop the sending to the scales unseen.
    if (!m_quitting && !confirmEnd())
        return;
    if (requestQuit())
        event->accept();
}

bool frmMain::confirmEnd()
{
    // A running cycle takes precedence over merely started work in choosing the question. With
    // neither, there is nothing to interrupt and no question is asked.
    QString key;
    if (m_session.busy())
        key = QStringLiteral("msgAskEndDuringCycle");
    else if (timEvents->isActive())
        key = QStringLiteral("msgAskEndStarted");
    else
        return true;
    return MessageBoxes::show(this, windowTitle(), m_session.texts().global(key), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Question, QMessageBox::No) == QMessageBox::Yes;
}

void frmMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Hiding waits for the next turn of the event loop, after the state change has been handled.
    // Without a tray icon the window stays minimized normally, as nothing else could bring it
    // back.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_tray)
        QTimer::singleShot(0, this, [this] { hide(); });
}

void frmMain::showPopup(const QString& message)
{
    // The kind is fixed at 1, so messages from the cycle also carry the information picture.
    m_popup->showMessage(message, windowTitle(), 1, m_session.texts().global(QStringLiteral("msgPopupError")),
                         m_session.texts().global(QStringLiteral("msgPopupInformation")));
}

void frmMain::takeStatus()
{
    // A cycle that holds the log (writing to a slow disk, say) is not
    // waited for: what it reports is taken at the next turn.
    const std::optional<TaskLog::StatusNews> news = m_session.log().TakeStatus(m_statusRead);
    if (!news)
        return;
    // The clearing comes before the append, so lines delivered together with it remain visible.
    if (news->cleared)
        rtxtViewStatus->clear();
    if (!news->lines.isEmpty()) {
        rtxtViewStatus->appendPlainText(news->lines.join(QLatin1Char('\n')));
        // Scrolls to the end on new lines, even if the user had scrolled up.
        rtxtViewStatus->verticalScrollBar()->setValue(rtxtViewStatus->verticalScrollBar()->maximum());
    }
    if (news->popup)
        showPopup(*news->popup);
}

} // namespace zd::zoltbot
