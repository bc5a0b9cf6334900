// The dialog of the import file names on the offscreen platform.
#include "common/FormTranslator.h"
#include "conversion/recaster/DataFileNames.h"
#include "conversion/recaster/frmDataFile.h"
#include "conversion/recaster/tests/RecasterFixture.h"
#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace recastertest;
using zd::recaster::BrowseMemory;
using zd::recaster::DataFileNames;
using zd::recaster::frmDataFile;

// An empty string stands for a cancelled choice. The four calls share one memory, so their order
// matters: the third call gives "/a.txt" only because the second one chose it, and the fourth
// replaces it with "/b.dat".
TEST(BrowseMemory, ACancelGivesTheNameThisButtonChoseLast)
{
    BrowseMemory memory;
    EXPECT_EQ(memory.after(QString()), QString());   // the first choice cancelled: empty
    EXPECT_EQ(memory.after(QStringLiteral("/a.txt")), QStringLiteral("/a.txt"));
    EXPECT_EQ(memory.after(QString()), QStringLiteral("/a.txt"));
    EXPECT_EQ(memory.after(QStringLiteral("/b.dat")), QStringLiteral("/b.dat"));
}

// Each test gets a shown dialog over a shown owner window, with both file names already stored in
// the ini file. The chooser is replaced by a lambda, so a browse button never opens a real file
// dialog: it counts the call and gets whatever the test put in "next".
class DataFile : public RecasterTest {
protected:
    void SetUp() override
    {
        RecasterTest::SetUp();
        OpenSession();
        // Both names are stored before the dialog is made, so that it has them to show. Section
        // and key must be spelled as in the checks below, or Key would give "<missing>".
        ASSERT_TRUE(zd::ini::writeString(ConvertIni(), "ConvertCunstomData", "FullDataFileName", "/shop/all.txt"));
        ASSERT_TRUE(zd::ini::writeString(ConvertIni(), "ConvertCunstomData", "UpdateDataFileName", "/shop/ch.txt"));
        // Made once the application exists.
        owner = std::make_unique<QWidget>();
        owner->setGeometry(100, 80, 800, 600);
        owner->show();
        dialog = std::make_unique<frmDataFile>(*session, zd::FormLook(), owner.get());
        dialog->chooseFile = [this](QWidget*) {
            ++asked;
            return next;
        };
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        all = dialog->findChild<QLineEdit*>(QStringLiteral("txtFileNameAllData"));
        changed = dialog->findChild<QLineEdit*>(QStringLiteral("txtFileNameCHData"));
        ASSERT_TRUE(all && changed);
    }

    // Presses a button found by its object name. A missing button ends only this helper, because
    // ASSERT returns from the function it stands in; the calling test records the failure and goes
    // on.
    void Click(const char* name)
    {
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so the owner has to stay declared above the dialog.
    // The other way round the owner would delete its child first and the dialog's pointer would
    // delete it again.
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<frmDataFile> dialog;   // a child of the owner: goes first
    QLineEdit* all = nullptr;
    QLineEdit* changed = nullptr;
    int asked = 0;
    QString next;
};

TEST_F(DataFile, ItShowsTheStoredNamesAndItsTexts)
{
    EXPECT_EQ(all->text(), QStringLiteral("/shop/all.txt"));
    EXPECT_EQ(changed->text(), QStringLiteral("/shop/ch.txt"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import files"));
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("cmdExit"))->text(), QStringLiteral("E&xit"));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
    EXPECT_EQ(zd::test::layoutFaults(dialog.get()).join(u'\n').toStdString(), "");
    EXPECT_EQ(zd::test::tabOrderBreak(dialog.get()).toStdString(), "");
    // Width and height may differ by an odd number of pixels, so the centres are compared with a
    // small tolerance, the horizontal and vertical distance added together.
    EXPECT_LE((dialog->frameGeometry().center() - owner->frameGeometry().center()).manhattanLength(), 4);
}

TEST_F(DataFile, SaveTrimsTheNamesAndKeepsAKeyWhoseBoxIsEmpty)
{
    struct Case {
        const char* what;
        const char* full;
        const char* update;
        const char* storedFull;
        const char* storedUpdate;
    };
    // The rows run in order on one dialog and one ini file, so each builds on the row before. The
    // last row expects "/new/ch2.dat" because the second row stored it; moving or removing a row
    // changes what the others must expect.
    const Case cases[] = {
        {"blanks around a name are removed", "  /new/all.txt ", "/new/ch.dat", "/new/all.txt", "/new/ch.dat"},
        {"an empty box keeps the stored name", "", "/new/ch2.dat", "/new/all.txt", "/new/ch2.dat"},
        {"a box of blanks counts as empty", "/x.txt", "   ", "/x.txt", "/new/ch2.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        all->setText(QString::fromLatin1(c.full));
        changed->setText(QString::fromLatin1(c.update));
        Click("cmdSave");
        EXPECT_TRUE(dialog->isVisible());   // Save leaves the dialog open
        const DataFileNames stored = DataFileNames::read(ConvertIni());
        EXPECT_EQ(stored.FullDataFileName, QString::fromLatin1(c.storedFull));
        EXPECT_EQ(stored.UpdateDataFileName, QString::fromLatin1(c.storedUpdate));
    }
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
}

TEST_F(DataFile, BrowsingFillsItsOwnBoxAndTheFirstCancelEmptiesIt)
{
    // The box held "/shop/all.txt" from the ini file, yet the cancel empties it: the button
    // remembers only what was chosen through it, not the stored name. The Save that follows leaves
    // the key alone, since the box is empty.
    next.clear();
    Click("cmdBrowsePathAllData");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(all->text(), QString());
    Click("cmdSave");
    EXPECT_EQ(Key("ConvertCunstomData", "FullDataFileName"), QStringLiteral("/shop/all.txt"));

    next = QStringLiteral("/in/full.txt");
    Click("cmdBrowsePathAllData");
    EXPECT_EQ(all->text(), next);
    // Each button remembers its own choice: a cancel on the other one does
    // not bring this name into its box.
    next.clear();
    Click("cmdBrowsePathCHData");
    EXPECT_EQ(changed->text(), QString());
    Click("cmdBrowsePathAllData");
    EXPECT_EQ(all->text(), QStringLiteral("/in/full.txt"));
}

TEST_F(DataFile, EnterSavesAndEscapeClosesWithoutSaving)
{
    all->setText(QStringLiteral("/typed.txt"));
    all->setFocus();
    // The key goes to the text box and not to the button, so this covers saving from where the
    // user types.
    QTest::keyClick(all, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Key("ConvertCunstomData", "FullDataFileName"), QStringLiteral("/typed.txt"));

    changed->setText(QStringLiteral("/not/saved.txt"));
    QTest::keyClick(changed, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // The name SetUp stored is still there, which shows that the typed one was dropped.
    EXPECT_EQ(Key("ConvertCunstomData", "UpdateDataFileName"), QStringLiteral("/shop/ch.txt"));
}

} // namespace
