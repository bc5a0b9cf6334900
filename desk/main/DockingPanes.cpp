#include "desk/main/DockingPanes.h"

#include "desk/main/CommandIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QRect>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace zd::desk {

const std::vector<PaneInfo>& DockingPanes::table()
{
    static const std::vector<PaneInfo> panes = {
        {cmd::PanePage, QStringLiteral("panePage"), cmd::ShowPanePage},
        {cmd::PaneQuery, QStringLiteral("paneQuery"), cmd::ShowPaneQuery},
        {cmd::PaneStore, QStringLiteral("paneStore"), cmd::ShowPaneStore},
        {cmd::PaneSelect, QStringLiteral("paneSelect"), cmd::ShowPaneSelect},
        {cmd::PanePLUEdit, QStringLiteral("panePLUEdit"), cmd::ShowPanePLUEdit},
    };
    return panes;
}

const PaneInfo* DockingPanes::info(int paneId)
{
    for (const PaneInfo& p : table()) {
        if (p.id == paneId)
            return &p;
    }
    return nullptr;
}

DockingPanes::DockingPanes(QMainWindow* window) : QObject(window), m_window(window) {}

void DockingPanes::CreateDockingPanes(const QHash<int, QWidget*>& hosted, const QString& savedLayout,
                                      const std::function<QString(const QString&)>& title,
                                      const std::function<void()>& applyEditorPages)
{
    m_window->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                             QMainWindow::AllowTabbedDocks);
    // The tree's column runs the full height; the bottom panes take the rest.
    m_window->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    m_window->setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);

    auto make = [&](int id) {
        auto* dock = new QDockWidget(m_window);
        // The object name keys the pane in the saved layout.
        dock->setObjectName(QStringLiteral("pane%1").arg(id));
        dock->setWindowTitle(info(id)->key);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        if (QWidget* w = hosted.value(id))
            dock->setWidget(w);
        connect(dock, &QDockWidget::visibilityChanged, this, &DockingPanes::layoutChanged);
        connect(dock, &QDockWidget::dockLocationChanged, this, &DockingPanes::layoutChanged);
        connect(dock, &QDockWidget::topLevelChanged, this, &DockingPanes::layoutChanged);
        m_panes.insert(id, dock);
        return dock;
    };

    QDockWidget* select = make(cmd::PaneSelect);
    m_window->addDockWidget(Qt::BottomDockWidgetArea, select, Qt::Vertical);
    QDockWidget* store = make(cmd::PaneStore);
    m_window->addDockWidget(Qt::LeftDockWidgetArea, store, Qt::Vertical);
    QDockWidget* page = make(cmd::PanePage);
    m_window->splitDockWidget(store, page, Qt::Vertical);
    QDockWidget* editor = make(cmd::PanePLUEdit);
    QDockWidget* query = make(cmd::PaneQuery);
    // Below the selection panel: the query frame, the editor to its right.
    m_window->addDockWidget(Qt::BottomDockWidgetArea, query, Qt::Vertical);
    m_window->splitDockWidget(query, editor, Qt::Horizontal);

    if (applyEditorPages)
        applyEditorPages();

    m_restored = !savedLayout.isEmpty() && restoreLayout(savedLayout);

    for (int id : {cmd::PanePage, cmd::PaneQuery, cmd::PaneSelect, cmd::PaneStore, cmd::PanePLUEdit}) {
        if (QDockWidget* dock = pane(id); dock && title)
            dock->setWindowTitle(title(info(id)->key));
    }
}

void DockingPanes::applyDefaultSizes(int centreWanted)
{
    if (m_restored)
        return;
    QDockWidget* store = pane(cmd::PaneStore);
    QDockWidget* page = pane(cmd::PanePage);
    QDockWidget* select = pane(cmd::PaneSelect);
    QDockWidget* query = pane(cmd::PaneQuery);
    QDockWidget* editor = pane(cmd::PanePLUEdit);
    if (!store || !page || !select || !query || !editor)
        return;
    const QRect centre = m_window->centralWidget() ? m_window->centralWidget()->geometry() : QRect();
    // The height the list and the bottom panes share: from the top of the
    // list to the bottom of the editor.
    const int shared = std::max(0, editor->geometry().bottom() - centre.top());
    const int width = m_window->width();

    // A narrow tree column, never narrower than the pager under it.
    const int treeWidth = std::clamp(width / 6, 1, 240);
    m_window->resizeDocks({store}, {std::max(treeWidth, page->minimumSizeHint().width())}, Qt::Horizontal);
    // The query frame as wide as its boxes need; the editor takes the rest.
    const int queryWidth = query->sizeHint().width();
    m_window->resizeDocks({query, editor}, {queryWidth, std::max(1, width - treeWidth - queryWidth)}, Qt::Horizontal);

    // The bottom panes want the selection panel's buttons with a few lines
    // and an editor that shows most of a page; the list gets what they
    // leave, at least 30 % of the height and at most what it wants.
    const int separator = m_window->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, m_window);
    const int bottomWanted = static_cast<int>(std::lround(540 * m_window->logicalDpiY() / 96.0));
    // The selection panel: its buttons and a few lines, no more.
    const int selectHeight = select->minimumSizeHint().height();
    // On a tall screen the editor stops at what its pages need; the list
    // takes what is left beyond that too.
    const int editorNeeds = editor->sizeHint().height();
    const int list = std::max(std::min(centreWanted, std::max(shared * 3 / 10, shared - bottomWanted)),
                              shared - selectHeight - editorNeeds - 2 * separator);
    const int editorHeight = std::max(1, shared - list - selectHeight - 2 * separator);
    m_window->resizeDocks({select, editor}, {selectHeight, editorHeight}, Qt::Vertical);
    // The dock area hands what its rows do not take to the editor: measure
    // the list once laid out and give the difference back.
    QCoreApplication::sendPostedEvents(m_window, QEvent::LayoutRequest);
    if (QWidget* c = m_window->centralWidget(); c && c->height() != list)
        m_window->resizeDocks({editor}, {editor->height() - (list - c->height())}, Qt::Vertical);
}

bool DockingPanes::isClosed(int paneId) const
{
    QDockWidget* dock = pane(paneId);
    // The view action is checked while the pane is open, whether it is
    // docked, floating or a hidden tab.
    return !dock || !dock->toggleViewAction()->isChecked();
}

void DockingPanes::setClosed(int paneId, bool closed)
{
    if (QDockWidget* dock = pane(paneId)) {
        if (closed)
            dock->close();
        else {
            dock->show();
            dock->raise();
        }
    }
}

void DockingPanes::raiseFloatingPanes()
{
    for (QDockWidget* dock : std::as_const(m_panes)) {
        if (!dock->isFloating() || !dock->isVisible())
            continue;
        // Mapped anew, the pane is placed over the window it belongs to.
        dock->hide();
        dock->show();
        dock->raise();
    }
}

QString DockingPanes::layoutText() const
{
    return QString::fromLatin1(m_window->saveState().toBase64());
}

bool DockingPanes::restoreLayout(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || (*decoded).isEmpty())
        return false;
    return m_window->restoreState(*decoded);
}

} // namespace zd::desk
