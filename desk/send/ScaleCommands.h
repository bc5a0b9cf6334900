#pragma once
// The Communicate commands of the main window that work on the store tree's
// selection: send the selected node's PLUs to the scales linked to their
// departments (139) or to picked scales (140), delete every PLU on picked
// scales (141) and synchronise PLUs to picked scales (631).
//
// None of them talks to a scale: each builds a scale list and hands it to
// the data-exchange object, always the RZ7700 method first and the driver
// method second with the same list, the four synchronisation methods in
// their fixed order.
#include "desk/send/NodeSelection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zd::desk {

struct SendServices;

class ScaleCommands {
public:
    explicit ScaleCommands(SendServices& services) : m_services(services) {}

    struct Outcome {
        bool exchanged = false;        // a data-exchange method was called
        bool deletedFromDb = false;    // PLU rows were deleted (141)
    };

    Outcome SendPLUByDept(const NodeSelection& node);         // 139
    Outcome SendPLUByScale(const NodeSelection& node);        // 140
    Outcome DelAllPLUByScale();                               // 141
    Outcome SyncPLUFromPCtoScale(const NodeSelection& node);  // 631

private:
    // The list 140 and 631 build for the picked addresses; empty for no
    // selected node.
    QString pickedScaleList(const NodeSelection& node, const QStringList& addresses, bool* ok);

    SendServices& m_services;
};

// The department the picker lists for a node: -1 for the store (every used
// scale), the department of a department or main-group node, nothing for no
// selection.
std::optional<int> PickerDeptFor(const NodeSelection& node);

} // namespace zd::desk
