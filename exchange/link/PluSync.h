#pragma once
// PLU synchronisation over the driver: each listed scale receives only what
// changed since the last confirmed send, that is the records of the PLUs of
// its section's main groups that differ from what SCALE_PLUDATA holds for it,
// and a deletion line for every deleted PLU whose deletion it has not yet
// confirmed. What was sent is recorded only for scales whose exit code is 0,
// so an unconfirmed scale receives the same lines at the next run.
#include "exchange/link/LinkContext.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zd::zoltlink {

class PluSync {
public:
    // Builds and sends the differences. Scales with nothing to send, or
    // whose difference cannot be built, are left out of the run; with none
    // left no driver starts.
    static void SyncKVZScalePLU(LinkContext& context, const QString& scaleList, bool hide);

    // The lines to send to one scale for the PLUs of those main groups, in
    // PLU order; nullopt (reported) when the selection fails.
    static std::optional<QStringList> CreateSyncKVZPLU(LinkContext& context, const QString& address,
                                                       const QList<qint64>& mainGroups);

    // Records, for each scale of the last run with exit code 0, every line of
    // its exchange file in SCALE_PLUDATA (one row per scale and PLU).
    static void SaveSentKVZPLU(LinkContext& context);

    // The eight-figure line that deletes a PLU on a scale.
    static QString DeletionLine(qint64 pluNo);
};

} // namespace zd::zoltlink
