// The main window offscreen: its bars, the update rule on the actions, the
// file commands with their dialogs answered by the test, zoom, language,
// imports, the document counter, closing, and the tools it starts.
#include "labels/app/RotatedLabel.h"
#include "labels/app/frmDocument.h"
#include "labels/app/frmProperty.h"
#include "labels/app/frmToolbox.h"
#include "labels/model/DesignerCommands.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/FormatData.h"
#include "labels/model/TextData.h"
#include "labels/tests/app/DesignerWindowFixture.h"
#include "common/WindowPlacement.h"
#include "platform/inifile.h"
#include "scaledialogs/frmScaleConfig.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ModalDriver.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

using namespace zd;
using namespace zd::tagcraft;
using namespace zd::tagcraft::test;

namespace {

// Drives a real main window through its menus, actions and ExecuteCommand, and checks the outcome
// in the documents, the widgets and the files written. File dialogs take their names from
// dialogs->answers and leave their captions in dialogs->titles. Message boxes are answered by the
// preset answer and recorded in MessageBoxes::history(), which a test clears before it counts
// boxes. Since answers are used up in order, a test has to queue them in the order in which the
// command opens its dialogs.
class MainWindowTest : public DesignerWindowTest {
protected:
    // The ids of a menu's entries in order, separators as 0.
    QList<int> entries(QMenu* menu)
    {
        QList<int> out;
        // A submenu's own action is told by comparing its menu pointer with the export and import
        // menus; a submenu that is neither is listed as kViewLanguage. Separators are sorted out
        // first, so that their 0 doesn't depend on a commandId property.
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                out << 0;
            else if (a->menu())
                out << (main().menu(kFileExport) == a->menu()   ? kFileExport
                        : main().menu(kFileImport) == a->menu() ? kFileImport
                                                                : kViewLanguage);
            else
                out << a->property("commandId").toInt();
        }
        return out;
    }
    bool enabled(int id) { return main().action(id)->isEnabled(); }
    QString readFile(const QString& path)
    {
        // A file that can't be opened reads as an empty string, so a comparison with real content
        // fails instead of stopping the test. Latin-1 turns each byte into one character, which
        // keeps the comparison exact to the byte.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

TEST_F(MainWindowTest, TheBarsHoldTheCommandsInTheirOrderWithTheirTexts)
{
    main();
    // The expected ids are plain numbers rather than the enum names, so changing the value of a
    // command shows up here just as moving an entry does.
    EXPECT_EQ(entries(main().menu(kFileMenu)),
              (QList<int>{100, 101, 103, 104, 102, 0, 108, 109, 0, 105}));
    EXPECT_EQ(entries(main().menu(kFileExport)), (QList<int>{111, 0, 112, 113, 114}));
    EXPECT_EQ(entries(main().menu(kFileImport)), (QList<int>{115, 0, 116, 117, 118}));
    EXPECT_EQ(entries(main().menu(kEditMenu)), (QList<int>{120, 121, 0, 122, 0, 123}));
    EXPECT_EQ(entries(main().menu(kViewMenu)), (QList<int>{143, 142, 0, 141, 0, 144}));
    EXPECT_EQ(entries(main().menu(kViewLanguage)), (QList<int>{145, 146, 147}));
    EXPECT_EQ(entries(main().menu(kSendMenu)), (QList<int>{130, 131}));
    EXPECT_EQ(entries(main().menu(kWindowMenu)), (QList<int>{151, 152, 150}));
    EXPECT_EQ(entries(main().menu(kHelpMenu)), (QList<int>{160}));

    QList<int> tools;
    // The zoom box sits in the tool bar as an action of its own, recognised by its pointer and
    // written as 172. The others are read from their commandId, with 0 for a separator.
    for (QAction* a : main().toolBar()->actions())
        tools << (a->isSeparator() ? 0 : a == main().action(kZoomBox) ? 172 : a->property("commandId").toInt());
    EXPECT_EQ(tools, (QList<int>{100, 101, 103, 0, 120, 121, 0, 170, 172, 171, 0, 130, 131, 0, 122, 0, 160}));
    // Ten entries with 500% at index 9; the zoom test relies on the same list when it picks index
    // 1 for 100%.
    EXPECT_EQ(main().zoomBox()->count(), 10);
    EXPECT_EQ(main().zoomBox()->itemText(9), QStringLiteral("500%"));

    EXPECT_EQ(main().action(kFileNew)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(main().action(kEditRedo)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
    EXPECT_EQ(main().action(kFileSave)->toolTip(), services->GetLangString("frmMain", "tblStandardFileSaveToolTip"));
    EXPECT_EQ(main().windowTitle(), services->GetLangString("frmMain", "Caption"));
    EXPECT_EQ(main().pane(kPaneFields)->windowTitle(), services->GetLangString("frmMain", "panPLUFields"));
    // The fields pane has no close button while the property pane has one. This concerns the
    // button only: the view command kPaneFields still hides and shows the fields pane.
    EXPECT_FALSE(main().pane(kPaneFields)->features() & QDockWidget::DockWidgetClosable);
    EXPECT_TRUE(main().pane(kPaneProperty)->features() & QDockWidget::DockWidgetClosable);
    // Every text came from the language table: nothing was missing.
    EXPECT_EQ(services->reporter().reportCount(), 0) << services->reporter().lastDescription().toStdString();
    // With an empty File menu the loop runs over no ids; the comparison of the menu's entries
    // above reports that case.
    for (int id : main().menu(kFileMenu)->actions().isEmpty() ? QList<int>{} : QList<int>{100, 130, 160, 145})
        EXPECT_FALSE(main().action(id)->text().isEmpty()) << id;
    EXPECT_TRUE(zd::test::layoutFaults(&main()).isEmpty()) << zd::test::layoutFaults(&main()).join(u'\n').toStdString();
}

TEST_F(MainWindowTest, CommandsFollowTheActiveDocumentAndItsUndoRing)
{
    main();
    // Undo (120) and redo (121) are in this list too, as neither can be enabled while there is no
    // document to hold an undo step.
    const QList<int> needDocument = {102, 103, 104, 108, 130, 170, 171, 172, 120, 121};
    for (int id : needDocument)
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(main().zoomBox()->isEnabled());
    EXPECT_TRUE(enabled(kFileImportText)); // ignored without a document, not disabled

    frmDocument& doc = newDocument();
    // Undo and redo are left out here: a document alone doesn't enable them, they also need a step
    // in its undo ring, and a new document has none.
    for (int id : {102, 103, 104, 108, 130, 170, 171, 172})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(kEditUndo));
    // Placing a field is one undo step. The action states are read straight after the call without
    // settle(), so they have to be up to date by the time a change returns.
    doc.ToolboxItemClicked(slot("Logo"));
    EXPECT_TRUE(enabled(kEditUndo));
    EXPECT_FALSE(enabled(kEditRedo));
    // Undo takes the field off and enables redo; redo places it again. Both go through the menu
    // actions, which also covers the link from an action to its command.
    main().action(kEditUndo)->trigger();
    EXPECT_FALSE(doc.document().Field(slot("Logo")).bUsed);
    EXPECT_TRUE(enabled(kEditRedo));
    main().action(kEditRedo)->trigger();
    EXPECT_TRUE(doc.document().Field(slot("Logo")).bUsed);
    // No zoom was set in this test, so 250% is what a new document starts with, and undo and redo
    // have left it alone.
    EXPECT_EQ(main().zoomBox()->currentText(), QStringLiteral("250%"));

    // Marks: the status bar, the panes and the language in use.
    EXPECT_TRUE(main().action(kViewStatusBar)->isChecked());
    // The view commands toggle: one call hides the bar and clears its mark. The mark and the
    // visible state are checked separately, since either could change without the other.
    main().ExecuteCommand(kViewStatusBar);
    EXPECT_FALSE(main().statusBar()->isVisible());
    EXPECT_FALSE(main().action(kViewStatusBar)->isChecked());
    main().ExecuteCommand(kPaneProperty);
    EXPECT_FALSE(main().pane(kPaneProperty)->isVisible());
    EXPECT_FALSE(main().action(kPaneProperty)->isChecked());
    // Run twice, the command hides the pane and brings it back, and the mark has to return with
    // it.
    main().ExecuteCommand(kPaneFields);
    EXPECT_FALSE(main().pane(kPaneFields)->isVisible());
    main().ExecuteCommand(kPaneFields);
    EXPECT_TRUE(main().action(kPaneFields)->isChecked());
    EXPECT_TRUE(main().action(kLanguageEnglish)->isChecked());
    EXPECT_FALSE(main().action(kLanguageOther)->isChecked());
}

TEST_F(MainWindowTest, SaveAsksForANameOnceAndSaveAsCancelledSavesNothing)
{
    main();
    // Two documents come first so that the third has a number of its own. Save then has to pick
    // the active document out of three.
    newDocument();
    newDocument();
    frmDocument& doc = newDocument();
    EXPECT_EQ(doc.title(), QStringLiteral("Tagcraft 3"));
    const QString file = root.file("label.TGL");
    // Each file dialog takes the next name from this queue, and a dialog that finds the queue
    // empty counts as cancelled. The cancelled Save As further down works that way.
    dialogs->answers.push_back(file);
    main().ExecuteCommand(kFileSave);
    EXPECT_EQ(dialogs->titles, QStringList{"Save"});
    EXPECT_EQ(doc.title(), file);
    // The document's title and the caption of its window are held separately and both have to turn
    // into the file name.
    EXPECT_EQ(doc.windowTitle(), file);
    EXPECT_FALSE(doc.document().IsModified());
    const QString first = readFile(file);
    EXPECT_TRUE(first.startsWith(QStringLiteral("\"Tagcraft")));

    // The label is changed between the two saves, so a different file content proves that the
    // second Save wrote to the known name and didn't just skip its dialog.
    doc.ToolboxItemClicked(slot("Logo"));
    main().ExecuteCommand(kFileSave);
    EXPECT_EQ(dialogs->titles.size(), 1) << "the second Save asks nothing";
    EXPECT_NE(readFile(file), first);

    const QString other = root.file("other.TGL");
    main().ExecuteCommand(kFileSaveAs); // cancelled
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(doc.title(), file);
    dialogs->answers.push_back(other);
    main().ExecuteCommand(kFileSaveAs);
    EXPECT_EQ(dialogs->titles.back(), QStringLiteral("Save As"));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(doc.title(), other);
}

TEST_F(MainWindowTest, OpenReplacesTheActiveLabelOrMakesADocument)
{
    main();
    frmDocument& source = newDocument();
    source.ToolboxItemClicked(slot("Logo"));
    source.PropertyChanged(kPropX, QStringLiteral("7"));
    const QString file = root.file("logo.TGL");
    ASSERT_TRUE(source.SaveToFile(file));
    // The label was saved just before, so closing has no change to ask about. settle() lets the
    // closing finish before the next command looks for an active document; `source` must not be
    // used from here on.
    main().mdiArea()->closeAllSubWindows();
    settle();

    // No document: a new one reads the file.
    dialogs->answers.push_back(file);
    main().ExecuteCommand(kFileOpen);
    ASSERT_EQ(main().documents().size(), 1);
    frmDocument* opened = main().activeDocument();
    // A document made by Open bears the file name at once and not a numbered title.
    EXPECT_EQ(opened->title(), file);
    EXPECT_TRUE(opened->document().Field(slot("Logo")).bUsed);
    EXPECT_TRUE(opened->fieldControl(slot("Logo"))->isVisible());
    // The mark in the toolbox is checked as well as the document, because loading has to refresh
    // the panes and not only the label.
    EXPECT_TRUE(main().toolbox()->isMarked(slot("Logo")));

    // A changed active document is asked about first; Cancel keeps it.
    opened->ToolboxItemClicked(slot("Frame"));
    MessageBoxes::setPresetAnswer(QMessageBox::Cancel);
    dialogs->answers.push_back(file);
    main().ExecuteCommand(kFileOpen);
    EXPECT_TRUE(opened->document().Field(slot("Frame")).bUsed);
    // No gives up the change: the file is read into the same document, so the count stays at one,
    // the frame is gone and the label counts as unmodified.
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    dialogs->answers.push_back(file);
    main().ExecuteCommand(kFileOpen);
    EXPECT_EQ(main().documents().size(), 1);
    EXPECT_FALSE(opened->document().Field(slot("Frame")).bUsed);
    EXPECT_FALSE(opened->document().IsModified());

    // A file of another kind changes nothing and says so.
    const QString bad = root.file("bad.TGL");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a label\r\n");
    f.close();
    // The history still holds the earlier questions. The active label is unmodified now, so the
    // box recorded last is the one about the file.
    MessageBoxes::clearHistory();
    dialogs->answers.push_back(bad);
    main().ExecuteCommand(kFileOpen);
    EXPECT_EQ(opened->title(), file);
    ASSERT_FALSE(MessageBoxes::history().isEmpty());
    EXPECT_EQ(MessageBoxes::history().back().text, services->GetLangString("Global", "msgFormatFileError"));

    // Yes for a new label whose save dialog is then cancelled keeps it too.
    frmDocument& fresh = newDocument();
    fresh.ToolboxItemClicked(slot("Frame"));
    MessageBoxes::setPresetAnswer(QMessageBox::Yes);
    // The single answer goes to the Open dialog, which comes before the question about changes.
    // The save dialog then finds the queue empty and is cancelled. Were the question asked first,
    // the save dialog would take this name and the title would become the file's.
    dialogs->answers.push_back(file);
    main().ExecuteCommand(kFileOpen);
    EXPECT_TRUE(fresh.document().Field(slot("Frame")).bUsed);
    EXPECT_FALSE(fresh.document().Field(slot("Logo")).bUsed);
    EXPECT_TRUE(fresh.document().IsModified());
    EXPECT_NE(fresh.title(), file);
}

TEST_F(MainWindowTest, ZoomStepsAndTypedPercentages)
{
    frmDocument& doc = newDocument();
    // 0.55 lies less than a full step above the lower limit, so zooming out has to stop at 0.5 and
    // not go below it. The upper end is tested likewise: at 5, zooming in changes nothing.
    doc.ZoomDocument(0.55f);
    main().ExecuteCommand(kZoomOut);
    EXPECT_FLOAT_EQ(doc.document().LabelScale(), 0.5f);
    EXPECT_EQ(main().zoomBox()->currentText(), QStringLiteral("50%"));
    doc.ZoomDocument(5);
    main().ExecuteCommand(kZoomIn);
    EXPECT_FLOAT_EQ(doc.document().LabelScale(), 5);
    // Typed values are rounded to tens, with halves going to the even ten: 65 is 6.5 tens and
    // gives 60, 75 is 7.5 tens and gives 80. 20 is raised to the lower limit of 50, and a percent
    // sign may be typed along.
    const struct {
        const char* typed;
        float zoom;
        const char* shown;
    } cases[] = {{"65", 0.6f, "60%"}, {"75", 0.8f, "80%"}, {"20", 0.5f, "50%"}, {"250%", 2.5f, "250%"}};
    // The box has the focus of the active window as the user types into it.
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    for (const auto& c : cases) {
        QLineEdit* edit = main().zoomBox()->lineEdit();
        edit->setFocus();
        // Selecting the old text first makes the typed characters replace it; otherwise 65 would
        // be added to what the box already shows.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // What is typed stays as typed: nothing completes it.
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        // The scale in the document is a factor, 1.0 for 100%. Both it and the text are checked,
        // as the box has to show the rounded value and not what was typed.
        EXPECT_FLOAT_EQ(doc.document().LabelScale(), c.zoom) << c.typed;
        EXPECT_EQ(main().zoomBox()->currentText(), QString::fromLatin1(c.shown)) << c.typed;
    }
    main().zoomBox()->setFocus();
    // setCurrentIndex alone doesn't emit activated, which Qt sends only when a user chooses an
    // entry. The signal is therefore emitted by hand to stand for the choice.
    main().zoomBox()->setCurrentIndex(1);
    emit main().zoomBox()->activated(1);
    EXPECT_FLOAT_EQ(doc.document().LabelScale(), 1.0f);
    // A text that is no percentage is refused and the zoom stays.
    MessageBoxes::clearHistory();
    QLineEdit* edit = main().zoomBox()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("big"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FLOAT_EQ(doc.document().LabelScale(), 1.0f);
    EXPECT_EQ(main().zoomBox()->currentText(), QStringLiteral("100%"));
    // Exactly one box is expected, so ending the input with Return may not lead to the refusal
    // twice. The text of the box has to go back to the zoom in force.
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().back().text, QStringLiteral("\"big\" is no zoom: type a percentage from 50 to 500."));
}

TEST_F(MainWindowTest, TheLanguageChangesAtTheNextStart)
{
    main();
    // The choice is written to the settings file at once, while the running window keeps its texts
    // and its mark.
    main().ExecuteCommand(kLanguageChinese);
    EXPECT_EQ(ini::readString(services->folders().settings, QStringLiteral("Setting"), QStringLiteral("Language"),
                              QString()),
              QStringLiteral("Chinese"));
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().front().text, services->GetLangString("frmMain", "msgAvailableNextStart"));
    // The mark shows the language in use and not the stored one, so English stays checked although
    // Chinese was just chosen.
    EXPECT_TRUE(main().action(kLanguageEnglish)->isChecked());
    EXPECT_FALSE(main().action(kLanguageChinese)->isChecked());
    EXPECT_EQ(main().action(kFileNew)->text(), services->GetLangString("frmMain", "mnuFileNew"));
}

TEST_F(MainWindowTest, WithoutADocumentArrangementAndTextImportsDoNothing)
{
    main();
    // ExecuteCommand is called directly and so gets past disabled actions such as kFileSave. Each
    // of these commands has to check for an active document itself before it opens a dialog.
    for (int id : {kWindowCascade, kWindowTileHori, kWindowTileVert, kFileImportText, kFileImportShopname,
                   kFileExportFormat, kFileSave, kZoomIn})
        main().ExecuteCommand(id);
    EXPECT_TRUE(dialogs->titles.isEmpty());
    EXPECT_TRUE(main().documents().isEmpty());

    newDocument();
    newDocument();
    main().ExecuteCommand(kWindowTileVert);
    // The list comes in the order of creation, Qt's default, so windows[0] is the first document
    // whichever one is active.
    const auto windows = main().mdiArea()->subWindowList();
    EXPECT_EQ(windows[0]->y(), windows[1]->y());
    // In whole pixels this means that the first window's right edge may touch the second window's
    // left edge but not pass it. kWindowTileVert thus puts the windows side by side,
    // kWindowTileHori one above the other.
    EXPECT_LT(windows[0]->x() + windows[0]->width(), windows[1]->x() + 1);
    main().ExecuteCommand(kWindowTileHori);
    EXPECT_EQ(windows[0]->x(), windows[1]->x());
    EXPECT_LE(windows[0]->y() + windows[0]->height(), windows[1]->y());
    // A cascade steps the windows down but keeps each as large as a new one
    // is made, not shrunk to its title bar.
    main().ExecuteCommand(kWindowCascade);
    for (QMdiSubWindow* w : windows) {
        EXPECT_GE(w->width(), 240) << w->windowTitle().toStdString();
        EXPECT_GE(w->height(), 200) << w->windowTitle().toStdString();
    }
    EXPECT_LT(windows[0]->y(), windows[1]->y());
}

TEST_F(MainWindowTest, ImportAllMakesADocumentPerFormatAndFillsTheLastWithTexts)
{
    main();
    QString records;
    // Builds a format file of two records, label formats 4 and 9, each with the one field Text 1
    // placed, and each ended by a line break.
    for (int formatNo : {4, 9}) {
        LabelDocument d(services->context());
        d.SetFormatNo(formatNo);
        d.ToggleField(slot("Text 1"));
        QString error;
        records += FormatData::EncodeFormatRecord(d, &error).value_or(QString()) + QStringLiteral("\r\n");
    }
    const QString formats = root.file("formats.DAT");
    QFile f(formats);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(records.toLatin1());
    f.close();
    LabelDocument texts(services->context());
    // The record is a copy, so the text, its line count and its font reach the document only
    // through SetField.
    FieldRecord r = texts.Field(slot("Text 1"));
    r.iLineCount = 1;
    r.strText[0] = QStringLiteral("Fresh");
    r.strFont[0] = services->fonts().at(0).name;
    texts.SetField(slot("Text 1"), r);
    r = texts.Field(slot("Shop Name 1"));
    r.iLineCount = 1;
    r.strText[0] = QStringLiteral("Corner Shop");
    r.strFont[0] = services->fonts().at(0).name;
    texts.SetField(slot("Shop Name 1"), r);
    // One source document serves both exports; the kind passed, TEXT or SHOPNAME, decides which of
    // its two fields goes into the file.
    ASSERT_TRUE(TextData::ExportTextData(texts, root.file("texts.DAT"), TEXT));
    ASSERT_TRUE(TextData::ExportTextData(texts, root.file("shops.DAT"), SHOPNAME));

    // The order has to match the three steps of the import: formats first, as they make the
    // documents that the texts and shop names then go into.
    dialogs->answers = {formats, root.file("texts.DAT"), root.file("shops.DAT")};
    main().ExecuteCommand(kFileImportAll);
    EXPECT_EQ(dialogs->titles, (QStringList{services->GetLangString("frmMain", "msgImportFormatFrom"),
                                            services->GetLangString("frmMain", "msgImportTextFrom"),
                                            services->GetLangString("frmMain", "msgImportShopNameFrom")}));
    const QList<frmDocument*> docs = main().documents();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0]->document().FormatNo(), 4);
    EXPECT_EQ(docs[1]->document().FormatNo(), 9);
    EXPECT_EQ(docs[0]->title(), QStringLiteral("Tagcraft 1"));
    EXPECT_EQ(docs[1]->title(), QStringLiteral("Tagcraft 2"));
    // The texts go only into the document made last. The first one has the same field placed but
    // keeps zero lines.
    EXPECT_EQ(docs[0]->document().Field(slot("Text 1")).iLineCount, 0);
    EXPECT_EQ(docs[1]->document().Field(slot("Text 1")).strText[0], QStringLiteral("Fresh"));
    EXPECT_EQ(docs[1]->document().Field(slot("Shop Name 1")).strText[0], QStringLiteral("Corner Shop"));
    // The control on the canvas is checked too, since the import has to refresh what is shown and
    // not only the stored text.
    EXPECT_EQ(docs[1]->fieldControl(slot("Text 1"))->caption(), QStringLiteral("Fresh"));
    EXPECT_TRUE(docs[0]->document().IsModified());

    // A format file that breaks off in a record says so; the formats before
    // it stay, and the broken one gives its format number without fields.
    // A format file of the first record and what follows it, imported.
    const auto importAfterTheFirst = [&](const QString& rest) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The first record is cut off before its line break and the rest is joined straight to it.
        // The import therefore has to find the second record by the length of the first and not by
        // a new line.
        f.write((records.left(records.indexOf(u'\r')) + rest).toLatin1());
        f.close();
        dialogs->answers = {formats};
        MessageBoxes::clearHistory();
        main().ExecuteCommand(kFileImportFormat);
    };
    // 12 characters and 20 zeros make the 32 that the message names. The length field 00FF is 255,
    // at two characters each 510, far more than the record has. Both records still give a
    // document, which takes the count from 2 to 4.
    importAfterTheFirst(QStringLiteral("0000000500FF") + QString(20, u'0'));
    ASSERT_EQ(main().documents().size(), 4);
    // The reference belongs to the document opened last and holds only as long as that document
    // stays open.
    const LabelDocument& cut = main().documents().back()->document();
    EXPECT_EQ(cut.FormatNo(), 5);
    for (int i = 0; i < cut.FieldCount(); ++i)
        EXPECT_FALSE(cut.Field(i).bUsed) << i;
    // One box, in the language table's words, naming the record and its fault.
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().back().text,
              QStringLiteral("The label format file %1 was not read whole:\n"
                             "Record 2 (label format 5): its length field \"00FF\" gives 510 characters, the record "
                             "has 32; only the format number was read.")
                  .arg(formats));
    // What is too short for a record is named by its characters.
    importAfterTheFirst(QStringLiteral("0000000500FF"));
    EXPECT_EQ(main().documents().size(), 5);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().back().text,
              QStringLiteral("The label format file %1 was not read whole:\n"
                             "Record 2: the data ends with \"0000000500FF\", too short for a record; it was left out.")
                  .arg(formats));
}

TEST_F(MainWindowTest, ExportAllAsksForThreeFilesAndACancelSkipsOnlyItsStep)
{
    frmDocument& doc = newDocument();
    doc.ToolboxItemClicked(slot("Shop Name 1"));
    FieldRecord r = doc.document().Field(slot("Shop Name 1"));
    r.iLineCount = 1;
    r.strText[0] = QStringLiteral("Corner Shop");
    r.strFont[0] = services->fonts().at(0).name;
    doc.document().SetField(slot("Shop Name 1"), r);
    const QString formats = root.file("out-format.DAT");
    const QString texts = root.file("out-text.DAT");
    const QString shops = root.file("out-shop.DAT");
    // The empty name in the middle cancels the text step only. The shop name step after it still
    // has to take the third answer, or its file would be missing.
    dialogs->answers = {formats, QString(), shops};
    main().ExecuteCommand(kFileExportAll);
    EXPECT_EQ(dialogs->titles, (QStringList{services->GetLangString("frmMain", "msgExportFormatTo"),
                                            services->GetLangString("frmMain", "msgExportTextTo"),
                                            services->GetLangString("frmMain", "msgExportShopNameTo")}));
    QString error;
    // If encoding fails the expected value is "x", which can't match the empty string that
    // readFile gives for a missing file. Two failures can't pass as equal that way. trimmed()
    // drops the line break at the end of the file.
    EXPECT_EQ(readFile(formats).trimmed(), FormatData::EncodeFormatRecord(doc.document(), &error).value_or("x"));
    EXPECT_FALSE(QFile::exists(texts));
    EXPECT_EQ(readFile(shops).trimmed(), TextData::EncodeTextData(doc.document(), SHOPNAME, &error).value_or("x").trimmed());
}

TEST_F(MainWindowTest, TheWindowMenuListsTheOpenDocuments)
{
    frmDocument& first = newDocument();
    newDocument();
    QMenu* menu = main().menu(kWindowMenu);
    // The document entries are made when the menu is about to show. The test never opens the menu,
    // so it emits the signal itself.
    emit menu->aboutToShow();
    QStringList listed;
    QAction* toFirst = nullptr;
    for (QAction* a : menu->actions()) {
        // The fixed commands carry a commandId; what is left after them and the separator are the
        // document entries.
        if (a->property("commandId").isValid() || a->isSeparator())
            continue;
        listed << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        if (a->text().endsWith(QLatin1String("Tagcraft 1")))
            toFirst = a;
    }
    // The ampersand makes the number the entry's access key, and the star added by the test marks
    // the checked entry, here the document made last.
    EXPECT_EQ(listed, (QStringList{"&1 Tagcraft 1", "&2 Tagcraft 2 *"}));
    ASSERT_NE(toFirst, nullptr);
    toFirst->trigger();
    EXPECT_EQ(main().activeDocument(), &first);
    emit menu->aboutToShow(); // listed afresh, not twice
    // Three commands, one separator and two documents make six. Entries left over from the first
    // showing would raise the count.
    EXPECT_EQ(menu->actions().size(), 3 + 1 + 2);
}

TEST_F(MainWindowTest, TheCounterNamesNewDocumentsAndNeverGoesBack)
{
    main();
    for (int i = 0; i < 3; ++i)
        newDocument();
    // With no document open, a number derived from the open windows would start again at 1; the
    // next title has to be 4.
    main().mdiArea()->closeAllSubWindows();
    settle();
    EXPECT_EQ(newDocument().title(), QStringLiteral("Tagcraft 4"));
    main().ExecuteCommand(kFileClose);
    settle();
    EXPECT_TRUE(main().documents().isEmpty());
}

TEST_F(MainWindowTest, ClosingAskEveryChangedDocumentAndACancelKeepsTheProgram)
{
    frmDocument& doc = newDocument();
    doc.ToolboxItemClicked(slot("Logo"));
    MessageBoxes::setPresetAnswer(QMessageBox::Cancel);
    // close() returns false when the window refuses the close event. After Cancel both the window
    // and the changed document must still be there.
    EXPECT_FALSE(main().close());
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().documents().size(), 1);
    // The preset changes to No before the exit command, so the change is dropped and the same
    // question no longer holds up the closing.
    MessageBoxes::setPresetAnswer(QMessageBox::No);
    main().ExecuteCommand(kFileExit);
    settle();
    EXPECT_FALSE(main().isVisible());
    EXPECT_TRUE(main().documents().isEmpty());
    // The place of the window is kept for the next start.
    EXPECT_TRUE(WindowPlacement(QStringLiteral("Tagcraft")).stored(QStringLiteral("Main")));
}

TEST_F(MainWindowTest, TheBarcodeEditorStartsFromTheProgramFolderOrIsReportedMissing)
{
    main();
    // No program lies at this path yet, so the first start must fail and leave one report that
    // names the program as its source.
    main().setCodeweaveProgram(root.file("bin/Codeweave"));
    main().ExecuteCommand(kEditCodeweave);
    EXPECT_EQ(services->reporter().reportCount(), 1);
    EXPECT_EQ(services->reporter().lastSource(), QStringLiteral("Codeweave"));

    // A stand-in that leaves a mark where it ran.
    const QString mark = root.file("codeweave-ran");
    QFile script(root.file("bin/Codeweave"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\npwd > '%1'\n").arg(mark).toLocal8Bit());
    // The script is closed before it is started, as Linux refuses to run a file that is still open
    // for writing. It also needs the execute permission set below.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    main().ExecuteCommand(kEditCodeweave);
    // The program runs as a process of its own, so the test looks for its mark every 20 ms for up
    // to 10 seconds. qWait keeps the event loop going meanwhile.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(mark) && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(mark));
    // The count is still the one from the failed start, so the successful start added no report.
    EXPECT_EQ(services->reporter().reportCount(), 1);
}

TEST_F(MainWindowTest, OptionShowsTheScaleConfiguration)
{
    main();
    bool shown = false;
    // The callback has to be set up before the command, which doesn't return until the modal
    // window is closed. It also has to close the window, or the test would hang there.
    zd::test::whenModal<kitlib::frmScaleConfig>([&](kitlib::frmScaleConfig* w) {
        shown = true;
        w->close();
    });
    main().ExecuteCommand(kEditOption);
    EXPECT_TRUE(shown);
}

TEST_F(MainWindowTest, TheAboutBoxOpensOverTheWindow)
{
    main();
    bool shown = false;
    zd::test::whenModal<QDialog>([&](QDialog* d) {
        // The callback takes any QDialog, so the object name decides whether the one that opened
        // is the about box. accept() then ends it and lets the command return.
        shown = d->objectName() == QStringLiteral("frmAbout");
        d->accept();
    });
    main().ExecuteCommand(kHelpAbout);
    EXPECT_TRUE(shown);
}

} // namespace
