// The Qt Designer plugin as Designer loads it: its entry in the widget box,
// the button it places, and the task-menu entry that opens the property page.
#include "controls/Glosspush.h"
#include "controls/GlosspushPropPage.h"

#include "tests/support/ModalDriver.h"
#include "tests/support/QtApp.h"

#include <QAction>
#include <QPluginLoader>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gtest/gtest.h>

namespace {

// Designer's core as far as a plugin sees it: an extension manager.
class FormEditor : public QDesignerFormEditorInterface {
public:
    // The manager is a child of this editor, so it lives exactly as long as the editor does.
    FormEditor() { setExtensionManager(new QExtensionManager(this)); }
};

class GlosspushPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        // A fatal failure in SetUp() keeps gtest from running the test body, which would otherwise
        // call through a null plugin pointer.
        ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
        plugin = qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
        ASSERT_NE(plugin, nullptr);
    }

    QPluginLoader loader{QStringLiteral(GLOSSPUSH_PLUGIN)};
    QDesignerCustomWidgetInterface* plugin = nullptr;
};

TEST_F(GlosspushPluginTest, OffersTheButtonUnderItsTypeName)
{
    EXPECT_EQ(plugin->name(), QStringLiteral("Glosspush"));
    EXPECT_EQ(plugin->toolTip(), QStringLiteral("Glosspush Control"));
    EXPECT_EQ(plugin->includeFile(), QStringLiteral("controls/Glosspush.h"));
    EXPECT_FALSE(plugin->isContainer());
    EXPECT_TRUE(plugin->icon().availableSizes().contains(QSize(16, 15)));
    const QString xml = plugin->domXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("class=\"Glosspush\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<string>XP Button</string>"))) << xml.toStdString();
}

TEST_F(GlosspushPluginTest, PlacesAButtonCaptionedXpButton)
{
    QWidget form;
    QWidget* widget = plugin->createWidget(&form);
    // qobject_cast goes by the meta-object, so the test and the loaded plugin must agree on one
    // Glosspush class for this to succeed.
    auto* button = qobject_cast<Glosspush*>(widget);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->caption(), QStringLiteral("XP Button"));
    EXPECT_EQ(button->parentWidget(), &form);
}

TEST_F(GlosspushPluginTest, PropertiesEntryOpensTheGeneralPage)
{
    // Declared before the form, so the form and its button are destroyed first, while the
    // extension manager still exists.
    FormEditor core;
    plugin->initialize(&core);
    EXPECT_TRUE(plugin->isInitialized());
    QWidget form;
    QWidget* button = plugin->createWidget(&form);
    auto* menu = qt_extension<QDesignerTaskMenuExtension*>(core.extensionManager(), button);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->taskActions();
    // Fatal on a wrong count, because first() on an empty list is not allowed.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first()->text(), QStringLiteral("&Properties..."));
    EXPECT_EQ(menu->preferredEditAction(), actions.first());
    // Any other widget gets no such entry.
    QWidget plain(&form);
    EXPECT_EQ(qt_extension<QDesignerTaskMenuExtension*>(core.extensionManager(), &plain), nullptr);

    QString caption;
    // Starts at a value no count can have: a final 0 shows that the handler below ran and found no
    // child widgets.
    int children = -1;
    // The handler has to be set up before the action is triggered, since trigger() does not return
    // while the page is open; reject() ends the page's exec() and lets the test go on.
    zd::test::whenModal<GlosspushPropPage>([&](GlosspushPropPage* page) {
        caption = page->windowTitle();
        children = page->findChildren<QWidget*>().size();
        page->reject();
    });
    actions.first()->trigger();
    EXPECT_EQ(caption, QStringLiteral("General"));
    EXPECT_EQ(children, 0);
}

} // namespace
