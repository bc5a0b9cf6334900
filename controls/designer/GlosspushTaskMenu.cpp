/*
 * The factory answers a request for the task-menu extension with a menu bound to the Glosspush in
 * question, and that menu's single action runs the property page modally.
 */
#include "controls/designer/GlosspushTaskMenu.h"

#include "controls/Glosspush.h"
#include "controls/GlosspushPropPage.h"

#include <QAction>

GlosspushTaskMenu::GlosspushTaskMenu(Glosspush* button, QObject* parent)
    : QObject(parent)
    , m_button(button)
    , m_properties(new QAction(QStringLiteral("&Properties..."), this))
{
    connect(m_properties, &QAction::triggered, this, &GlosspushTaskMenu::showProperties);
}

QAction* GlosspushTaskMenu::preferredEditAction() const
{
    return m_properties;
}

QList<QAction*> GlosspushTaskMenu::taskActions() const
{
    return {m_properties};
}

void GlosspushTaskMenu::showProperties()
{
    // The page gets the button's window as parent, not the button itself.
    GlosspushPropPage page(m_button->window());
    page.exec();
}

GlosspushTaskMenuFactory::GlosspushTaskMenuFactory(QExtensionManager* parent)
    : QExtensionFactory(parent)
{
}

QObject* GlosspushTaskMenuFactory::createExtension(QObject* object, const QString& iid, QObject* parent) const
{
    // Null means no extension from here, both for another interface and for another widget.
    if (iid != Q_TYPEID(QDesignerTaskMenuExtension))
        return nullptr;
    if (auto* button = qobject_cast<Glosspush*>(object))
        return new GlosspushTaskMenu(button, parent);
    return nullptr;
}
