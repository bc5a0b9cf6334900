#pragma once
// The writers of PADMAP that work from the key table. Each is one
// transaction with bound values: on a failure nothing of it stays, the
// failure is reported under the writer's name and the result is false.
#include <QString>

namespace zd::padmap {

class KeyTable;
class PadmapSession;

class KeyWriters {
public:
    // The whole set of the scale's assignments: every row of the scale is
    // deleted, then one row per entry whose key switch is above 0 is
    // written, with PKEY_PageNo 0 and the entry's PKEY_LayNo.
    static bool SavePDMTable(PadmapSession& session, const QString& scaleIp, const KeyTable& table);

    // The three pages of one layout key as the key dialog leaves them: each
    // page that has an entry replaces its stored row, with the page as
    // PKEY_PageNo and the layout key as PKEY_LayNo. A PLU page below 1 and a
    // function page of code 0 without a name are no assignment: their row
    // is deleted and none written. Pages without an entry stay as stored.
    static bool SavePDMKey(PadmapSession& session, const QString& scaleIp, int layoutKey, const KeyTable& table);

    // Every assignment of the scale.
    static bool DeleteAll(PadmapSession& session, const QString& scaleIp);
};

} // namespace zd::padmap
