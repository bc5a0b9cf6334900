#pragma once
// Synchronisation of the FTP scale model: each listed scale of model 6
// receives, per kind, only the lines of the PLUs of its section's main groups
// that differ from what SCALE_PLUDATA records as sent to it. What was sent is
// recorded only for scales whose outcome was 0, so a scale that did not take
// its file receives the same lines at the next run. Deleted PLUs are left
// out. A scale with nothing changed has nothing put and counts as served.
//
//   kind            column of PLU and SCALE_PLUDATA   files
//   PLU lines       RZ7700FTPData                     PLU0D
//   ingredients     RZ7700Ingred                      ING0D
//   messages        RZ7700SPM                         SPM0D
#include "exchange/link/LinkContext.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace zd::zoltlink {

class FtpSync {
public:
    enum class Kind { Plu, Ingredient, SpecialMessage };

    // Builds and transfers the kind's differences (SyncFTPScalePLU and its
    // twins).
    static void SyncFTPScale(LinkContext& context, Kind kind, const QString& scaleList, bool hide);

    // The changed lines of one scale in PLU order, each with the PLU it was
    // built for; nullopt (reported) when the selection fails.
    using SyncLines = std::vector<std::pair<qint64, QString>>;
    static std::optional<SyncLines> CreateSyncFTP(LinkContext& context, Kind kind, const QString& address,
                                                  const QList<qint64>& mainGroups);

    // Records, for each scale of the last synchronisation of the kind whose
    // outcome was 0, every line it took under the PLU it was built for.
    static void SaveSentFTP(LinkContext& context, Kind kind);
};

} // namespace zd::zoltlink
