/*
 * Fills its controls from the SettingsValues that SettingsForm::Load returns and keeps those
 * values in m_values as the working copy until they are saved. The two kinds of input take
 * different paths: retrieve times change m_values at once and the list is rebuilt from it, while
 * the other controls are read only when Save() calls collect(). Save() checks the interval, writes
 * through SettingsForm and only then hands the new settings to the running session. Enter, Delete
 * and mouse clicks reach these commands through keyPressEvent() and the event filter that build()
 * installs.
 */
#include "task/window/frmSetting.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/Named.h"
#include "common/MessageBoxes.h"
#include "controls/Glosspush.h"
#include "platform/clock.h"
#include "task/core/TaskSession.h"
#include "task/core/TaskTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zd::zoltbot {
namespace {

// Both the dialog's object name and the key under which Save() looks up its message texts.
const QString kForm = QStringLiteral("frmSetting");

// The display format also decides what can be edited: HH counts 00 to 23, and a part left out of
// the format has no section to type in.
QTimeEdit* timeBox(QWidget* parent, const char* name, const char* format)
{
    auto* box = named(new QTimeEdit(parent), name);
    box->setDisplayFormat(QString::fromLatin1(format));
    return box;
}

// The buddy takes the focus when the label's shortcut letter is pressed, so it has to exist before
// its label is made.
QLabel* label(QWidget* parent, const char* name, QWidget* buddy)
{
    auto* l = named(new QLabel(parent), name);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// The order matters: build() makes the controls without texts, the translator then fills them in,
// and the title is read back after that to put the program's name before it.
frmSetting::frmSetting(TaskSession& session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setObjectName(kForm);
    build();
    FormLook look;
    look.backColor = palette().color(QPalette::Window);
    FormTranslator::SetFormLangString(this, session.texts().texts(), look);
    // At the first start the dialog comes before the main window: its title
    // names the program it belongs to.
    setWindowTitle(QStringLiteral("%1 - %2").arg(QString::fromLatin1(TaskTexts::kProgram), windowTitle()));

    QString problem;
    // The session supplies the transfer mode; everything else comes from the database, the folders
    // and the current time.
    m_values = SettingsForm::Load(session.mainDb(), session.folders(), session.settings().transferMode, Clock::now(),
                                  &problem);
    // A problem while loading does not stop the dialog: it is reported to the log and the values
    // that Load returned are shown.
    if (!problem.isEmpty())
        session.log().ShowError(QStringLiteral("frmSetting.Form_Load"), problem);
    // Shown before the size is fitted, because showValues() may hide the retrieve group and so
    // change the space needed.
    showValues(m_values);
    adjustSize();
}

// Creates controls, layouts and connections but sets no values; called once, from the constructor,
// before anything else touches the control pointers.
void frmSetting::build()
{
    auto* fraFullData = named(new QGroupBox(this), "fraFullData");
    txtFullDataTime = timeBox(fraFullData, "txtFullDataTime", "HH:mm:ss");
    auto* full = new QGridLayout(fraFullData);
    full->addWidget(label(fraFullData, "lblTimeSet", txtFullDataTime), 0, 0);
    full->addWidget(txtFullDataTime, 0, 1);
    full->setColumnStretch(2, 1);

    auto* fraUpdate = named(new QGroupBox(this), "fraUpdate");
    txtStartTime = timeBox(fraUpdate, "txtStartTime", "HH:mm:ss");
    txtEndTime = timeBox(fraUpdate, "txtEndTime", "HH:mm:ss");
    txtIntervalTime = named(new QSpinBox(fraUpdate), "txtIntervalTime");
    // 0 can be typed, so that Save refuses it with a word instead of the
    // box silently going back to what it held.
    txtIntervalTime->setRange(0, CycleSchedule::kMaxInterval);
    txtIntervalTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chkAutoRun = named(new QCheckBox(fraUpdate), "chkAutoRun");
    auto* update = new QGridLayout(fraUpdate);
    update->addWidget(label(fraUpdate, "lblStartTime", txtStartTime), 0, 0);
    update->addWidget(txtStartTime, 0, 1);
    update->addWidget(label(fraUpdate, "Label2", txtEndTime), 1, 0);
    update->addWidget(txtEndTime, 1, 1);
    update->addWidget(label(fraUpdate, "lblDoEventsTime", txtIntervalTime), 2, 0);
    update->addWidget(txtIntervalTime, 2, 1);
    update->addWidget(named(new QLabel(fraUpdate), "lbl_min"), 2, 2);
    update->addWidget(chkAutoRun, 3, 0, 1, 3);
    update->setColumnStretch(3, 1);

    auto* fraUpdateFileSetting = named(new QGroupBox(this), "fraUpdateFileSetting");
    dtpClearUPDFile = timeBox(fraUpdateFileSetting, "dtpClearUPDFile", "HH:mm:ss");
    txtUDPFileMaxValue = named(new QSpinBox(fraUpdateFileSetting), "txtUDPFileMaxValue");
    txtUDPFileMaxValue->setRange(0, static_cast<int>(SettingsForm::kMaxUpdateFileKB));
    txtUDPFileMaxValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* updateFile = new QGridLayout(fraUpdateFileSetting);
    updateFile->addWidget(label(fraUpdateFileSetting, "lblUPDFileTimeSet", dtpClearUPDFile), 0, 0);
    updateFile->addWidget(dtpClearUPDFile, 0, 1);
    updateFile->addWidget(label(fraUpdateFileSetting, "lblMaxFileLen", txtUDPFileMaxValue), 1, 0);
    updateFile->addWidget(txtUDPFileMaxValue, 1, 1);
    updateFile->addWidget(named(new QLabel(fraUpdateFileSetting), "lblKBytes"), 1, 2);
    updateFile->setColumnStretch(3, 1);

    fraRetrieveData = named(new QGroupBox(this), "fraRetrieveData");
    // Hours and minutes only. showValues() sets no time here, so the picker starts at 00:00 and
    // its seconds stay 0.
    dtpRetrieveDataTime = timeBox(fraRetrieveData, "dtpRetrieveDataTime", "HH:mm");
    lst_receiveTime = named(new QListWidget(fraRetrieveData), "lst_receiveTime");
    lst_receiveTime->setMinimumHeight(90);
    auto* comments = named(new QLabel(fraRetrieveData), "lbl_comments");
    comments->setWordWrap(true);
    auto* retrieve = new QGridLayout(fraRetrieveData);
    retrieve->addWidget(label(fraRetrieveData, "lblRetrieveTimeSet", dtpRetrieveDataTime), 0, 0);
    retrieve->addWidget(dtpRetrieveDataTime, 0, 1);
    retrieve->addWidget(lst_receiveTime, 1, 0, 1, 3);
    retrieve->addWidget(comments, 2, 0, 1, 3);
    retrieve->setColumnStretch(2, 1);
    retrieve->setRowStretch(1, 1);

    cmdOK = named(new Glosspush(this), "cmdOK");
    cmdExit = named(new Glosspush(this), "cmdExit");

    // Only the retrieve-time list grows with the dialog.
    for (QGroupBox* fixed : {fraFullData, fraUpdate, fraUpdateFileSetting})
        fixed->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto* left = new QVBoxLayout;
    left->addWidget(fraFullData);
    left->addWidget(fraUpdate);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(fraUpdateFileSetting);
    right->addWidget(fraRetrieveData, 1);
    // Matters only while fraRetrieveData is hidden: the spacer then takes the spare height and
    // keeps the update-file group at the top. With the group visible, its stretch of 1 wins over
    // this 0.
    right->addStretch(0);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto* all = new QVBoxLayout(this);
    all->addLayout(columns, 1);
    all->addLayout(buttons);

    // The list needs two filters: key presses go to the list itself, mouse events to its viewport.
    dtpRetrieveDataTime->installEventFilter(this);
    lst_receiveTime->installEventFilter(this);
    lst_receiveTime->viewport()->installEventFilter(this);
    connect(cmdOK, &Glosspush::clicked, this, &frmSetting::Save);
    connect(cmdExit, &Glosspush::clicked, this, &QDialog::reject);
    FocusOrder::byLayout(this);
}

// The list is filled from m_values, not from v, so m_values must already hold the same values when
// this is called.
void frmSetting::showValues(const SettingsValues& v)
{
    txtFullDataTime->setTime(v.fullDataTime);
    txtStartTime->setTime(v.startTime);
    txtEndTime->setTime(v.endTime);
    txtIntervalTime->setValue(v.interval);
    chkAutoRun->setChecked(v.autoRun);
    dtpClearUPDFile->setTime(v.clearUpdateFileTime);
    // A spin box moves a value outside its range to the nearest limit, and collect() later reads
    // back what the box shows.
    txtUDPFileMaxValue->setValue(static_cast<int>(v.updateFileMaxKB));
    lst_receiveTime->setEnabled(v.retrieveEditable);
    dtpRetrieveDataTime->setEnabled(v.retrieveEditable);
    fraRetrieveData->setVisible(v.retrieveVisible);
    fillList();
}

// Rebuilds the whole list so that row n is always entry n of m_values.retrieveTimes;
// RemoveRetrieveTime() relies on that match. The refill leaves no current row.
void frmSetting::fillList()
{
    lst_receiveTime->clear();
    lst_receiveTime->addItems(m_values.retrieveTimes);
}

// Leaves out the retrieve times, which are already up to date in m_values, and the two retrieve
// flags, which stay as loaded.
void frmSetting::collect()
{
    m_values.fullDataTime = txtFullDataTime->time();
    m_values.startTime = txtStartTime->time();
    m_values.endTime = txtEndTime->time();
    m_values.interval = txtIntervalTime->value();
    m_values.autoRun = chkAutoRun->isChecked();
    m_values.clearUpdateFileTime = dtpClearUPDFile->time();
    m_values.updateFileMaxKB = txtUDPFileMaxValue->value();
}

void frmSetting::AddRetrieveTime()
{
    SettingsForm::AddRetrieveTime(m_values, dtpRetrieveDataTime->time());
    fillList();
    // Makes the last row current, which also scrolls it into view; with an empty list this is row
    // -1, meaning none.
    lst_receiveTime->setCurrentRow(lst_receiveTime->count() - 1);
}

// The row is an index into m_values.retrieveTimes, which holds because fillList() keeps both in
// the same order.
void frmSetting::RemoveRetrieveTime(int row)
{
    SettingsForm::RemoveRetrieveTime(m_values, row);
    fillList();
}

// Runs in three steps, each of which may end it: check, write, apply. On a refusal or a failed
// write the dialog stays open, m_saved stays false and the session keeps its old settings.
void frmSetting::Save()
{
    collect();
    // Checked before anything is written, so a refused interval leaves the stored settings as they
    // were.
    if (!SettingsForm::IntervalAccepted(m_values.interval)) {
        MessageBoxes::show(this, boxTitle(),
                           m_session.texts().text(kForm, QStringLiteral("msgIntervalRange")).arg(CycleSchedule::kMaxInterval),
                           QMessageBox::Ok, QMessageBox::Warning);
        txtIntervalTime->setFocus();
        // With the refused number selected, the next digit typed replaces it.
        txtIntervalTime->selectAll();
        return;
    }
    // Filled by SettingsForm::Save and passed on, so the session gets the schedule row that
    // belongs to this save.
    ScheduleRow row;
    QString error;
    if (!SettingsForm::Save(m_session.mainDb(), m_session.folders(), m_values, &row, &error)) {
        // The dialog stays open with what was typed.
        m_session.log().ShowError(QStringLiteral("frmSetting.cmdOK_Click"), error);
        MessageBoxes::show(this, boxTitle(),
                           m_session.texts().text(kForm, QStringLiteral("msgSaveFailed")) + QStringLiteral("\n\n") +
                               error,
                           QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Only after the write has succeeded, so that the session does not work with settings that
    // were never stored.
    m_session.ApplySettings(row, m_values.retrieveTimes, m_values.retrieveEditable);
    // Set before accept(), whose signals may lead a listener to ask saved().
    m_saved = true;
    accept();
}

// Uses the top-level window of the parent, so the parent may be any widget inside it; without a
// parent, or with an empty title, the program's name is used.
QString frmSetting::boxTitle() const
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    return owner && !owner->windowTitle().isEmpty() ? owner->windowTitle() : QString::fromLatin1(TaskTexts::kProgram);
}

void frmSetting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the window that opened it, or on the screen before the
    // main window shows.
    const QWidget* owner = parentWidget() && parentWidget()->isVisible() ? parentWidget()->window() : nullptr;
    // Without a screen the last choice is a rectangle of the dialog's own size at the origin.
    const QRect area = owner ? owner->frameGeometry()
                             : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
    // move() places the frame's corner, so the frame with its title bar is centred, not the inner
    // area. A 400 x 300 frame over an area of 1000 x 800 at 0,0 lands at 300,250.
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void frmSetting::keyPressEvent(QKeyEvent* event)
{
    // The suite's push button is no default button of the dialog: an Enter
    // that no control took is OK. Esc stays the dialog's Cancel.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The keypad's Enter carries KeypadModifier, which is why that flag is masked out above.
        // Enter with Shift, Ctrl or Alt goes on to QDialog.
        Save();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returning true ends the event here; whatever is not handled goes to the base class.
bool frmSetting::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dtpRetrieveDataTime && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            AddRetrieveTime();
            // Enter must stop here: passed on, it would climb from the picker to keyPressEvent()
            // and save the dialog.
            return true;
        }
    }
    if (watched == lst_receiveTime && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && lst_receiveTime->currentRow() >= 0) {
        RemoveRetrieveTime(lst_receiveTime->currentRow());
        return true;
    }
    if (watched == lst_receiveTime->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QListWidgetItem* item = lst_receiveTime->itemAt(mouse->position().toPoint());
            // Only remembered; the press itself goes on to the list, which selects the row as
            // usual.
            m_pressedRow = item ? lst_receiveTime->row(item) : -1;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QListWidgetItem* item = lst_receiveTime->itemAt(mouse->position().toPoint());
            // Kept as a number because removing rebuilds the list and deletes the item. A press on
            // row 2 released over row 3 removes nothing.
            const int row = item ? lst_receiveTime->row(item) : -1;
            if (row >= 0 && row == m_pressedRow)
                RemoveRetrieveTime(row);
            // Also makes a double click remove one time only: its second press arrives as
            // MouseButtonDblClick, which records no row, so the second release finds -1 and leaves
            // alone the time that moved up.
            m_pressedRow = -1;
            return row >= 0;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zd::zoltbot
