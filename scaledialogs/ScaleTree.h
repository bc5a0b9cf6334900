#pragma once
// The rules of the scale configuration tree without its window: what the
// tree shows (the store, its sections, each section's scales), the kinds of
// its nodes, which command is enabled for which node and which pop-up menu
// each node opens, the tool tips, and the database changes of its commands.
#include <QString>

#include <optional>
#include <vector>

namespace zd::kitlib {

class KitSession;

class ScaleTree {
public:
    enum class NodeKind { None, Store, Section, Scale };

    // Command ids, kept for callers and language rows that know them.
    enum Command {
        mnuSection = 10000,
        mnuSectionAdd = 10001,
        mnuSectionDel = 10002,
        mnuSectionProperty = 10003,
        mnuScale = 10004,
        mnuScaleAdd = 10005,
        mnuScaleDel = 10006,
        mnuScaleProperty = 10007,
    };

    struct MenuEntry {
        int id = 0;
        bool beginGroup = false;
    };

    struct ScaleNode {
        QString SC_IP;
        QString SC_Dest;
        // What the tree shows: the description, or the address where the
        // description is blank, so that no scale is a blank row.
        QString text() const { return SC_Dest.trimmed().isEmpty() ? SC_IP : SC_Dest; }
    };
    struct SectionNode {
        int SECT_No = 0;
        QString SECT_Name;
        std::vector<ScaleNode> scales;
    };
    struct Content {
        QString storeName;
        std::vector<SectionNode> sections;
    };

    // Node keys: "Root", "Sect" + SECT_No, "Scale" + SC_IP.
    static QString storeKey() { return QStringLiteral("Root"); }
    static QString sectionKey(int sectNo) { return QStringLiteral("Sect") + QString::number(sectNo); }
    static QString scaleKey(const QString& ip) { return QStringLiteral("Scale") + ip; }
    // The kind of a node by the first four letters of its key, case-blind.
    static NodeKind kindOfKey(const QString& key);
    static bool IsStoreNode(const QString& key) { return kindOfKey(key) == NodeKind::Store; }
    static bool IsSectionNode(const QString& key) { return kindOfKey(key) == NodeKind::Section; }
    static bool IsScaleNode(const QString& key) { return kindOfKey(key) == NodeKind::Scale; }

    // The store, every section in table order and, under each, its scales
    // in table order (used or not). Scales of a section that has no row are
    // nowhere. Nothing when a query failed (it has been reported).
    static std::optional<Content> BuildScaleTree(KitSession& session);

    // The language key and caption id of a command; the menu bar's two menus.
    static QString commandKey(int id);
    static std::vector<MenuEntry> sectionMenu();
    static std::vector<MenuEntry> scaleMenu();
    // Whether the command acts on a selected node of that kind.
    static bool isEnabled(int id, NodeKind selected);
    // The pop-up menu that a right click over a node of that kind opens;
    // empty over empty space.
    static std::vector<MenuEntry> popupMenu(NodeKind underMouse);
    // A double-click edits the selected scale unless it hit the store or
    // nothing.
    static bool doubleClickEditsScale(NodeKind underMouse, NodeKind selected);

    // The tool tip of a node: a scale's address, a section's description.
    static QString toolTip(KitSession& session, NodeKind kind, const QString& tag);

    // Deletes the section with its scales and its department links, all or
    // nothing.
    static bool DeleteSection(KitSession& session, int sectNo);
    static bool DeleteScale(KitSession& session, const QString& ip);

    // The section that a drag over a node highlights: the section itself,
    // the section of a scale, or else the dragged scale's own section.
    static int dropSection(NodeKind overKind, int overSectNo, int ownSectNo);
    // Moves the scale to another section. False (nothing changed) for its own
    // section, a scale no longer there, or a refused update.
    static bool MoveScale(KitSession& session, const QString& ip, int ownSectNo, int targetSectNo);
};

} // namespace zd::kitlib
