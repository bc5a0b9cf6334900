#pragma once
// Traceability synchronisation over the driver: file 57 is deleted on the
// listed scales, then each scale receives the TRACEABILITY records it needs
// as its file 57. A scale whose file 57 was deleted (delete exit code 0)
// receives every record, since the delete took the unchanged ones too; any
// other scale the records whose digest differs from what SCALE_TRDATA
// recorded for it. The background build then records, for every scale
// whose write ended with 0, the digest of each record it received.
//
// A record's digest is its MD5DATA; a row that carries none (it was not
// written by the host-file import) is known by the digest of its number,
// code and date, as the import would have stored it.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace zd::zoltlink {

class Exchange;
class LinkContext;

class TraceSync {
public:
    // The public method: the delete of file 57 (shown in the standard build,
    // hidden in the background build), the synchronisation, and in the
    // background build the recording of what was sent.
    static void SyncTraceData(LinkContext& context, const QString& scaleList, bool hide);

    // Builds and sends. fullSet: "address:port" of the scales whose file 57
    // was just deleted.
    static void SyncTraceScale(LinkContext& context, const QString& scaleList, bool hide,
                               const QHash<QString, bool>& fullSet);

    // The traceability numbers to send to one scale, in number order: all
    // of them, or those whose digest differs from the one recorded for the
    // scale (or has none recorded). nullopt (reported) when the selection
    // fails.
    static std::optional<QList<qint64>> CreateSyncTraceData(LinkContext& context, const QString& address,
                                                            bool fullSet);

    // Records, for each scale of the last run with exit code 0, the digest
    // of every record of its exchange file in SCALE_TRDATA, one transaction
    // per scale.
    static void SaveSentTraceMD5(LinkContext& context);

    // "address:port", the key of fullSet.
    static QString ScaleKey(const QString& address, qint32 port);

    // The digest a TRACEABILITY row is known by (MD5DATA, number, code,
    // date as the table holds them): its MD5DATA, or, when it carries none,
    // the digest of its number, code and date. Whoever compares a row with
    // what SCALE_TRDATA recorded must take this one.
    static QString RowDigest(const QVariant& md5, const QVariant& number, const QVariant& code,
                             const QVariant& date);
};

} // namespace zd::zoltlink
