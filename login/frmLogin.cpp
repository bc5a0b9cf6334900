/*
 * Builds the login dialog, checks what was typed and remembers the name that passed. The user name
 * box switches OK and Advance on and off, and both buttons run GetLoginStatus, which stores the
 * name in m_userName after an accepted check. OK then closes the dialog or asks whether to try
 * again; Advance opens the password window on top and leaves this one open. After the dialog has
 * ended, acceptedUserName gives the name if it was closed through an accepted OK.
 */
#include "login/frmLogin.h"

#include "common/MessageBoxes.h"
#include "login/LoginCheck.h"
#include "login/LoginSettings.h"
#include "login/LoginTexts.h"
#include "login/LoginTranslator.h"
#include "login/frmLoginAdvance.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zd::login {

namespace {
const QString kForm = QStringLiteral("frmLogin");

// The object name is more than a label for debugging: it matches the control's key in the language
// table, as in frmLogin.cmdAdvance, so renaming a control loses its text.
QPushButton* makeButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the text boxes: it acts as OK only with a user name.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}
} // namespace

// Keeps references to the database, the texts and the settings, so all three must outlive the
// dialog.
frmLogin::frmLogin(db::Database& users, const LoginTexts& texts, const LoginSettings& settings,
                   QWidget* parent)
    : QDialog(parent), m_users(users), m_texts(texts), m_settings(settings)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    wndLogin = new QFrame(this);
    wndLogin->setObjectName(QStringLiteral("wndLogin"));
    wndLogin->setFrameShape(QFrame::StyledPanel);
    // A child widget does not paint its background role by default; without this the highlighted
    // text would stand on the plain window colour.
    wndLogin->setAutoFillBackground(true);
    wndLogin->setBackgroundRole(QPalette::Highlight);
    wndLoginText = new QLabel(QStringLiteral("Zoltcore User Login"), wndLogin);
    wndLoginText->setForegroundRole(QPalette::HighlightedText);
    QFont bar = wndLoginText->font();
    bar.setBold(true);
    bar.setPointSize(bar.pointSize() + 2);
    wndLoginText->setFont(bar);
    auto* barLayout = new QHBoxLayout(wndLogin);
    barLayout->addWidget(wndLoginText);

    FrameLogin = new QGroupBox(QStringLiteral("Enter Login Information"), this);
    FrameLogin->setObjectName(QStringLiteral("FrameLogin"));
    lblUserName = new QLabel(QStringLiteral("User Name:"), FrameLogin);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    txtUserName = new QLineEdit(FrameLogin);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    lblPassword = new QLabel(QStringLiteral("Password:"), FrameLogin);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    txtPassword = new QLineEdit(FrameLogin);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    lblUserName->setBuddy(txtUserName);
    lblPassword->setBuddy(txtPassword);
    auto* grid = new QGridLayout(FrameLogin);
    grid->addWidget(lblUserName, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    txtUserName->setMinimumWidth(200);

    cmdOK = makeButton("cmdOK", QStringLiteral("OK"), this);
    cmdCancel = makeButton("cmdCancel", QStringLiteral("Cancel"), this);
    cmdAdvance = makeButton("cmdAdvance", QStringLiteral("Advance"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdAdvance);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wndLogin);
    layout->addWidget(FrameLogin);
    layout->addLayout(buttons);
    // The window follows the size its layout asks for, so it still fits after the texts are
    // replaced below.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(txtUserName, &QLineEdit::textChanged, this, &frmLogin::onUserNameChanged);
    connect(txtUserName, &QLineEdit::returnPressed, this, &frmLogin::onEnter);
    connect(txtPassword, &QLineEdit::returnPressed, this, &frmLogin::onEnter);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::onOK);
    connect(cmdAdvance, &QPushButton::clicked, this, &frmLogin::onAdvance);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    m_userName.clear();
    // Must come after the controls exist and have their object names, since it replaces the texts
    // set above.
    LoginTranslator::SetFormLangString(this, m_texts, m_settings);
    // The bar's text is kept under the name of the frame, while the label that shows it has no
    // object name, so it is fetched separately.
    wndLoginText->setText(m_texts.GetLangString(kForm, QStringLiteral("wndLogin"), this));
    // The empty box has not sent textChanged yet, so the starting state is set by hand.
    cmdOK->setEnabled(false);
    cmdAdvance->setEnabled(false);
    cmdCancel->setEnabled(true);
}

// Without a parent the window is centred on the screen area left free by the taskbar. For an area
// of 1920x1040 at 0,0 and a window of 300x200 the centres are 959,519 and 149,99, which puts the
// corner at 810,420.
void frmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!parentWidget()) {
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    txtUserName->setFocus();
}

// A successful check through Advance also fills m_userName, so the dialog's result has to be
// tested as well as the name.
QString frmLogin::acceptedUserName() const
{
    return result() == QDialog::Accepted ? m_userName : QString();
}

void frmLogin::onUserNameChanged(const QString& text)
{
    cmdOK->setEnabled(!text.isEmpty());
    cmdAdvance->setEnabled(!text.isEmpty());
}

// Enter in a text box arrives here even while OK is disabled, hence the separate test for an empty
// name.
void frmLogin::onEnter()
{
    if (!txtUserName->text().isEmpty())
        onOK();
}

bool frmLogin::GetLoginStatus()
{
    // Cleared before the check, so that each way of failing leaves no name from an earlier
    // success.
    m_userName.clear();
    const auto result = LoginCheck::GetLoginStatus(m_users, txtUserName->text(), txtPassword->text());
    if (result.outcome == LoginCheck::Outcome::QueryFailed) {
        // Shows the database's own message; onOK and onAdvance then add their usual failure box,
        // so the user sees two.
        MessageBoxes::show(this, QStringLiteral("Login"), result.error);
        return false;
    }
    if (result.outcome != LoginCheck::Outcome::Accepted)
        return false;
    m_userName = txtUserName->text();
    return true;
}

void frmLogin::retry()
{
    txtPassword->clear();
    // The name stays but is selected, so typing replaces it, and the buttons stay enabled.
    txtUserName->setFocus();
    txtUserName->selectAll();
}

void frmLogin::onOK()
{
    if (GetLoginStatus()) {
        accept();
        return;
    }
    const auto answer = MessageBoxes::show(
        this, m_texts.GetLangString(kForm, QStringLiteral("msgLoginFailureRetryCaption"), this),
        m_texts.GetLangString(kForm, QStringLiteral("msgLoginFailureRetry"), this),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Critical);
    // An answer other than Yes ends the dialog as rejected.
    if (answer == QMessageBox::Yes)
        retry();
    else
        reject();
}

void frmLogin::onAdvance()
{
    if (GetLoginStatus()) {
        // exec blocks until the password window closes, and its result is not used. The password
        // box here keeps the old password, so after a change the new one must be typed before OK
        // succeeds.
        frmLoginAdvance advance(m_users, m_texts, m_settings, txtUserName->text(), this);
        advance.exec();
        return;
    }
    MessageBoxes::show(
        this, m_texts.GetLangString(kForm, QStringLiteral("msgLoginModifyPasswordCaption"), this),
        m_texts.GetLangString(kForm, QStringLiteral("msgLoginModifyPassword"), this),
        QMessageBox::Ok, QMessageBox::Critical);
    retry();
}

} // namespace zd::login
