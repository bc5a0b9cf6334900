#pragma once
// What the scales of the last PLU synchronisation took, recorded in
// SCALE_PLUDATA: for each scale whose exit code is 0, every line of its
// exchange file under the PLU number the line begins with (one row per scale
// and PLU, updated where there is one), and what it then holds (its digest
// and mark, see ScaleRowChanges and SeenLines) while its rows did not change since
// its difference was read.
//
// The lines are recorded PLU by PLU across the scales, with a file that went
// to several scales read once: the rows of one PLU then lie side by side in
// the table, so that a later change of a few PLUs writes few pages for all
// scales together. They are recorded in short transactions with the events
// let in between, so that a window waiting for the run stays alive and no
// other writer waits long; a scale whose lines a failure cut short keeps
// what was recorded (it did take those lines) and gets no digest or mark.
#include "exchange/link/LinkContext.h"

#include <QString>

namespace zd::db {
class Database;
}

namespace zd::zoltlink {

class SentPluLines {
public:
    // The lines of the exchange files of that number of the confirmed
    // scales. A scale whose file is missing or begins with an empty line is
    // passed over. A failure is reported and records nothing.
    static void Record(LinkContext& context, const QString& fileNo);

    // The rows a synchronisation reads and writes (the PLUs changed, each
    // scale's rows of them) stay in the connection's cache instead of being
    // read again for every scale.
    static void RoomyCache(db::Database& db);

    // "INDEXED BY <index>" for the FROM clause, where the database has the
    // index that keeps the rows of one PLU for every scale side by side (a
    // root that mkroot did not complete yet may lack it; it is then read
    // through the key, as before): the rows of a few PLUs for many scales
    // are then read and written from few pages instead of one page per
    // scale and PLU.
    static QString ByPlu(db::Database& db);
};

} // namespace zd::zoltlink
