#pragma once
// Applying received PLUs (RC_PLU) to the master table PLU, the two ways the
// received-PLU window offers:
//  - ImportRecScalePLUToPLUtbl: the marked rows of every scale give PLU
//    their unit price and use-by date; a received PLU missing from PLU is
//    added whole; a PLU marked on two scales is a conflict and is left as it
//    is, both its marks too.
//  - UpdateReceivedPLUToPLU: whole rows of one scale, by the import type
//    (0 replace PLU by them, 1 add the new numbers, 2 update and add).
// Each is one transaction: an error leaves PLU and the marks as they were.
// A received row is checked as a scale record needs it before it is written;
// one that fails is left out (its mark stays) and named. A copy that would
// replace PLU (type 0) with a refused row changes nothing.
// The PLUs written get their scale records rebuilt, and the departments and
// main groups they need are made.
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace zd::db {
class Transaction;
}

namespace zd::records {
class PluRecordLayout;
}

namespace zd::desk {

struct Program;

class ReceivedPluApply {
public:
    explicit ReceivedPluApply(Program& program);
    ~ReceivedPluApply();

    struct Outcome {
        bool ok = false;
        int written = 0;            // PLUs updated or added
        int added = 0;              // of them, PLUs that PLU did not hold
        QList<qint64> conflicts;    // PLUs marked on more than one scale
        // Received rows left out because no scale record could carry them
        // (a PLU number outside 1-999999, a price missing or negative, main
        // group 0, a value too wide for its field): "PLU n of scale s: why".
        QStringList refused;
        // A copy of type 0 with refused rows: PLU was left as it was.
        bool refusedWhole = false;
        QString error;              // why nothing was changed
    };

    // step(n, count) after each PLU; the event loop may run in it.
    using Step = std::function<void(int, int)>;

    Outcome ImportRecScalePLUToPLUtbl(const Step& step = {});
    // ok is false, with no error, when the scale has no received rows.
    Outcome UpdateReceivedPLUToPLU(int importType, const QString& scale, const Step& step = {});

private:
    // Makes the main groups the PLUs need, commits, and builds the records
    // of the PLUs written; on a failure nothing counts as written.
    void finish(db::Transaction& transaction, Outcome& outcome);
    // The check of the root's PLU descriptor; false with the reason in the
    // outcome when it cannot be read.
    bool loadCheck(Outcome& outcome);

    std::unique_ptr<records::PluRecordLayout> m_layout;

    Program& m_program;
};

} // namespace zd::desk
