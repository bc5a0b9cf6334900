// The text editor window, driven through EditText on the offscreen platform.
#include "common/DbConnections.h"
#include "common/TextEditor.h"
#include "common/frmEditText.h"
#include "platform/inifile.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace zd;

namespace {
// Key presses as the user makes them (this test program links no QtTest).
void press(QWidget* w, int key, const QString& text = QString())
{
    // sendEvent delivers at once and does not take ownership, so the events may live on the stack
    // and their effect can be checked as soon as this returns.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &down);
    QCoreApplication::sendEvent(w, &up);
}
// A letter from A to Z gets its own key code, and other characters go out as the space key. The
// line edit inserts the text of the event, so blanks and letters both arrive as given.
void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text)
        press(w, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space, QString(c));
}

class TextEditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ensureApp();
        // Test mode holds for the whole process, so TearDown turns it off again for the tests that
        // follow.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_root.ok());
        ASSERT_TRUE(m_db.InitDBConnection(true));
        ASSERT_TRUE(m_db.QueryZoltDB("delete from FONTS").has_value());
        // The names and character counts matter to the tests: "Small" holds ten characters,
        // "Large" four.
        const QVariantList rows[] = {{3, "Small", 10}, {5, "Large", 4}};
        for (const auto& r : rows) {
            ASSERT_TRUE(m_db.QueryZoltDB("insert into FONTS (Font_Code, Font_Name, Font_Numbers, Country, IsUsed) "
                                         "values (?, ?, ?, 'STANDARD', 1)",
                                         r)
                            .has_value());
        }
        // The default for texts without codes; tests that need another one overwrite it.
        ini::writeString(m_root.mainIni(), "Setting", "DefaultFont", "3");
    }
    void TearDown() override
    {
        // The same names under which the window stores its placement, as the context carries this
        // title.
        QSettings settings(m_title, m_title);
        settings.clear();
        // Writes the clearing out now, so that no pending change brings the file back after it is
        // removed. The folder goes last, because rmdir takes only an empty one.
        settings.sync();
        QFile::remove(settings.fileName());
        QDir().rmdir(QFileInfo(settings.fileName()).path());
        QStandardPaths::setTestModeEnabled(false);
    }

    // Runs EditText; act gets the open window (and must close it). shown
    // tells whether a window came up at all.
    QString edit(const QString& input, std::function<void(frmEditText&)> act, bool* shown = nullptr,
                 QWidget* opener = nullptr)
    {
        bool seen = false;
        // The timer dies with this call: when no window comes up it must not
        // fire later, in another test, on these locals.
        QTimer probe;
        probe.setSingleShot(true);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            // EditText does not return while its window is open, so the test acts from the timer,
            // which fires inside the event loop of that modal window. Without a window there is
            // nothing to act on, and seen stays false.
            auto* window = qobject_cast<frmEditText*>(QApplication::activeModalWidget());
            if (!window)
                return;
            seen = true;
            act(*window);
            // A failed ASSERT in act leaves only act, not the test. Closing the window here lets
            // EditText return instead of waiting forever.
            if (window->isVisible())
                window->reject();
        });
        // Has to start before EditText, which blocks until the window is closed.
        probe.start(0);
        const QString out = TextEditor::EditText(input, m_context, opener);
        if (shown)
            *shown = seen;
        return out;
    }

    test::TempRoot m_root;
    ErrorReporter m_reporter{{DailyLog(), "Zoltdesk", false}};
    DbConnections m_db{m_reporter};
    // The process number keeps the stored settings of test programs running side by side apart.
    const QString m_title = QStringLiteral("ZoltdeskEditTest%1").arg(QCoreApplication::applicationPid());
    // Declared last because it is built from the members above, the title included; it exists
    // before SetUp opens the connections.
    TextEditorContext m_context = [this] {
        TextEditorContext context(m_db, m_root.mainIni(), m_reporter);
        context.programTitle = m_title;
        return context;
    }();
};
} // namespace

TEST_F(TextEditorWindowTest, ShowsOneRowPerLineAndGivesAnUnchangedTextBack)
{
    const QString out = edit("A\rB\r\n3,5", [](frmEditText& w) {
        // Two lines and the open row. Code 5 shows as "Large" in the second row and limits its box
        // to four characters.
        ASSERT_EQ(w.rows().rowCount(), 3);
        EXPECT_EQ(w.contentsBox(0)->text(), "A");
        EXPECT_EQ(w.contentsBox(1)->text(), "B");
        EXPECT_EQ(w.fontList(1)->currentText(), "Large");
        EXPECT_EQ(w.contentsBox(1)->maxLength(), 4);
        EXPECT_EQ(w.lineNumber(2)->text(), "3");
        EXPECT_TRUE(w.contentsBox(2)->isVisible()) << "the open row";
        qobject_cast<QPushButton*>(w.okButton())->click();
    });
    EXPECT_EQ(out, "A\rB\r\n3,5");
}

TEST_F(TextEditorWindowTest, TypingAddsRowsAndEnterInTheOpenRowAccepts)
{
    const QString out = edit("A\r\n3", [](frmEditText& w) {
        // Row 1 is the open row and has the font of row 0. Its ten characters cut the eleven of
        // "Second line", and typing there adds row 2.
        typeText(w.contentsBox(1), "Second line");
        ASSERT_EQ(w.rows().rowCount(), 3);
        EXPECT_EQ(w.contentsBox(1)->text(), "Second lin") << "cut to the font's ten characters";
        press(w.contentsBox(1), Qt::Key_Return);
        EXPECT_EQ(w.focusWidget(), w.contentsBox(2)) << "Enter moves on to the next row";
        // A font chosen from the list with the keyboard limits its row.
        w.fontList(0)->setFocus();
        // One step down from "Small" selects "Large"; the text "A" fits its four characters and
        // stays.
        press(w.fontList(0), Qt::Key_Down);
        EXPECT_EQ(w.fontList(0)->currentText(), "Large");
        // Row 2 is the empty open row, where Enter accepts as the OK button does. The row itself
        // does not appear in the result.
        press(w.contentsBox(2), Qt::Key_Return);
    });
    EXPECT_EQ(out, "A\rSecond lin\r\n5,3");
}

TEST_F(TextEditorWindowTest, CancelGivesTheInputBackByteForByte)
{
    // The malformed text opens as one empty row, yet cancelling must return it whole: the result
    // is the input itself and not a text joined from the rows.
    for (const QString& input : {QString("A\rB\r\n3,5"), QString("malformed\rtext"), QString()}) {
        const QString out = edit(input, [](frmEditText& w) {
            typeText(w.contentsBox(0), "xyz");
            qobject_cast<QPushButton*>(w.cancelButton())->click();
        });
        EXPECT_EQ(out, input);
    }
}

TEST_F(TextEditorWindowTest, AnInputWithoutCodesOpensOneRowInTheDefaultFont)
{
    // Overwrites the 3 from SetUp, so "Large" in the window shows that the setting is read at the
    // call. "plain text" has no CR LF and is not taken into the row, which leaves just the typed
    // "Hi".
    ini::writeString(m_root.mainIni(), "Setting", "DefaultFont", "5");
    const QString out = edit("plain text", [](frmEditText& w) {
        ASSERT_EQ(w.rows().rowCount(), 1);
        EXPECT_EQ(w.fontList(0)->currentText(), "Large");
        typeText(w.contentsBox(0), "Hi");
        qobject_cast<QPushButton*>(w.okButton())->click();
    });
    EXPECT_EQ(out, "Hi\r\n5");
}

TEST_F(TextEditorWindowTest, FailuresAreReportedAndShowNoWindow)
{
    QStringList many;
    // 51 lines, one more than the editor holds.
    for (int i = 0; i < 51; ++i)
        many << "x";
    struct Case {
        const char* what;
        QString input;
        std::function<void()> prepare;
        int reports;  // a failed statement is reported by its query too
    };
    // The cases run in this order on one database and one settings file, and what a case prepares
    // stays for the next. The last two bring their own code, so the unusable DefaultFont left
    // before them does not matter; dropping the table comes last because the update needs it.
    const Case cases[] = {
        {"more than fifty lines", many.join('\r') + "\r\n3", [] {}, 1},
        {"no codes and no DefaultFont",
         "A\r\n",
         [this] { ini::writeString(m_root.mainIni(), "Setting", "DefaultFont", ""); }, 1},
        {"no codes and a DefaultFont that is no number",
         "plain",
         [this] { ini::writeString(m_root.mainIni(), "Setting", "DefaultFont", "big"); }, 1},
        {"no font in use", "A\r\n3", [this] { m_db.QueryZoltDB("update FONTS set IsUsed=0"); }, 1},
        {"the fonts cannot be read", "B\r\n3", [this] { m_db.QueryZoltDB("drop table FONTS"); }, 2},
    };
    for (const Case& c : cases) {
        c.prepare();
        // Counted after prepare, so that only the reports made by EditText itself are compared.
        const int reports = m_reporter.reportCount();
        // Starts as true, so that the check below passes only if edit has set it to false.
        bool shown = true;
        const QString out = edit(c.input, [](frmEditText&) {}, &shown);
        // A failure gives the empty text, unlike Cancel, which gives the input back.
        EXPECT_TRUE(out.isEmpty()) << c.what;
        EXPECT_FALSE(shown) << c.what;
        EXPECT_EQ(m_reporter.reportCount(), reports + c.reports) << c.what;
        // The last report must come from EditText and name its input, even where the failed query
        // has reported before it.
        EXPECT_EQ(m_reporter.lastSource(), "EditText " + c.input) << c.what;
    }
}

TEST_F(TextEditorWindowTest, KeepsItsPlacementAndItsButtonsInANarrowWindow)
{
    edit("A\r\n3", [](frmEditText& w) {
        w.resize(700, 500);
        // Lets the window handle the resize before the button positions are read.
        QCoreApplication::processEvents();
        const QPoint wide = w.cancelButton()->pos();
        EXPECT_GT(wide.x(), 400) << "the buttons follow the right edge";
        // The position is compared with the one at 700 pixels: below the smallest width the
        // buttons keep their place and do not move left with the edge.
        w.resize(150, 500);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.cancelButton()->pos(), wide) << "narrower than 90 mm: the buttons stay";
        w.resize(640, 480);
        qobject_cast<QPushButton*>(w.okButton())->click();
    });
    // Opened after the window has closed, under the title given in the context, to read what the
    // window stored. The value is not in pixels: it exceeds 6500 for a window 640 wide.
    QSettings settings(m_title, m_title);
    settings.beginGroup("Settings");
    EXPECT_TRUE(settings.contains("EditTextWidth"));
    EXPECT_GT(settings.value("EditTextWidth").toString().toDouble(), 6500.0);
}

TEST_F(TextEditorWindowTest, OpensCentredOverItsOpenerShowingItsTitlesAndFontNames)
{
    // Long font names and a long title, as a translation may have them.
    ASSERT_TRUE(m_db.QueryZoltDB("update FONTS set Font_Name = 'Condensed bold 12 x 24 dots' where Font_Code = 5")
                    .has_value());
    // A real opener at a known place; without one there would be nothing to compare the centre
    // with.
    QWidget opener;
    opener.move(40, 30);
    opener.resize(700, 520);
    opener.show();
    edit("A\r\n5", [&](frmEditText& w) {
        // Pending move and layout events have to be handled first, or the sizes below would be
        // read too early.
        QCoreApplication::processEvents();
        const QRect shown = w.frameGeometry();
        // Both rectangles include the window frame. Up to 8 pixels of difference, across and down
        // together, are accepted.
        EXPECT_LE((shown.center() - opener.frameGeometry().center()).manhattanLength(), 8);
        auto* title = w.findChild<QLabel*>("lblLineNumberTitle");
        ASSERT_NE(title, nullptr);
        // The label must be at least as wide as its text drawn in its own font, so the title is
        // not cut off.
        EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
        auto* fonts = w.findChild<QComboBox*>("cboFont_0");
        ASSERT_NE(fonts, nullptr);
        // The size hint of the list allows for its long entry, so a narrower box would cut the
        // font name.
        EXPECT_GE(fonts->width(), fonts->sizeHint().width());
        EXPECT_EQ(fonts->currentText(), "Condensed bold 12 x 24 dots");
        w.reject();
    }, nullptr, &opener);
}
