/*
 * Maps each question to a language-table form, key and icon, shows one Yes/No box and reports
 * whether the user agreed.
 */
#include "desk/send/BoxQuestions.h"

#include "common/LanguageTexts.h"
#include "common/MessageBoxes.h"
#include "desk/Program.h"

namespace zd::desk {

BoxQuestions::BoxQuestions(const LanguageTexts* texts, QWidget* parent) : m_texts(texts), m_parent(parent) {}

bool BoxQuestions::AskYes(Question question)
{
    QString form = QStringLiteral("frmMain");
    QString key;
    QMessageBox::Icon icon = QMessageBox::Question;
    switch (question) {
    case Question::ConfirmDeleteAllPLU:
        key = QStringLiteral("msgConfirmDeleteAllPLU");
        break;
    case Question::ConfirmDelete:
        key = QStringLiteral("msgConfirmDelete");
        break;
    case Question::DeletePLUFromDB:
        form = QStringLiteral("Global");
        key = QStringLiteral("DeletePLUFromDBYesNo");
        icon = QMessageBox::NoIcon;
        break;
    }
    // Without a language table the box still appears, with an empty text.
    const QString text = m_texts ? m_texts->GetLangString(form, key) : QString();
    // No is the default of every one of them: a hasty Enter deletes nothing.
    const auto answer = MessageBoxes::show(m_parent, QString::fromLatin1(Program::kTitle), text,
                                           QMessageBox::Yes | QMessageBox::No, icon, QMessageBox::No);
    // Any result other than Yes counts as a refusal, so a caller needs to test only for true
    // before it goes on.
    return answer == QMessageBox::Yes;
}

} // namespace zd::desk
