#pragma once
// PLU synchronisation over the driver: each listed scale receives only what
// changed since the last confirmed send, that is the records of the PLUs of
// its section's main groups that differ from what SCALE_PLUDATA holds for it,
// and a deletion line for every deleted PLU whose deletion it has not yet
// confirmed. What was sent is recorded only for scales whose exit code is 0,
// so an unconfirmed scale receives the same lines at the next run.
//
// Beside the lines, each scale's record in SCALE_SYNCSTATE says that it
// holds every line of its PLUs (see ScaleRowChanges) and up to which pass of the
// PLUs seen (see SeenLines): recorded when nothing was to be sent to it, and
// when it took what was. A scale so marked is looked at only for the PLUs
// seen to change since, so that a price change costs what changed, not the
// whole PLU table once per scale.
#include "exchange/link/LinkContext.h"
#include "exchange/link/SeenLines.h"

#include <QString>
#include <QStringList>

#include <memory>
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

    // The same, with what the scale holds once it took them: the digest of
    // every line of those PLUs, the pass of `seen` it is then marked at with
    // those groups, and the change count of its rows read with them. No
    // digest when the lines would not make it hold all of them exactly (a
    // line the file cannot carry unchanged, or one the scale's recorder
    // would not store under its PLU), or when `withDigest` is false; then
    // the mark it had stays, when it had one. Without `seen` every PLU of
    // the groups is looked at and nothing is marked.
    struct Difference {
        QStringList lines;
        QString heldDigest;
        qint64 heldChanges = 0;
        qint64 heldPass = -1;
        QString heldGroups;
    };
    static std::optional<Difference> BuildDifference(LinkContext& context, SeenLines* seen, const QString& address,
                                                     const QList<qint64>& mainGroups, bool withDigest);

    // The PLUs as last seen brought up to date, in a snapshot of their own;
    // nullptr (logged) when that cannot be done.
    static std::unique_ptr<SeenLines> OpenSeenLines(LinkContext& context);

    // Records, for each scale of the last run with exit code 0, every line of
    // its exchange file in SCALE_PLUDATA (one row per scale and PLU).
    static void SaveSentKVZPLU(LinkContext& context);

    // The eight-figure line that deletes a PLU on a scale.
    static QString DeletionLine(qint64 pluNo);
};

} // namespace zd::zoltlink
