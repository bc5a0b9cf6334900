/*
 * Presents the button to Qt Designer: the texts, icon and include path for its widget box, a
 * factory for the widget on the form, and the XML a dropped button starts from. Designer calls
 * initialize() with its core, and there the task menu extension is registered.
 */
#include "controls/designer/GlosspushPlugin.h"

#include "controls/Glosspush.h"
#include "controls/designer/GlosspushTaskMenu.h"

#include <QIcon>
#include <QPixmap>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>

namespace {

// The toolbox image: 16 by 15 pixels in a handful of colours, a small flat
// button with its dark frame, a light face and a caption stroke.
const char* const toolboxImage[] = {
    "16 15 4 1",
    "  c None",
    "d c #ACA899",
    "f c #FFF0C5",
    "k c #000000",
    "                ",
    "                ",
    "dddddddddddddddd",
    "dffffffffffffffd",
    "dffffffffffffffd",
    "dffffffffffffffd",
    "dfffkkkkkkkkfffd",
    "dffffffffffffffd",
    "dfffkkkkkkkkfffd",
    "dffffffffffffffd",
    "dffffffffffffffd",
    "dffffffffffffffd",
    "dddddddddddddddd",
    "                ",
    "                ",
};

} // namespace

GlosspushPlugin::GlosspushPlugin(QObject* parent)
    : QObject(parent)
{
}

// Has to equal the class name and the class attribute in domXml(), by which Designer matches the
// widget.
QString GlosspushPlugin::name() const
{
    return QStringLiteral("Glosspush");
}

QString GlosspushPlugin::group() const
{
    return QStringLiteral("Zoltdesk");
}

QString GlosspushPlugin::toolTip() const
{
    return QStringLiteral("Glosspush Control");
}

QString GlosspushPlugin::whatsThis() const
{
    return QStringLiteral("Glosspush Control");
}

// Saved with the form and written as the #include of the code uic generates, so it must resolve
// from the include path of projects using the button.
QString GlosspushPlugin::includeFile() const
{
    return QStringLiteral("controls/Glosspush.h");
}

QIcon GlosspushPlugin::icon() const
{
    // Built at the call, since a QPixmap needs a running application object.
    return QIcon(QPixmap(toolboxImage));
}

bool GlosspushPlugin::isContainer() const
{
    // Designer therefore lets no other widget be dropped into the button.
    return false;
}

QWidget* GlosspushPlugin::createWidget(QWidget* parent)
{
    return new Glosspush(parent);
}

bool GlosspushPlugin::isInitialized() const
{
    return m_initialized;
}

void GlosspushPlugin::initialize(QDesignerFormEditorInterface* core)
{
    // A repeated call must not register a second factory for the same extension.
    if (m_initialized)
        return;
    // With no core or no manager the button still works in Designer, only without the task menu.
    if (QExtensionManager* manager = core ? core->extensionManager() : nullptr)
        manager->registerExtensions(new GlosspushTaskMenuFactory(manager), Q_TYPEID(QDesignerTaskMenuExtension));
    m_initialized = true;
}

// The 75 by 23 geometry equals the smallest sizeHint() of the button. %1 takes the caption as raw
// XML text, so a default caption containing "&" or "<" would have to be escaped first.
QString GlosspushPlugin::domXml() const
{
    return QStringLiteral(
        "<ui language=\"c++\">\n"
        " <widget class=\"Glosspush\" name=\"glosspush\">\n"
        "  <property name=\"geometry\">\n"
        "   <rect><x>0</x><y>0</y><width>75</width><height>23</height></rect>\n"
        "  </property>\n"
        "  <property name=\"caption\">\n"
        "   <string>%1</string>\n"
        "  </property>\n"
        " </widget>\n"
        "</ui>\n")
        .arg(Glosspush::defaultCaption());
}
