#pragma once
// The questions the sending commands ask before anything is deleted. The
// program asks them in message boxes (BoxQuestions); tests script the
// answers.
namespace zd::desk {

class SendQuestions {
public:
    enum class Question {
        ConfirmDeleteAllPLU,   // every PLU on the scales to be picked
        ConfirmDelete,         // the collected PLUs on the scales to be picked
        DeletePLUFromDB,       // afterwards: the same PLUs from the database too
    };

    virtual ~SendQuestions() = default;
    // True for Yes.
    virtual bool AskYes(Question question) = 0;
};

} // namespace zd::desk
