/*
 * Sends questions and notices through one message box call, reducing the answer to a bool where
 * there is a choice.
 */
#include "desk/main/MainMessages.h"

#include "common/MessageBoxes.h"
#include "desk/Program.h"

namespace zd::desk {

namespace {
QString title()
{
    return QString::fromLatin1(Program::kTitle);
}
} // namespace

bool MainMessages::yesNoQuestion(QWidget* parent, const QString& text)
{
    // Any result other than Yes counts as no, so ending during an exchange needs an explicit Yes.
    return MessageBoxes::show(parent, title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                              QMessageBox::No) == QMessageBox::Yes;
}

bool MainMessages::okCancelQuestion(QWidget* parent, const QString& text)
{
    // OK alone gives true; the default button gives false.
    return MessageBoxes::show(parent, title(), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question,
                              QMessageBox::Cancel) == QMessageBox::Ok;
}

void MainMessages::information(QWidget* parent, const QString& text)
{
    // The result is dropped because OK is the only button.
    MessageBoxes::show(parent, title(), text, QMessageBox::Ok, QMessageBox::Information);
}

void MainMessages::warning(QWidget* parent, const QString& text)
{
    MessageBoxes::show(parent, title(), text, QMessageBox::Ok, QMessageBox::Warning);
}

} // namespace zd::desk
