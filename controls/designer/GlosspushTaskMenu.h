#pragma once
// The task-menu entry "&Properties..." of a placed button, and the factory
// that gives it to Designer for every Glosspush on a form.
#include <QObject>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionFactory>

class QAction;
class Glosspush;

class GlosspushTaskMenu : public QObject, public QDesignerTaskMenuExtension {
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)

public:
    GlosspushTaskMenu(Glosspush* button, QObject* parent);

    QAction* preferredEditAction() const override;
    QList<QAction*> taskActions() const override;

private:
    void showProperties();

    Glosspush* m_button;
    QAction* m_properties;
};

class GlosspushTaskMenuFactory : public QExtensionFactory {
    Q_OBJECT
public:
    explicit GlosspushTaskMenuFactory(QExtensionManager* parent = nullptr);

protected:
    QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;
};
