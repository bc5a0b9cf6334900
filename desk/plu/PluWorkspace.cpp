#include "desk/plu/PluWorkspace.h"

#include <QLabel>
#include <QTableView>
#include <QWidget>

// A first frame of the PLU workspace: the widgets exist so that the main
// window can place them; the PLU list and editor fill them.
namespace zd::desk {

struct PluWorkspace::Impl {
    QTableView* grid = nullptr;
    QWidget* page = nullptr;
    QWidget* query = nullptr;
    QWidget* editor = nullptr;
    QString user;
    int mainGroup = 997;
    int opened = 0;
};

PluWorkspace::PluWorkspace(QWidget* windowParent, QObject* parent)
    : QObject(parent), d(new Impl)
{
    d->grid = new QTableView(windowParent);
    d->grid->setObjectName(QStringLiteral("wndPLU"));
    d->page = new QWidget(windowParent);
    d->page->setObjectName(QStringLiteral("fraPage"));
    d->query = new QWidget(windowParent);
    d->query->setObjectName(QStringLiteral("fraQuery"));
    d->editor = new QWidget(windowParent);
    d->editor->setObjectName(QStringLiteral("picItemsmith"));
}

PluWorkspace::~PluWorkspace() { delete d; }

QWidget* PluWorkspace::pluGrid() const { return d->grid; }
QWidget* PluWorkspace::pageFrame() const { return d->page; }
QWidget* PluWorkspace::queryFrame() const { return d->query; }
QWidget* PluWorkspace::editorPanel() const { return d->editor; }
void PluWorkspace::setUserName(const QString& userName) { d->user = userName; }
void PluWorkspace::ListNodePLUs(const QString&) {}
void PluWorkspace::RefreshPLUList() {}
void PluWorkspace::ShowPLUInEditor(int pluNo) { d->opened = pluNo; }
void PluWorkspace::ResetItemsmith() { d->opened = 0; }
void PluWorkspace::ItemsmithEnabled(bool enabled) { d->editor->setEnabled(enabled); }
void PluWorkspace::ItemsmithCmdEnabled(const QString&) {}
void PluWorkspace::setCurrentMainGroup(int mgNo) { d->mainGroup = mgNo; }
int PluWorkspace::currentMainGroup() const { return d->mainGroup; }
int PluWorkspace::openedPluNo() const { return d->opened; }
QList<int> PluWorkspace::selectedPluNumbers() const { return {}; }
void PluWorkspace::NewPLU() { ResetItemsmith(); }
bool PluWorkspace::SavePLU() { return false; }
void PluWorkspace::DeletePLUs(const QList<int>&) {}

} // namespace zd::desk
