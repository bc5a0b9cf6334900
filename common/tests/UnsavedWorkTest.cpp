// The question before typed work is dropped: what each answer does with the
// work, and that the keys of the shown box keep it (Enter saves, Escape
// cancels).
#include "common/MessageBoxes.h"
#include "common/windows/UnsavedWork.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using zd::MessageBoxes;
using zd::UnsavedWork;

// The mode, the preset answer and the history belong to MessageBoxes, not to the fixture, so they
// outlive a test. TearDown puts the first two back; otherwise the interactive mode set below would
// leave a later test waiting at a real box.
class UnsavedWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureAppWithLoggedBoxes();
        MessageBoxes::clearHistory();
    }
    void TearDown() override
    {
        MessageBoxes::setMode(MessageBoxes::Mode::LogOnly);
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    }
};

TEST_F(UnsavedWorkTest, EachAnswerSavesDropsOrKeepsTheWork)
{
    // saveStands is what the save callback returns, goesOn the answer expected from settle(), and
    // saves how often the callback must have run.
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        bool saveStands;
        bool goesOn;
        int saves;
    };
    // NoButton means that no answer is preset, so the box gives its default, Yes, and one save is
    // expected. For No and Cancel the value of saveStands plays no part, because the callback must
    // not run.
    const Case cases[] = {
        {"the default button saves", QMessageBox::NoButton, true, true, 1},
        {"Yes saves", QMessageBox::Yes, true, true, 1},
        {"a save that does not stand keeps the window", QMessageBox::Yes, false, false, 1},
        {"No drops the work without saving", QMessageBox::No, true, true, 0},
        {"Cancel keeps the window without saving", QMessageBox::Cancel, true, false, 0},
    };
    QWidget owner;
    for (const Case& c : cases) {
        // Emptied for each case, so that a history of one entry below proves that settle() asked
        // exactly once.
        MessageBoxes::clearHistory();
        MessageBoxes::setPresetAnswer(c.answer);
        int saves = 0;
        const bool goesOn = UnsavedWork::settle(&owner, QStringLiteral("Tool"), QStringLiteral("Save the changes?"),
                                                [&] {
                                                    ++saves;
                                                    return c.saveStands;
                                                });
        EXPECT_EQ(goesOn, c.goesOn) << c.what;
        EXPECT_EQ(saves, c.saves) << c.what;
        const auto shown = MessageBoxes::history();
        // Stops the test here when nothing was shown, because the lines below read the first
        // entry.
        ASSERT_EQ(shown.size(), 1) << c.what;
        EXPECT_EQ(shown[0].title, QStringLiteral("Tool"));
        EXPECT_EQ(shown[0].text, QStringLiteral("Save the changes?"));
        EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << c.what;
    }
}

// The box a user sees: Enter takes the default button and saves, Escape
// cancels and keeps everything.
TEST_F(UnsavedWorkTest, EnterOnTheShownBoxSavesAndEscapeKeepsTheWork)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    MessageBoxes::setMode(MessageBoxes::Mode::Interactive);
    for (const auto& [key, goesOn, saves] : {std::tuple{Qt::Key_Return, true, 1}, std::tuple{Qt::Key_Escape, false, 0}}) {
        int saved = 0;
        bool pressed = false;
        QTimer press;
        press.setInterval(20);
        // settle() does not return while the box is open, so the key has to come from a timer that
        // fires inside the box's own event loop. It tries again every 20 ms until a message box is
        // the active modal widget. The key is copied into k because C++17 lambdas cannot capture a
        // structured binding by name.
        QObject::connect(&press, &QTimer::timeout, [&, k = key] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                pressed = true;
                QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
                QApplication::sendEvent(box, &press);
                QApplication::sendEvent(box, &release);
            }
        });
        press.start();
        const bool answer = UnsavedWork::settle(&owner, QStringLiteral("Tool"), QStringLiteral("Save?"), [&] {
            ++saved;
            return true;
        });
        press.stop();
        // Without this check, an answer given with no box on the screen could pass for the key's
        // work.
        EXPECT_TRUE(pressed);
        EXPECT_EQ(answer, goesOn) << key;
        EXPECT_EQ(saved, saves) << key;
    }
}

} // namespace
