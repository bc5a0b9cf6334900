#pragma once
// The sending commands' questions as the main window's message boxes: texts
// from the language table (window "frmMain", or "Global" for the database
// question), the program's title, Yes and No with No as the default.
#include "desk/send/SendQuestions.h"

class QWidget;

namespace zd {
class LanguageTexts;
}

namespace zd::desk {

class BoxQuestions : public SendQuestions {
public:
    BoxQuestions(const LanguageTexts* texts, QWidget* parent = nullptr);

    // The window the boxes belong to.
    void setParent(QWidget* parent) { m_parent = parent; }

    bool AskYes(Question question) override;

private:
    const LanguageTexts* m_texts;
    QWidget* m_parent;
};

} // namespace zd::desk
