/*
 * Asks for a new password twice and writes it for the user name handed in by the login window. The
 * constructor builds the controls and then swaps in their translated texts; onOK compares the two
 * boxes and passes the password to LoginCheck. The dialog is accepted only after the write has
 * succeeded, and a mismatch or a failed write shows a box and leaves it open with both entries in
 * place.
 */
#include "login/frmLoginAdvance.h"

#include "common/MessageBoxes.h"
#include "login/LoginCheck.h"
#include "login/LoginSettings.h"
#include "login/LoginTexts.h"
#include "login/LoginTranslator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zd::login {

namespace {
const QString kForm = QStringLiteral("frmLoginAdvance");
}

// The old password is not asked for here: the caller must have checked it first, as
// frmLogin::onAdvance does. The database and the texts are kept by reference and must outlive the
// dialog.
frmLoginAdvance::frmLoginAdvance(db::Database& users, const LoginTexts& texts,
                                 const LoginSettings& settings, QString userName, QWidget* parent)
    : QDialog(parent), m_users(users), m_texts(texts), m_userName(std::move(userName))
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Change Password"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    lblEnterNewPassword = new QLabel(QStringLiteral("Enter new password:"), this);
    lblEnterNewPassword->setObjectName(QStringLiteral("lblEnterNewPassword"));
    txtEnterNewPassword = new QLineEdit(this);
    txtEnterNewPassword->setObjectName(QStringLiteral("txtEnterNewPassword"));
    txtEnterNewPassword->setEchoMode(QLineEdit::Password);
    lblConfirmNewPassword = new QLabel(QStringLiteral("Confirm new password:"), this);
    lblConfirmNewPassword->setObjectName(QStringLiteral("lblConfirmNewPassword"));
    txtConfirmNewPassword = new QLineEdit(this);
    txtConfirmNewPassword->setObjectName(QStringLiteral("txtConfirmNewPassword"));
    txtConfirmNewPassword->setEchoMode(QLineEdit::Password);
    txtEnterNewPassword->setMinimumWidth(180);

    // These buttons keep the auto-default setting that Qt gives push buttons in a dialog, so Enter
    // in a text box presses OK without the extra connections the login window needs.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(lblEnterNewPassword, 0, 0);
    grid->addWidget(txtEnterNewPassword, 0, 1);
    grid->addWidget(lblConfirmNewPassword, 1, 0);
    grid->addWidget(txtConfirmNewPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmLoginAdvance::onOK);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Runs last because the controls must already exist under their names; the settings are needed
    // just for this call and are not kept.
    LoginTranslator::SetFormLangString(this, m_texts, settings);
}

void frmLoginAdvance::onOK()
{
    // An exact comparison with letter case: "one" and "One" do not match. Two empty boxes do
    // match, so an empty password goes on to ChangePassword.
    if (txtConfirmNewPassword->text() != txtEnterNewPassword->text()) {
        MessageBoxes::show(
            this, m_texts.GetLangString(kForm, QStringLiteral("msgPasswordsNotMatchCaption"), this),
            m_texts.GetLangString(kForm, QStringLiteral("msgPasswordsNotMatch"), this),
            QMessageBox::Ok, QMessageBox::Critical);
        return;
    }
    // A write that fails must not pass for a changed password: say so and
    // keep the window open.
    QString error;
    if (!LoginCheck::ChangePassword(m_users, m_userName, txtEnterNewPassword->text(), &error)) {
        MessageBoxes::show(this, QStringLiteral("Login"), error);
        return;
    }
    // Closing as accepted does not log the user in; the login window is still open underneath.
    accept();
}

} // namespace zd::login
