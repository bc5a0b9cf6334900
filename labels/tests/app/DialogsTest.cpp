// The model dialog, the popup, the about box and the text editor with the
// designer's options.
#include "common/frmEditText.h"
#include "controls/Glosspush.h"
#include "labels/app/DesignerTextEditor.h"
#include "labels/app/PopupMsg.h"
#include "labels/app/frmAbout.h"
#include "labels/app/frmDocument.h"
#include "labels/app/frmSelectLabelType.h"
#include "labels/model/FieldRecord.h"
#include "labels/tests/app/DesignerWindowFixture.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "tests/support/FocusChain.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtApp.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

class DialogsTest : public DesignerWindowTest {};

TEST_F(DialogsTest, TheModelDialogListsTheModelsByNameAndOnlyOkChooses)
{
    // Three models whose names sort otherwise than their ids.
    {
        db::Database db;
        ASSERT_TRUE(db.open(root.mainDb()));
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM SCALE_MODEL")));
        // By name the ids come out as 8, 9, 7, so A stands first; sorted by id, C would.
        for (auto [id, name] : {std::pair{7, "C"}, std::pair{8, "A"}, std::pair{9, "B"}})
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO SCALE_MODEL (ID, SCALE_NAME, MAX_WIDTH, MIN_WIDTH, "
                                               "MAX_HEIGHT, MIN_HEIGHT, MM_PER_KDOT) VALUES (?, ?, 60, 20, 120, 20, 125)"),
                                {id, QString::fromLatin1(name)}));
    }
    // The services started in SetUp, before these rows existed, so they must read the table again.
    ASSERT_TRUE(services->LoadScaleModels());

    // The handler is set up first because NewDocument(true) returns only after the dialog has been
    // closed, which the handler does with its last click.
    zd::test::whenModal<frmSelectLabelType>([](frmSelectLabelType* d) {
        EXPECT_EQ(d->cboScaleModal()->count(), 3);
        EXPECT_EQ(d->cboScaleModal()->itemText(0), QStringLiteral("A"));
        EXPECT_EQ(d->cboScaleModal()->currentIndex(), 0);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("New Label"));
        EXPECT_TRUE(zd::test::layoutFaults(d).isEmpty()) << zd::test::layoutFaults(d).join(u'\n').toStdString();
        EXPECT_EQ(zd::test::tabOrderBreak(d), QString());
        EXPECT_EQ(d->cboScaleModal()->nextInFocusChain(), d->cmdOK());
        d->cboScaleModal()->setCurrentIndex(2);
        QTest::mouseClick(d->cmdOK(), Qt::LeftButton);
    });
    frmDocument* doc = main().NewDocument(true);
    // The document holds the place in the sorted list and not the id: 2 is C, whose id is 7.
    EXPECT_EQ(doc->document().ScaleModelIndex(), 2);

    zd::test::whenModal<frmSelectLabelType>([](frmSelectLabelType* d) {
        d->cboScaleModal()->setCurrentIndex(1);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    doc = main().NewDocument(true);
    // Escape still gives a document. The 1 chosen in the list before it is dropped and the first
    // model, index 0, is used.
    EXPECT_EQ(doc->document().ScaleModelIndex(), 0);

    // Enter is OK.
    zd::test::whenModal<frmSelectLabelType>([](frmSelectLabelType* d) {
        d->cboScaleModal()->setCurrentIndex(1);
        QTest::keyClick(d, Qt::Key_Return);
    });
    doc = main().NewDocument(true);
    EXPECT_EQ(doc->document().ScaleModelIndex(), 1);
    // Each of the three calls counted, the one whose dialog was cancelled too.
    EXPECT_EQ(main().documentCounter(), 3);
}

TEST_F(DialogsTest, ThePopupShowsTitlePictureAndMessageAtTheMainWindowsCorner)
{
    main();
    // The popup is called with an empty title each time, so title here is the one it picks from
    // kind by itself.
    struct Case {
        const char* what;
        int kind;
        const char* title;
        bool picture;
    } cases[] = {
        {"an error without a title", 0, "Error", true},
        {"information without a title", 1, "Information", true},
        {"another kind", 2, "Information", false},
    };
    for (const Case& c : cases) {
        main().ShowPopupMessage(QStringLiteral("Line 1\r\nLine 2"), QString(), c.kind);
        PopupMsg* p = main().popup();
        EXPECT_TRUE(p->isVisible()) << c.what;
        EXPECT_EQ(p->titleItem()->text(), QString::fromLatin1(c.title)) << c.what;
        // A picture counts only if it is both set and visible; for kind 2 it is enough that one of
        // the two is missing.
        EXPECT_EQ(!p->iconItem()->pixmap().isNull() && p->iconItem()->isVisible(), c.picture) << c.what;
        // The carriage return is dropped, so the message breaks once between the lines and not
        // twice.
        EXPECT_EQ(p->messageItem()->text(), QStringLiteral("Line 1\nLine 2")) << c.what;
    }
    PopupMsg* p = main().popup();
    EXPECT_TRUE(p->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_DOUBLE_EQ(p->targetOpacity(), 210.0 / 255.0);
    EXPECT_EQ(p->layout().showDelayMs, 10240);
    // Whole-number halves of the frame, window decoration included: a frame 1024 wide gives a
    // popup 512 wide.
    EXPECT_EQ(p->size(), QSize(main().frameGeometry().width() / 2, main().frameGeometry().height() / 2));
    const QRect screen = main().screen()->geometry();
    const QRect frame = main().frameGeometry();
    // The nearer of the two edges wins, so the popup stays on the screen when the main window
    // reaches past it. Both sides use QRect's right(), so no pixel has to be added.
    EXPECT_EQ(p->geometry().right(), std::min(frame.right(), screen.right()));
    EXPECT_EQ(p->geometry().bottom(), std::min(frame.bottom(), screen.bottom()));

    // The close item closes it.
    QTest::mouseClick(p->closeItem(), Qt::LeftButton);
    EXPECT_FALSE(p->isVisible());

    // A main window reaching past the screen puts the corner on the screen's edge.
    main().move(screen.right() - 200, screen.bottom() - 200);
    // The popup fetched earlier is checked again after this call, which relies on the main window
    // keeping one popup and showing it anew for each message.
    main().ShowPopupMessage(QStringLiteral("x"), QStringLiteral("T"), 1);
    // QRect's right() is the last pixel inside: for a screen 1024 wide at x 0 it is 1023, and the
    // one added reaches the edge.
    EXPECT_EQ(p->geometry().right() + 1, screen.x() + screen.width());
    EXPECT_EQ(p->geometry().bottom() + 1, screen.y() + screen.height());
    p->close();
}

// The pictures are the bitmaps the suite lays into the program folder's
// "Icon" folder, their background colour transparent.
TEST_F(DialogsTest, ThePopupsPicturesAreTheProgramFoldersBitmaps)
{
    main();
    struct Case {
        int kind;
        const char* file;
    } cases[] = {{0, "error.bmp"}, {1, "info.bmp"}};
    for (const Case& c : cases) {
        const QImage file(root.file(QStringLiteral("bin/Icon/") + QString::fromLatin1(c.file)));
        // A missing or unreadable bitmap stops the test here; with a null image the pixel
        // comparisons below would mean nothing.
        ASSERT_FALSE(file.isNull()) << c.file;
        main().ShowPopupMessage(QStringLiteral("x"), QString(), c.kind);
        const QImage shown = main().popup()->iconItem()->pixmap().toImage();
        // Fatal, because the same coordinates name the same pixel in both images only when their
        // sizes agree.
        ASSERT_EQ(shown.size(), file.size()) << c.file;
        EXPECT_EQ(shown.pixelColor(8, 1), file.pixelColor(8, 1)) << c.file << ": the picture's own colour";
        EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0) << c.file << ": the background is transparent";
    }
    const QImage close(root.file(QStringLiteral("bin/Icon/Close.bmp")));
    ASSERT_FALSE(close.isNull());
    // Asked for at the bitmap's own size, so that no scaling shifts the pixels compared next.
    const QImage closeShown = main().popup()->closeItem()->icon().pixmap(close.size()).toImage();
    EXPECT_EQ(closeShown.pixelColor(4, 4), close.pixelColor(4, 4));
    EXPECT_EQ(closeShown.pixelColor(0, 0).alpha(), 0) << "black is transparent";
    main().popup()->close();
}

TEST_F(DialogsTest, TheAboutBoxSaysNameAndVersion)
{
    frmAbout about(services->texts(), &main());
    EXPECT_EQ(about.titleLabel()->text(), services->GetLangString("Global", "SoftwareName"));
    EXPECT_EQ(about.versionLabel()->text(), QStringLiteral("Version 1.0.0"));
    EXPECT_EQ(about.okButton()->text(), QStringLiteral("OK"));
    // The search goes through all levels of children, so OK is the only push button anywhere in
    // the box.
    EXPECT_EQ(about.findChildren<QPushButton*>().size(), 1);
    // Returns at once, unlike a modal run, so no handler has to close the box; it goes with the
    // end of the test.
    about.show();
    EXPECT_TRUE(zd::test::layoutFaults(&about).isEmpty()) << zd::test::layoutFaults(&about).join(u'\n').toStdString();
}

// The editor with the designer's options, one row per behaviour.
struct EditorCase {
    const char* what;
    int lines;
    QStringList texts;
    QStringList fonts;
    // Runs while the editor is open and must close it by OK, Enter or Cancel, as EditLines waits
    // for that.
    std::function<void(frmEditText*)> act;
    // False for a cancelled editor. EditLines then gives an empty optional, and the expected
    // values below are not looked at.
    bool accepted;
    int expectedLines;
    // Left empty, the texts are not compared: the case that reaches twenty lines checks only its
    // count.
    QStringList expectedTexts;
};

// Each case fills a record, works the open editor through act and compares what EditLines gives
// back. The editor shows one row more than the record has lines, and that open row counts as a
// line only once it holds text.
TEST_F(DialogsTest, TheTextEditorKeepsOneOpenRowAndTwentyLines)
{
    main();
    const QStringList fontNames = [&] {
        QStringList n;
        for (const FontEntry& f : services->fonts().rows())
            n << f.name;
        return n;
    }();
    // The three-line case takes fontNames[0] to fontNames[2], so a shorter list must stop the test
    // before the cases are built.
    ASSERT_GE(fontNames.size(), 3);
    auto ok = [](frmEditText* e) { QTest::mouseClick(e->okButton(), Qt::LeftButton); };
    // Works by keys, as a user would. Selecting everything first makes the typed text replace the
    // old one; an empty text has no keys to type, so Delete removes the selection instead.
    auto type = [](frmEditText* e, int row, const QString& text) {
        e->contentsBox(row)->setFocus();
        e->contentsBox(row)->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e->contentsBox(row), Qt::Key_Delete);
        else
            QTest::keyClicks(e->contentsBox(row), text);
    };
    const std::vector<EditorCase> cases = {
        {"no lines give one empty row; OK gives none", 0, {}, {},
         [&](frmEditText* e) {
             // The one row is the open row, and left empty it is not given back as a line.
             EXPECT_EQ(e->rows().rowCount(), 1);
             ok(e);
         },
         true, 0, {}},
        {"three lines and an open fourth row", 3, {"a", "b", "c"}, {fontNames[0], fontNames[1], fontNames[2]},
         [&](frmEditText* e) {
             EXPECT_EQ(e->rows().rowCount(), 4);
             EXPECT_TRUE(e->contentsBox(3)->text().isEmpty());
             ok(e);
         },
         true, 3, {"a", "b", "c"}},
        {"typing into the twentieth line opens a hidden row: no 21st line", 19,
         QStringList(19, QStringLiteral("x")), QStringList(19, QString()),
         [&](frmEditText* e) {
             // Nineteen lines and the open row make twenty rows, so index 19 is the open one. Text
             // in it adds row 21, which exists but stays hidden, and the result stops at twenty
             // lines.
             type(e, 19, QStringLiteral("last"));
             EXPECT_EQ(e->rows().rowCount(), 21);
             EXPECT_FALSE(e->contentsBox(20)->isVisible());
             ok(e);
         },
         true, 20, {}},
        {"emptying the last two of four lines folds the rows after line 2", 4, {"a", "b", "c", "d"},
         QStringList(4, QString()),
         [&](frmEditText* e) {
             // From the bottom up: once d is gone, c is the last line with text, and emptying it
             // leaves a, b and one open row, three in all.
             type(e, 3, QString());
             type(e, 2, QString());
             EXPECT_EQ(e->rows().rowCount(), 3);
             ok(e);
         },
         true, 2, {"a", "b"}},
        {"an emptied middle line stays", 4, {"a", "b", "c", "d"}, QStringList(4, QString()),
         [&](frmEditText* e) {
             type(e, 1, QString());
             ok(e);
         },
         true, 4, {"a", "", "c", "d"}},
        {"a blank last line still gets an open row after it", 1, {" "}, {QString()},
         [&](frmEditText* e) {
             // A single space is text: the row counts as a line and comes back untrimmed.
             EXPECT_EQ(e->rows().rowCount(), 2);
             ok(e);
         },
         true, 1, {" "}},
        {"Enter in the open row accepts, Backspace in an empty first row does nothing", 0, {}, {},
         [&](frmEditText* e) {
             e->contentsBox(0)->setFocus();
             // Must leave the editor open, since the Return after it does the accepting.
             QTest::keyClick(e->contentsBox(0), Qt::Key_Backspace);
             QTest::keyClick(e->contentsBox(0), Qt::Key_Return);
         },
         true, 0, {}},
        {"cancel gives nothing back", 1, {"a"}, {QString()},
         [&](frmEditText* e) { QTest::mouseClick(e->cancelButton(), Qt::LeftButton); }, false, 0, {}},
    };
    for (const EditorCase& c : cases) {
        // Puts the case's name on each failure in this turn, those raised inside act while the
        // editor is open included.
        SCOPED_TRACE(c.what);
        FieldRecord r;
        r.iLineCount = c.lines;
        for (int i = 0; i < c.lines; ++i) {
            // value() gives an empty string past the end of a list, so a case may name fewer texts
            // or fonts than lines.
            r.strText[static_cast<size_t>(i)] = c.texts.value(i);
            r.strFont[static_cast<size_t>(i)] = c.fonts.value(i);
        }
        // Holding c by reference is enough, as the editor opens and closes within this turn of the
        // loop.
        zd::test::whenModal<frmEditText>([&c](frmEditText* e) { c.act(e); });
        const auto edited = DesignerTextEditor::EditLines(*services, r, &main());
        // Fatal, because an accepted case that came back empty has nothing to read below.
        ASSERT_EQ(edited.has_value(), c.accepted);
        if (!edited)
            continue;
        EXPECT_EQ(edited->count, c.expectedLines);
        if (!c.expectedTexts.isEmpty()) {
            EXPECT_EQ(edited->texts, c.expectedTexts);
        }
        // Every line comes back with a font of the list, by name.
        for (const QString& f : edited->fonts)
            EXPECT_TRUE(fontNames.contains(f)) << f.toStdString();
    }
}

// The two rules are told apart by the fonts used: the unknown name must fall back to font 0 of the
// list, while the open row must copy font 2 from the line above it. If the open row also took the
// first font, the check on row 2 would fail.
TEST_F(DialogsTest, ANewRowTakesTheFontAboveAndAnUnknownFontTheFirst)
{
    main();
    const auto& fonts = services->fonts().rows();
    FieldRecord r;
    r.iLineCount = 2;
    r.strText = {QStringLiteral("a"), QStringLiteral("b")};
    r.strFont[0] = QStringLiteral("no such font");
    r.strFont[1] = fonts.at(2).name;
    zd::test::whenModal<frmEditText>([&](frmEditText* e) {
        EXPECT_EQ(e->fontList(0)->currentText(), fonts.at(0).name);
        EXPECT_EQ(e->fontList(2)->currentText(), fonts.at(2).name);
        EXPECT_EQ(e->windowTitle(), services->GetLangString("frmEditText", "Caption"));
        EXPECT_TRUE(zd::test::layoutFaults(e).isEmpty()) << zd::test::layoutFaults(e).join(u'\n').toStdString();
        QTest::mouseClick(e->okButton(), Qt::LeftButton);
    });
    const auto edited = DesignerTextEditor::EditLines(*services, r, &main());
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->fonts, (QStringList{fonts.at(0).name, fonts.at(2).name}));
}

// Where a control's rectangle leaves one of the widgets around it (the
// scroll area's view among them): its name; empty when it shows whole.
QString CutBy(QWidget* w)
{
    // Starts in the control's own coordinates; each step up adds the position within the parent
    // and compares with the parent's area. A control 200 wide at x 10 covers 10 to 209, so a
    // parent 150 wide cuts it. The walk ends at the window, so every widget it looks at has a
    // parent.
    QRect r = w->rect();
    for (QWidget* c = w; !c->isWindow(); c = c->parentWidget()) {
        r.translate(c->pos());
        if (!c->parentWidget()->rect().contains(r))
            return w->objectName() + QStringLiteral(" cut by ") + c->parentWidget()->objectName();
    }
    return QString();
}

// The text editor opens at its stored size, shorter than twenty lines: Tab
// through every line and font shows each where the user sees it.
TEST_F(DialogsTest, EveryLineOfTheTextEditorIsReachedAndShown)
{
    main();
    FieldRecord r;
    r.iLineCount = kMaxTextLines;
    for (int i = 0; i < kMaxTextLines; ++i) {
        r.strText[static_cast<size_t>(i)] = QStringLiteral("Line %1").arg(i + 1);
        r.strFont[static_cast<size_t>(i)] = services->fonts().rows().front().name;
    }
    // Counted inside the handler and checked after the editor has closed, so a handler that never
    // ran or stopped early shows up as a number too low.
    int reached = 0;
    zd::test::whenModal<frmEditText>([&](frmEditText* e) {
        // The main window's own activation may come late: the editor takes
        // it back, as the window manager gives it to the modal window.
        for (int i = 0; i < 100 && QApplication::activeWindow() != e; ++i) {
            // At most 100 turns of 10 ms, about one second. If the editor never becomes active,
            // the check after the loop fails instead of the test hanging.
            e->activateWindow();
            QTest::qWait(10);
        }
        EXPECT_EQ(QApplication::activeWindow(), e);
        // It fits a screen of 1024 x 768 with a panel.
        EXPECT_LE(e->frameGeometry().width(), 1024);
        EXPECT_LE(e->frameGeometry().height(), 768 - 40);
        EXPECT_TRUE(e->screen()->availableGeometry().contains(e->frameGeometry()));
        // The case that matters: the last line starts below the window's edge.
        EXPECT_GT(e->contentsBox(kMaxTextLines - 1)->mapTo(e, QPoint(0, 0)).y(), e->height());
        // Depends on the editor being the active window: the loop below compares with the
        // application's focus widget, which follows the active window.
        e->contentsBox(0)->setFocus();
        bool inStep = true;
        for (int row = 0; row < kMaxTextLines && inStep; ++row) {
            for (QWidget* control : {static_cast<QWidget*>(e->contentsBox(row)), static_cast<QWidget*>(e->fontList(row))}) {
                // The first wrong stop ends both loops, so one break in the tab order gives one
                // failure and not one for each control after it.
                inStep = QApplication::focusWidget() == control;
                EXPECT_TRUE(inStep) << row;
                if (!inStep)
                    break;
                EXPECT_EQ(CutBy(control), QString()) << row;
                // The number beside the line has to be in view as well, not only the control with
                // the focus.
                EXPECT_EQ(CutBy(e->lineNumber(row)), QString()) << row;
                ++reached;
                // Sent after the checks, so each control is looked at just after the focus has
                // reached it, with the view where that step left it.
                QTest::keyClick(control, Qt::Key_Tab);
            }
        }
        EXPECT_TRUE(zd::test::layoutFaults(e).isEmpty()) << zd::test::layoutFaults(e).join(u'\n').toStdString();
        QTest::mouseClick(e->cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(DesignerTextEditor::EditLines(*services, r, &main()));
    EXPECT_EQ(reached, 2 * kMaxTextLines);
}

// OK and Cancel are the suite's push buttons, captioned from the language
// table; Enter on the focused OK accepts, Esc cancels.
TEST_F(DialogsTest, TheTextEditorsButtonsAreTheSuitesPushButtons)
{
    main();
    FieldRecord r;
    r.iLineCount = 1;
    r.strText[0] = QStringLiteral("a");
    zd::test::whenModal<frmEditText>([&](frmEditText* e) {
        for (const char* name : {"cmdOK", "cmdCancel"}) {
            // The search goes by type and name together, so a button of another class under the
            // same name gives null and fails the next check.
            auto* button = e->findChild<Glosspush*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->caption(), services->GetLangString("frmEditText", QString::fromLatin1(name))) << name;
            // Without this, a text missing from the table could match an empty caption and the
            // comparison above would still pass.
            EXPECT_FALSE(button->caption().isEmpty()) << name;
        }
        e->okButton()->setFocus();
        QTest::keyClick(e->okButton(), Qt::Key_Return);
    });
    EXPECT_TRUE(DesignerTextEditor::EditLines(*services, r, &main()));
    zd::test::whenModal<frmEditText>([](frmEditText* e) { QTest::keyClick(e, Qt::Key_Escape); });
    EXPECT_FALSE(DesignerTextEditor::EditLines(*services, r, &main()));
}

// Stands outside the fixture because both settings must be in the ini file before the services
// start, and the fixture's SetUp would already have started them. It therefore makes its own root
// and services, and passes no parent window to the editor.
TEST(DesignerTextEditorRtl, FarsiThroughTheIranSystemConverterReadsRightToLeft)
{
    zd::test::ensureApp();
    // Declared before the services, so it is destroyed after them and its folder outlasts their
    // use of it.
    zd::test::TempRoot root;
    ASSERT_TRUE(root.ok());
    ASSERT_TRUE(ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("SetLanguageCodepage"),
                                 QStringLiteral("1")));
    ASSERT_TRUE(ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("LangeCodepageToConvert"),
                                 QStringLiteral("2")));
    DesignerServices services(root.binDir());
    ASSERT_TRUE(services.InitApplication());
    ASSERT_TRUE(services.LoadMainWindowData());
    FieldRecord r;
    r.iLineCount = 1;
    r.strText[0] = QStringLiteral("a");
    zd::test::whenModal<frmEditText>([](frmEditText* e) {
        // Row 0 holds the record's line and row 1 is the open one, so a row added for new text
        // reads right to left as well.
        for (int row : {0, 1}) {
            EXPECT_TRUE(e->contentsBox(row)->alignment() & Qt::AlignRight) << row;
            EXPECT_EQ(e->contentsBox(row)->layoutDirection(), Qt::RightToLeft) << row;
        }
        QTest::mouseClick(e->cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(DesignerTextEditor::EditLines(services, r, nullptr));
}

} // namespace
