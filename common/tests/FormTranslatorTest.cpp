/*
 * Checks how a window's controls get their captions, fonts, colours and enabled state in one pass.
 * The key is the window's object name, a dot and the control's object name, looked up in
 * tbl_LANGUAGE for one program and one language; the keys without a row come back as a list. An
 * optional FormLook adds styling, a permission callback and the filling of combo boxes. The
 * fixture writes its own rows under a test program name, and tests build a fresh TestWindow,
 * because a translated window no longer holds its design texts.
 */
#include "common/DbConnections.h"
#include "common/FormTranslator.h"
#include "common/LanguageTexts.h"
#include "common/MainSettings.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zd;

namespace {
// A window with one control of every kind the translation knows.
struct TestWindow {
    // Owns the controls, directly or through their parents. The pointers below need no delete and
    // are valid only as long as this object.
    QDialog window;
    QPushButton* button;
    QCheckBox* check;
    QRadioButton* option;
    QGroupBox* frame;
    QFrame* picture;
    QLabel* label;
    QLabel* unnamed;
    QLineEdit* text;
    QTreeView* tree;
    QComboBox* combo;
    QMenu* menu;
    QAction* item;

    TestWindow()
    {
        // First half of every key: with "cmdOK" it gives "frmOptions.cmdOK". A test that renames
        // the window therefore cuts it off from all its rows.
        window.setObjectName("frmOptions");
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new QMenuBar(&window);
        menu = bar->addMenu("design menu");
        menu->setObjectName("mnuFile");
        item = menu->addAction("design item");
        item->setObjectName("mnuFileExit");
        // Has neither name nor text, so it must not turn up among the keys without a row.
        menu->addSeparator();
        layout->setMenuBar(bar);
        // Names the control and puts it in the layout, which makes the window its parent.
        // Returning the pointer in its own type lets the result go straight into the matching
        // member.
        auto add = [&](auto* w, const char* name) {
            w->setObjectName(name);
            layout->addWidget(w);
            return w;
        };
        button = add(new QPushButton("design"), "cmdOK");
        check = add(new QCheckBox("design"), "chkUseMainGroup");
        option = add(new QRadioButton("design"), "optEnglish");
        frame = add(new QGroupBox("design"), "fraPages");
        picture = add(new QFrame, "picBack");
        // The label sits inside the picture and not in the window's layout, so it is only reached
        // if the translation goes down through nested children.
        label = new QLabel("design", picture);
        label->setObjectName("lblPageSize");
        unnamed = add(new QLabel("kept as designed"), "");
        text = add(new QLineEdit, "txtPageSize");
        tree = add(new QTreeView, "tvwStore");
        combo = add(new QComboBox, "cboLanguage");
        // Shows later whether the list was left alone, replaced or emptied.
        combo->addItem("design entry");
    }
};

class FormTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ensureApp();
        ASSERT_TRUE(m_root.ok());
        ASSERT_TRUE(m_db.InitDBConnection(true));
        const char* insert = "insert into tbl_LANGUAGE (E_NAME, Caption, English, Chinese) values ('TESTPROG.EXE', ?, ?, ?)";
        // Each row holds key, English and Chinese. The rows match the names in TestWindow,
        // including one for the combo box whose text must not appear unless the look asks for it.
        // The text field, the tree and the picture have no rows because they have no caption.
        const char* rows[][3] = {
            {"frmOptions.Caption", "Options", "选项"},
            {"frmOptions.cmdOK", "OK", "确定"},
            {"frmOptions.chkUseMainGroup", "Use main groups", "使用主组"},
            {"frmOptions.optEnglish", "English", "英语"},
            {"frmOptions.fraPages", "Pages", "页"},
            {"frmOptions.lblPageSize", "Page size", "页大小"},
            {"frmOptions.cboLanguage", "not used", "not used"},
            {"frmOptions.mnuFile", "&File", "文件"},
            {"frmOptions.mnuFileExit", "E&xit", "退出"},
        };
        for (const auto& r : rows)
            ASSERT_TRUE(m_db.language().exec(insert, {r[0], r[1], QString::fromUtf8(r[2])}));
    }

    test::TempRoot m_root;
    // Declared before m_db, which is built from it. The database object is destroyed first, while
    // the reporter and the temporary root still exist.
    ErrorReporter m_reporter{{DailyLog(), "Zoltdesk", false}};
    DbConnections m_db{m_reporter};
};
} // namespace

TEST_F(FormTranslatorTest, SetsTheCaptionsOfWindowControlsAndMenus)
{
    struct Case { const char* language; const char* title; const char* button; const char* menu; const char* item; };
    const Case cases[] = {
        {"English", "Options", "OK", "&File", "E&xit"},
        {"Chinese", "选项", "确定", "文件", "退出"},
    };
    // A new window for each language, so a caption left over from the round before cannot pass for
    // a translated one.
    for (const auto& c : cases) {
        TestWindow w;
        LanguageTexts texts(m_db.language(), "TESTPROG.EXE", c.language);
        FormTranslator::SetFormLangString(&w.window, texts);
        EXPECT_EQ(w.window.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(w.button->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(w.menu->title(), QString::fromUtf8(c.menu));
        EXPECT_EQ(w.item->text(), QString::fromUtf8(c.item));
    }
    TestWindow w;
    FormTranslator::SetFormLangString(&w.window, LanguageTexts(m_db.language(), "TESTPROG.EXE", "English"));
    EXPECT_EQ(w.check->text(), "Use main groups");
    EXPECT_EQ(w.option->text(), "English");
    EXPECT_EQ(w.frame->title(), "Pages");
    EXPECT_EQ(w.label->text(), "Page size");
    // Lists keep what their window gives them; unnamed controls are not looked up.
    EXPECT_EQ(w.combo->itemText(0), "design entry");
    EXPECT_EQ(w.unnamed->text(), "kept as designed");
}

TEST_F(FormTranslatorTest, AMissingCaptionRowLeavesAnEmptyCaptionSilently)
{
    TestWindow w;
    w.window.setObjectName("frmUnknown");
    // The names come back without the window's prefix and are compared in order: the title, the
    // menu, the controls, and the menu's entry last. The combo box is not among them, because it
    // is only looked up when the look fills lists.
    const QStringList missing =
        FormTranslator::SetFormLangString(&w.window, LanguageTexts(m_db.language(), "TESTPROG.EXE", "English"));
    EXPECT_EQ(w.window.windowTitle(), "");
    EXPECT_EQ(w.button->text(), "");
    EXPECT_EQ(m_reporter.reportCount(), 0);
    // Every key looked up without a row, for a caller that reports them at once.
    EXPECT_EQ(missing, QStringList({"Caption", "mnuFile", "cmdOK", "chkUseMainGroup", "optEnglish", "fraPages",
                                    "lblPageSize", "mnuFileExit"}));

    // Keys that have rows are not listed.
    TestWindow known;
    // The window has its usual name again and every caption has a row, so the list is empty.
    EXPECT_TRUE(FormTranslator::SetFormLangString(&known.window,
                                                  LanguageTexts(m_db.language(), "TESTPROG.EXE", "English"))
                    .isEmpty());
}

TEST_F(FormTranslatorTest, FontSetsFollowTheCodePageSettings)
{
    struct Case { qint16 setCodepage; qint16 convert; const char* font; Qt::Alignment align; };
    // The second font and right alignment need both settings: the first at 1 and the second at 2.
    // The row {1, 3} has the wrong converter and {0, 2} has the switch off, so both keep the
    // normal set.
    const Case cases[] = {
        {0, 0, "MS Sans Serif", Qt::AlignLeft},
        {1, 3, "MS Sans Serif", Qt::AlignLeft},   // the Arabic converter keeps the normal set
        {1, 2, "Tahoma", Qt::AlignRight},         // only the Iran System converter turns it
        {0, 2, "MS Sans Serif", Qt::AlignLeft},
    };
    for (const auto& c : cases) {
        MainSettings settings;
        settings.setLanguageCodepage = c.setCodepage;
        settings.langeCodepageToConvert = c.convert;
        TestWindow w;
        FormTranslator::SetFormLangString(&w.window, LanguageTexts(m_db.language(), "TESTPROG.EXE", "English"),
                                          FormLook::fromSettings(settings, QColor(200, 210, 220)));
        // One control of each styled kind. The size is 8 in both sets, so only the family tells
        // them apart.
        for (QWidget* styled : {static_cast<QWidget*>(w.button), static_cast<QWidget*>(w.label),
                                static_cast<QWidget*>(w.text), static_cast<QWidget*>(w.tree),
                                static_cast<QWidget*>(w.picture)}) {
            EXPECT_EQ(styled->font().family(), c.font) << styled->objectName().toStdString();
            EXPECT_EQ(styled->font().pointSize(), 8) << styled->objectName().toStdString();
        }
        // A line edit's alignment also holds a vertical part, which the mask removes before the
        // comparison.
        EXPECT_EQ(w.text->alignment() & Qt::AlignHorizontal_Mask, c.align);
        EXPECT_NE(w.combo->font().family(), c.font);   // not a styled kind
    }
}

TEST_F(FormTranslatorTest, ColoursLabelsShowWhatLiesUnderThem)
{
    TestWindow w;
    const QColor back(200, 210, 220);
    FormLook look;
    look.backColor = back;
    FormTranslator::SetFormLangString(&w.window, LanguageTexts(m_db.language(), "TESTPROG.EXE", "English"), look);
    EXPECT_EQ(w.window.palette().color(QPalette::Window), back);
    EXPECT_EQ(w.picture->palette().color(QPalette::Window), back);
    EXPECT_EQ(w.button->palette().color(QPalette::Button), back);
    // A label that filled its own background would hide the picture behind it; unfilled, it takes
    // on whatever colour lies there.
    EXPECT_FALSE(w.label->autoFillBackground());
}

TEST_F(FormTranslatorTest, TheRightsVariantEnablesEachCaptionedControl)
{
    TestWindow w;
    FormLook look;
    look.frameFontSize = 6;
    // Receives window and control name separately and returns true for a control that may be used.
    // The two names refused here are a button and a menu entry, which is an action and not a
    // widget, so both ways of disabling are covered.
    look.permission = [](const QString& form, const QString& control) {
        return !(form == "frmOptions" && (control == "cmdOK" || control == "mnuFileExit"));
    };
    FormTranslator::SetFormLangString(&w.window, LanguageTexts(m_db.language(), "TESTPROG.EXE", "English"), look);
    EXPECT_FALSE(w.button->isEnabled());
    EXPECT_FALSE(w.item->isEnabled());
    EXPECT_TRUE(w.check->isEnabled());
    EXPECT_TRUE(w.label->isEnabled());
    // The group box follows its own size setting, 6, and not the 8 points of the other styled
    // controls.
    EXPECT_EQ(w.frame->font().pointSize(), 6);
}

TEST_F(FormTranslatorTest, TheReportProgramsLookFillsComboBoxesAndLeavesFontsAlone)
{
    // The entries of a list are kept in one text, separated by line ends. Three entries are
    // expected afterwards, not four, so the design entry is replaced and not added to.
    ASSERT_TRUE(m_db.language().exec("update tbl_LANGUAGE set English = ? where Caption = 'frmOptions.cboLanguage'",
                                     {"English\r\nChinese\r\nOther"}));
    FormLook look;
    look.styleControls = false;
    look.fillComboBoxes = true;
    TestWindow w;
    // Read before the translation, since it is the value the button and the text field must still
    // have afterwards.
    const QString designFont = w.button->font().family();
    FormTranslator::SetFormLangString(&w.window, LanguageTexts(m_db.language(), "TESTPROG.EXE", "English"), look);
    EXPECT_EQ(w.combo->count(), 3);
    EXPECT_EQ(w.combo->itemText(0), "English");
    EXPECT_EQ(w.combo->itemText(2), "Other");
    EXPECT_EQ(w.button->text(), "OK");
    EXPECT_EQ(w.button->font().family(), designFont);
    EXPECT_EQ(w.text->font().family(), designFont);

    // A combo box without a text gets no entry.
    ASSERT_TRUE(m_db.language().exec("update tbl_LANGUAGE set English = '' where Caption = 'frmOptions.cboLanguage'"));
    // An empty text must not become one blank entry. The count of 0 also means that the design
    // entry is gone.
    TestWindow empty;
    FormTranslator::SetFormLangString(&empty.window, LanguageTexts(m_db.language(), "TESTPROG.EXE", "English"), look);
    EXPECT_EQ(empty.combo->count(), 0);
}

// A tab widget's bar makes scroll buttons of its own, named by Qt; they are
// not the window's controls and have no texts.
TEST_F(FormTranslatorTest, ATabBarsOwnButtonsAreNotLookedUp)
{
    TestWindow w;
    auto* tabs = new QTabWidget(&w.window);
    tabs->setObjectName("wndTabs");
    tabs->addTab(new QWidget, "one");
    tabs->tabBar()->setUsesScrollButtons(true);
    // Makes the test mean something: without such buttons there would be nothing to skip and the
    // check below would pass anyway.
    ASSERT_FALSE(tabs->tabBar()->findChildren<QToolButton*>().isEmpty());
    // "wndTabs" has no row either, yet the list stays empty, so the tab widget itself is not
    // looked up.
    EXPECT_EQ(FormTranslator::SetFormLangString(&w.window, LanguageTexts(m_db.language(), "TESTPROG.EXE", "English")),
              QStringList());
}

namespace {
// A push control that is no QAbstractButton and shows its text through a
// "caption" property, as the suite's own push button does.
class CaptionedControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    // The translation reaches these through the property named "caption", not through the class,
    // so the property's name has to stay as it is.
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

private:
    // A start value no row contains, so an untouched control can be told from a translated one.
    QString m_caption = QStringLiteral("design");
};
} // namespace

TEST_F(FormTranslatorTest, APushControlWithACaptionPropertyIsTranslatedAndChecked)
{
    ASSERT_TRUE(m_db.language().exec(
        "insert into tbl_LANGUAGE (E_NAME, Caption, English) values ('TESTPROG.EXE', 'frmOptions.cmdApply', 'Apply')"));
    TestWindow w;
    auto* control = new CaptionedControl;
    control->setObjectName("cmdApply");
    w.window.layout()->addWidget(control);
    // Has no object name and therefore no key, so its caption must stay "design" while its
    // neighbour's changes.
    auto* unnamed = new CaptionedControl;
    w.window.layout()->addWidget(unnamed);
    FormLook look;
    look.permission = [](const QString&, const QString& name) { return name != "cmdApply"; };
    FormTranslator::SetFormLangString(&w.window, LanguageTexts(m_db.language(), "TESTPROG.EXE", "English"), look);
    EXPECT_EQ(control->caption(), "Apply");
    EXPECT_FALSE(control->isEnabled());
    // The default look styles this control as it does an ordinary push button, although the two
    // share no button class.
    EXPECT_EQ(control->font().family(), "MS Sans Serif");
    EXPECT_EQ(unnamed->caption(), "design");
    EXPECT_TRUE(unnamed->isEnabled());
}

#include "FormTranslatorTest.moc"
