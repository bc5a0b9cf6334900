#pragma once
// The automatic key assignment: the PLUs of the main groups of the scale's
// section (every PLU when the section has none), in ascending PLU number,
// laid over one to three pages of the scale's key layout, replacing every
// assignment the scale had.
#include "keylayouts/model/KeyTable.h"

#include <QString>

#include <optional>
#include <vector>

namespace zd::padmap {

class PadmapSession;
struct KeyLayout;

class AutoAssign {
public:
    struct Plu {
        qint32 number = 0;
        QString commodity;
    };

    // Characters of a key name by the number of pages: 15, 10 or 5.
    static int nameLength(int pages);

    // The main groups of the departments linked to the scale's section, in
    // department and main-group order, read with one join when asked.
    static QList<int> SectionMainGroups(PadmapSession& session, const QString& scaleIp);

    // The PLUs of those main groups (of every main group when the section
    // has none), at most limit of them; nothing when the query failed.
    static std::optional<std::vector<Plu>> MatchingPlus(PadmapSession& session, const QString& scaleIp, int limit);

    // The key table of the PLUs: page by page, keys 1 to keyCount of each.
    static KeyTable BuildKeys(const std::vector<Plu>& plus, int pages, int keyCount);

    enum class Outcome {
        NoLayout,   // the scale has no usable key layout: nothing runs
        NoPlus,     // no PLU matches (or the query failed): nothing changes
        Ready,      // keys are built and not yet written
        Written,    // the scale's assignments are replaced
        Failed,     // the write failed (reported); the stored rows stay
    };

    // The keys an assignment would write, and what it would take away from
    // the scale: its stored assignments (PLU and function keys) and those
    // of them that would not stay as they are (moved, changed or emptied).
    struct Plan {
        Outcome outcome = Outcome::NoLayout;
        KeyTable keys;
        int assigned = 0;
        int replaced = 0;
    };
    static Plan Prepare(PadmapSession& session, const QString& scaleIp, int pages, const KeyLayout& layout);
    // Writes a Ready plan and leaves its keys in table.
    static Outcome Write(PadmapSession& session, const QString& scaleIp, const Plan& plan, KeyTable& table);

    // Prepare and Write in one, without a question; the table stays as it
    // was unless PLUs were found.
    static Outcome Run(PadmapSession& session, const QString& scaleIp, int pages, const KeyLayout& layout,
                       KeyTable& table);
};

} // namespace zd::padmap
