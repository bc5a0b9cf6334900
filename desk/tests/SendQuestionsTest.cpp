// The delete questions as the main window asks them: texts from the
// language table, the program's title, Yes and No with No as the default.
#include "SendFixture.h"

#include "common/LanguageTexts.h"
#include "desk/send/BoxQuestions.h"

namespace zd::desk::sendtest {
namespace {

using Q = SendQuestions::Question;

// One box with its expected answer. A preset of NoButton stands for a user who presses nothing, so
// the box's default decides, and yes is what AskYes must then return.
struct QuestionCase {
    const char* name;
    Q question;
    const char* text;
    QMessageBox::StandardButton preset;
    bool yes;
    friend void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }
};

class SendQuestionsTest : public SendTest, public ::testing::WithParamInterface<QuestionCase> {
protected:
    // The preset answer is static state shared by all tests. Without the reset, the Yes of one
    // case would answer boxes in later tests.
    void TearDown() override
    {
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        SendTest::TearDown();
    }
};

// The two cases without a preset must come out as No, which proves the default button. The one
// with Yes proves that a pressed button overrides it.
INSTANTIATE_TEST_SUITE_P(
    Boxes, SendQuestionsTest,
    ::testing::Values(
        QuestionCase{"DeleteAllDefaultsToNo", Q::ConfirmDeleteAllPLU,
                     "Do you want to delete all PLUs on the scales you choose next?", QMessageBox::NoButton, false},
        QuestionCase{"DeleteSelectedAnsweredYes", Q::ConfirmDelete, "Do you want to delete the selected PLUs?",
                     QMessageBox::Yes, true},
        QuestionCase{"DatabaseDefaultsToNo", Q::DeletePLUFromDB,
                     "Do you want to delete these PLUs from the database on this computer as well, whether or not "
                     "they were deleted on the scales?",
                     QMessageBox::NoButton, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SendQuestionsTest, TheBoxCarriesItsTextAndAnswersWithItsDefaultOrTheUsersButton)
{
    // The fixture's language connection supplies the texts, so the expected wording is compared
    // with what the English table gives.
    LanguageTexts texts(connections.language(), QStringLiteral("ZOLTDESK.EXE"), QStringLiteral("English"));
    BoxQuestions boxes(&texts);
    MessageBoxes::setPresetAnswer(GetParam().preset);
    EXPECT_EQ(boxes.AskYes(GetParam().question), GetParam().yes);
    // Fatal, because first() must not be called on an empty list. It also proves that one question
    // opens exactly one box.
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    const auto shown = MessageBoxes::history().first();
    EXPECT_EQ(shown.title, QStringLiteral("Zoltdesk"));
    EXPECT_EQ(shown.text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(shown.buttons, QMessageBox::Yes | QMessageBox::No);
}

} // namespace
} // namespace zd::desk::sendtest
