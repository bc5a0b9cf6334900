#pragma once
// The five docking panes of the main window around the PLU grid: the store
// tree and the page navigation on the left, the selection panel at the
// bottom with the query frame and the PLU editor below it. The layout the
// user arranges is the window's own state, kept as base64 text under the key
// DockingPane of section Setting.
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QDockWidget;
class QMainWindow;
class QWidget;

namespace zd::desk {

struct PaneInfo {
    int id;
    QString key;          // title key under "frmMain", also the key of its View command
    int viewCommand;
};

class DockingPanes : public QObject {
    Q_OBJECT
public:
    static const std::vector<PaneInfo>& table();
    static const PaneInfo* info(int paneId);
    // The layout text is read with a buffer of this many characters.
    static constexpr int kLayoutBuffer = 5120;

    explicit DockingPanes(QMainWindow* window);

    // Creates the panes around their hosted widgets (pane id -> widget) in
    // the default arrangement, lays the editor pages out, restores the saved
    // layout when it reads back, then sets the titles.
    void CreateDockingPanes(const QHash<int, QWidget*>& hosted, const QString& savedLayout,
                            const std::function<QString(const QString&)>& title,
                            const std::function<void()>& applyEditorPages);

    QDockWidget* pane(int paneId) const { return m_panes.value(paneId); }
    bool isClosed(int paneId) const;
    void setClosed(int paneId, bool closed);

    // Gives the panes of the default arrangement their starting sizes: a
    // narrow tree column, the list in the centre as high as centreWanted
    // (up to half the height), the selection panel and the editor under it.
    // The window must be shown and laid out for the sizes to hold. Nothing
    // changes when a saved layout was restored.
    void applyDefaultSizes(int centreWanted);
    bool layoutRestored() const { return m_restored; }

    // Shows the floating panes again once the window is on the screen. A
    // restored layout shows them before the window: the window manager then
    // takes them for windows of their own and stacks them below the window
    // when it comes up, out of sight while View has them ticked.
    void raiseFloatingPanes();

    QString layoutText() const;
    // False when the text does not read back; the layout then stays.
    bool restoreLayout(const QString& text);

signals:
    // A pane was opened, closed, moved or resized.
    void layoutChanged();

private:
    QMainWindow* m_window;
    QHash<int, QDockWidget*> m_panes;
    bool m_restored = false;
};

} // namespace zd::desk
