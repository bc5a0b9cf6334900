// The password tool's rules: the number a box's text stands for, the stored
// row, and the commands with their rights, scale lists and logs.
#include "KeeperFixture.h"

#include "tools/zoltkeeper/ModePasswords.h"

namespace {

using namespace keepertest;
using zd::keeper::ModePasswords;
using zd::keeper::ModeTexts;
using zd::keeper::PasswordCommands;
using Outcome = zd::keeper::PasswordCommands::Outcome;

// A box is stored only as the number it shows: anything that would reach
// the scale as a password nobody typed reads as nothing.
TEST(ModeNumber, ABoxReadsOnlyAsTheWholeNumberItShows)
{
    struct Case {
        const char* text;
        std::optional<qint32> number;
        bool tooLarge;
    };
    // The two limits of 32 bits pass, and one step beyond either sets tooLarge. The other refused
    // texts leave it false, because they fail the pattern before any conversion.
    const Case cases[] = {
        {"1234", 1234, false},         {"0", 0, false},           {"  42 ", 42, false},
        {"-7", -7, false},             {"99999999", 99999999, false},
        {"2147483647", 2147483647, false},
        {"-2147483648", std::numeric_limits<qint32>::min(), false},
        {"abc", std::nullopt, false},  {"12ab", std::nullopt, false}, {"", std::nullopt, false},
        {"   ", std::nullopt, false},  {"1.5", std::nullopt, false},  {"2,5", std::nullopt, false},
        {"&HFF", std::nullopt, false}, {"0012", std::nullopt, false}, {"-0", std::nullopt, false},
        {"+7", std::nullopt, false},   {"1 2", std::nullopt, false},  {"1e3", std::nullopt, false},
        {"-", std::nullopt, false},    {"2147483648", std::nullopt, true},
        {"-2147483649", std::nullopt, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a ModeNumber that left the flag alone
        // would fail the case.
        bool tooLarge = !c.tooLarge;
        EXPECT_EQ(ModePasswords::ModeNumber(QString::fromLatin1(c.text), &tooLarge), c.number) << c.text;
        EXPECT_EQ(tooLarge, c.tooLarge) << c.text;
    }
}

TEST(ScaleLists, EveryLineEndsWithCrLfAndASendNamesRecordOne)
{
    const QStringList picked{"192.168.1.10", "192.168.1.11"};
    // The port is 2000 plus the address's last number, so .10 gives 2010. The closing 1 is the
    // record number.
    EXPECT_EQ(PasswordCommands::SendList(picked), QStringLiteral("192.168.1.10,2010,1\r\n192.168.1.11,2011,1\r\n"));
    // The same addresses without a record number, since a delete concerns the whole password file.
    EXPECT_EQ(PasswordCommands::DeleteList(picked), QStringLiteral("192.168.1.10,2010\r\n192.168.1.11,2011\r\n"));
    // Only a dotted IPv4 address reaches the driver, in its plain form.
    EXPECT_EQ(PasswordCommands::DeleteList({"192.168.001.012", "scale7", "10.0.0.300", "10.0.0.5 -x"}),
              QStringLiteral("192.168.1.12,2012\r\n"));
    // Send and Delete take an empty list as a cancel, so no picked scales must give no text at
    // all, not even a line end.
    EXPECT_TRUE(PasswordCommands::SendList({}).isEmpty());
}

// Runs the commands without a window. The commands hold the picker by reference and the factory
// points back at calls, so both are members here and outlive the commands each test makes.
class Commands : public KeeperTest {
protected:
    std::unique_ptr<PasswordCommands> Make()
    {
        return std::make_unique<PasswordCommands>(*session, picker, calls.factory());
    }
    // Takes at most eight texts, as nothing checks the index against the array; boxes not given
    // stay empty.
    static ModeTexts Texts(std::initializer_list<const char*> texts)
    {
        ModeTexts out;
        size_t i = 0;
        for (const char* t : texts)
            out[i++] = QString::fromLatin1(t);
        return out;
    }
    ScriptedPicker picker;
    RecordedCalls calls;
};

// Follows the editing state through two rounds: Save is cancelled before Edit, works once after
// it, and is cancelled again until the next Edit.
TEST_F(Commands, SaveComesOnlyAfterEditAndStoresTheNumbersOfTheBoxes)
{
    auto commands = Make();
    EXPECT_EQ(commands->Save(Texts({"1", "2", "3", "4", "5", "6", "7", "8"})), Outcome::Cancelled);
    EXPECT_TRUE(Stored().isEmpty());

    // Holds a value at first, so finding none afterwards proves that Edit overwrote it.
    std::optional<ModeTexts> stored = ModeTexts{};
    EXPECT_EQ(commands->Edit(&stored), Outcome::Done);
    EXPECT_FALSE(stored.has_value());
    EXPECT_TRUE(commands->editing());
    EXPECT_EQ(commands->Save(Texts({"12", "0", " 7 ", "1", "2", "255", "-7", "99999999"})), Outcome::Done);
    // The code 1 comes first, then the numbers in column order; the blanks around 7 are gone and
    // -7 keeps its sign.
    EXPECT_EQ(Stored(), QStringList{"1:12,0,7,1,2,255,-7,99999999"});
    EXPECT_FALSE(commands->editing());
    // These texts are good numbers; the save is cancelled only because the one before it ended
    // editing.
    EXPECT_EQ(commands->Save(Texts({"9", "9", "9", "9", "9", "9", "9", "9"})), Outcome::Cancelled);

    // Edit brings the stored row back; a new save replaces it.
    ASSERT_EQ(commands->Edit(&stored), Outcome::Done);
    ASSERT_TRUE(stored.has_value());
    // The first and the last column are checked, which would show a row read back in another
    // order.
    EXPECT_EQ((*stored)[0], QStringLiteral("12"));
    EXPECT_EQ((*stored)[7], QStringLiteral("99999999"));
    EXPECT_EQ(commands->Save(Texts({"1", "2", "3", "4", "5", "6", "7", "8"})), Outcome::Done);
    EXPECT_EQ(Stored(), QStringList{"1:1,2,3,4,5,6,7,8"});
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
}

// A box whose text is no whole number, or one beyond 32 bits, is refused
// out loud, naming the mode and what it holds, before anything is written;
// editing goes on.
TEST_F(Commands, ABoxThatCannotBeStoredAsShownIsRefusedBeforeAnythingIsWritten)
{
    // A row of ones is stored first, so a deleted row or a single changed value would show.
    StoreOnes();
    auto commands = Make();
    std::optional<ModeTexts> stored;
    ASSERT_EQ(commands->Edit(&stored), Outcome::Done);
    struct Case {
        const char* typed;
        const char* message;
    };
    // The last case passes the pattern and fails only on its size, so it gets the other message.
    const Case cases[] = {
        {"abc", "The password of the D mode reads \"abc\": a password is a whole number"},
        {"12ab", "The password of the D mode reads \"12ab\": a password is a whole number"},
        {"", "The password of the D mode reads \"\": a password is a whole number"},
        {"1.5", "The password of the D mode reads \"1.5\": a password is a whole number"},
        {"&HFF", "The password of the D mode reads \"&HFF\": a password is a whole number"},
        {"0012", "The password of the D mode reads \"0012\": a password is a whole number"},
        {"2147483648", "The password of the D mode, 2147483648, is too large"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that exactly one box can be expected below.
        zd::MessageBoxes::clearHistory();
        int bad = -1;
        EXPECT_EQ(commands->Save(Texts({"1", "2", "3", "4", "5", "6", c.typed, "8"}), &bad), Outcome::Failed)
            << c.typed;
        // The typed text is the seventh of eight, index 6, which modes() names D, as the messages
        // do.
        EXPECT_EQ(bad, 6) << c.typed;
        EXPECT_EQ(Stored(), QStringList{"1:1,1,1,1,1,1,1,1"}) << c.typed;
        // Editing must still be on, or the next case would end as Cancelled instead of Failed.
        EXPECT_TRUE(commands->editing());
        const auto shown = zd::MessageBoxes::history();
        ASSERT_EQ(shown.size(), 1) << c.typed;
        EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(shown[0].text.startsWith(QString::fromUtf8(c.message))) << shown[0].text.toStdString();
    }
}

TEST_F(Commands, AFailingSaveKeepsTheStoredRowAndLogsNoPassword)
{
    StoreOnes();
    // The trigger lets the delete run and then makes the insert fail. The old row can survive that
    // only if the delete is rolled back with it.
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PASSWORD BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto commands = Make();
    std::optional<ModeTexts> stored;
    ASSERT_EQ(commands->Edit(&stored), Outcome::Done);
    // Two numbers that occur nowhere else in the test, so finding them in a log or a box would
    // mean a password got out.
    EXPECT_EQ(commands->Save(Texts({"424242", "535353", "3", "4", "5", "6", "7", "8"})), Outcome::Failed);
    EXPECT_EQ(Stored(), QStringList{"1:1,1,1,1,1,1,1,1"});
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1) << Shown();
    const QString errors = Log(QStringLiteral("ZOLTKEEPER_Error2026-03-01.log"));
    // The report holds the name of the step and the database's own message, here the trigger's
    // text.
    EXPECT_TRUE(errors.contains(QStringLiteral("cmdSave:    refused"))) << errors.toStdString();
    for (const QString& text : {errors, Log(QStringLiteral("ZOLTKEEPER_2026-03-01.log")),
                                zd::MessageBoxes::history().first().text}) {
        EXPECT_FALSE(text.contains(QStringLiteral("424242")));
        EXPECT_FALSE(text.contains(QStringLiteral("535353")));
    }
}

TEST_F(Commands, SendAndDeleteGoToThePickedScalesAndACancelSendsNothing)
{
    // The picker's answer is still empty, which stands for a user who cancels.
    auto commands = Make();
    EXPECT_EQ(commands->Send(), Outcome::Cancelled);
    EXPECT_EQ(commands->Delete(), Outcome::Cancelled);
    EXPECT_TRUE(calls.calls.isEmpty());

    picker.answer = {"192.168.1.10", "192.168.1.11"};
    EXPECT_EQ(commands->Send(), Outcome::Done);
    EXPECT_EQ(commands->Delete(), Outcome::Done);
    EXPECT_EQ(calls.calls, (QStringList{"WRFPWD:192.168.1.10,2010,1\r\n192.168.1.11,2011,1\r\n",
                                        "DELFPWD:192.168.1.10,2010\r\n192.168.1.11,2011\r\n"}));
    // The picker was shown for the two cancelled commands as well as for the two that ran.
    EXPECT_EQ(picker.shown, 4);
    // One line for both scales: the CR LF between them has become "; ", and the one at the end is
    // the log's own.
    EXPECT_TRUE(Log(QStringLiteral("ZOLTKEEPER_2026-03-01.log"))
                    .contains(QStringLiteral("]  DELFPWD 192.168.1.10,2010; 192.168.1.11,2011\r\n")));
}

TEST_F(Commands, AForbiddenCommandIsRefusedAndSoIsEveryCommandWhenRightsCannotBeRead)
{
    Forbid(QStringLiteral("clerk"), QStringLiteral("cmdSend"));
    Forbid(QStringLiteral("clerk"), QStringLiteral("cmdEdit"));
    session->setUserName(QStringLiteral("clerk"));
    picker.answer = {"192.168.1.10"};
    auto commands = Make();
    std::optional<ModeTexts> stored;
    EXPECT_EQ(commands->Edit(&stored), Outcome::Refused);
    EXPECT_FALSE(commands->editing());
    EXPECT_EQ(commands->Send(), Outcome::Refused);
    // The right is checked before the picker opens, so a refused user never gets to choose scales.
    EXPECT_EQ(picker.shown, 0);
    EXPECT_EQ(commands->Delete(), Outcome::Done);
    EXPECT_EQ(calls.calls.size(), 1);
    // One box each for the refused Edit and the refused Send; the permitted Delete shows none.
    ASSERT_EQ(zd::MessageBoxes::history().size(), 2);
    EXPECT_EQ(zd::MessageBoxes::history().first().text, QStringLiteral("You may not use this function."));

    // Another user keeps every right.
    session->setUserName(QStringLiteral("admin"));
    EXPECT_EQ(commands->Send(), Outcome::Done);

    // Without the users database nobody can vouch for a right.
    session->close();
    zd::MessageBoxes::clearHistory();
    // The rights are not even looked up here: the session answers false as soon as one of the two
    // databases is closed.
    EXPECT_EQ(commands->Delete(), Outcome::Refused);
    EXPECT_FALSE(commands->Permitted("cmdSend"));
    // Still the clerk's Delete and the admin's Send; the refused Delete added nothing.
    EXPECT_EQ(calls.calls.size(), 2);
}

} // namespace
