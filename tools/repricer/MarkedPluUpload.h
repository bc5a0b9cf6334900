#pragma once
// The upload of the marked PLUs: every PLU marked as changed goes to the
// scales in use of every section linked to the department of its main group.
// The scale list comes from one statement over the marked PLUs, their main
// groups, the sections' departments and the scales; one line per scale, its
// PLUs in number order:
//
//     192.168.1.23,2023,1001,1002<CR LF>
//
// The list goes first to the FTP model's upload and then to the driver's,
// the same text to both; each takes the scales of its own model, and the
// driver's clears the marks of what its scales took.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zd {
class DailyLog;
class DbConnections;
}

namespace zd::repricer {

class MarkedPluUpload {
public:
    struct Plan {
        int markedPlus = 0;           // PLUs marked as changed
        QString scaleList;            // every line ends in CR LF; empty when no scale sells them
        int scales = 0;               // lines of the list
        QStringList skippedAddresses; // scales left out: no dotted IPv4 address
    };

    // Builds the list; nullopt when the statement failed (reported).
    static std::optional<Plan> BuildScaleList(DbConnections& db);

    // The two sends; the data-exchange class in the program, a recorder in tests.
    struct Exchange {
        std::function<void(const QString&)> WRFRZ7700PLU;
        std::function<void(const QString&)> WRFPLU;
    };

    // Upload: with no marked PLU nothing is logged or sent. Otherwise the
    // line "g_dllKVZ.WRFPLU " and the list goes to the log (also when the list
    // is empty), each left-out address gets a line of its own, and a list
    // that is not empty is sent. False when the list could not be built.
    static bool Upload(DbConnections& db, const DailyLog& log, const Exchange& exchange);
};

} // namespace zd::repricer
