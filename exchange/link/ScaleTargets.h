#pragma once
// The scale list that every exchange method takes, and the per-scale table
// built from it.
//
// A scale list is one line per target scale, lines joined by CR LF:
// "address,port[,key,key...]". The address must be a dotted IPv4 address and
// a row of SCALE: of a model other than 6 for the driver's table, of model 6
// (the FTP model, one FTP server per address) for the FTP table; the port
// 0 stands for 2000 plus the last number of the address; keys are PLU,
// department or record numbers, depending on the method.
//
// A scale is known by its address and port: a scale listed twice is one
// target (the keys of both lines are joined), and the driver's results are
// matched to targets by address and port, never by their position.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd::zoltlink {

// One line of a scale list as written, before any database look-up.
struct ScaleListLine {
    QString address;    // field 1 exactly as written
    qint32 port = 0;    // field 2; 0 when empty or not a number
    QList<qint64> keyValues; // fields 3 and on, each read as a number
    QString keysText;        // the numbers joined by ","
};

struct ParsedScaleList {
    std::vector<ScaleListLine> lines;
    // Set when a line is malformed (no "," or blanks only): the list is
    // refused as a whole, so that no exchange runs on half of it.
    std::optional<QString> error;
};

// Splits the text at CR LF (a lone CR or LF is part of a line), skips empty
// pieces, trims each line and splits it at ",".
ParsedScaleList ParseScaleList(const QString& text);

// The whole number a field begins with: blanks skipped, an optional sign,
// then digits; 0 when there is none or it does not fit in 32 bits.
qint32 LeadingWhole(const QString& field);
qint32 LeadingWhole(QStringView field);

// The four numbers of a dotted IPv4 address ("192.168.001.021" is
// 192.168.1.21); nullopt for anything else (blanks included).
std::optional<quint32> Ipv4Value(const QString& address);
bool IsDottedIPv4(const QString& address);
// The plain dotted form ("192.168.1.21"), or empty for no address.
QString PlainIPv4(const QString& address);
// 2000 plus the address's last number; 0 (no port) for a text that is no
// dotted IPv4 address.
qint32 DefaultPort(const QString& address);

struct ScaleTarget {
    qint16 SC_No = 0;
    QString SC_IP;          // as SCALE holds it
    qint32 Port = 0;
    qint16 SC_MODEL_ID = 0;
    qint16 SECT_No = 0;
    QString LinkedMG;       // main groups of the scale's section, joined by ","
    QList<qint64> LinkedMGs;
    QString Keys;           // the line's keys joined by ","
    QList<qint64> KeyValues;
    qint16 ExitCode = -1;   // the driver's exit code; -1 until the driver named the scale
    qint32 RecordCount = 0; // number of keys on the line
    // The records the run is to handle for this scale, as the driver counts
    // them: the lines of its exchange file for a write, its keys for a
    // record delete; 0 when not known beforehand (reads, file deletes).
    qint32 RecordTotal = 0;
    QString SC_RptFileType;
    // False once the scale was dropped from the run (nothing built for it,
    // or nothing to send): no driver argument, its exit code stays -1.
    bool InRun = true;
    // FTP synchronisation: the kind, PLUs and lines of the difference last
    // built for the scale, which its recorder stores once the scale took them.
    QString SyncKind;
    QList<qint64> SyncPlus;
    QStringList SyncLines;
    // Driver synchronisation of PLUs: once the scale took the lines of this
    // run it holds every line of its PLUs, whose set has this digest, as
    // long as its rows in SCALE_PLUDATA changed this many times when the
    // difference was read. Empty when the run cannot make it hold them all.
    QString HeldDigest;
    qint64 HeldChanges = 0;
    // The pass of the PLUs seen (and the main groups) it is then marked at;
    // -1 for none.
    qint64 HeldPass = -1;
    QString HeldGroups;
};

struct SectionLink {
    qint64 sectNo = 0;
    QList<qint64> mainGroups;
    QString LinkedMG;       // the same numbers joined by ","
};

class ScaleTargetTable {
public:
    enum class Outcome { Found, NoneFound, Refused };

    // ftpModel: the table of the FTP model's scales, where an address listed
    // twice is one scale whatever the ports (its one FTP server).
    explicit ScaleTargetTable(bool ftpModel = false) : m_ftpModel(ftpModel) {}

    // Rebuilds the section links and the table from the list. Refused when
    // the list holds a malformed line (reason in *error); NoneFound when no
    // line names a scale of the table's kind. Lines whose address is not a dotted IPv4
    // address are passed over and named in *skipped.
    Outcome AnalyScaleParameter(db::Database& mainDb, const QString& scaleList, QString* error,
                                QStringList* skipped = nullptr);

    // Main groups of every section: the groups of the departments linked to
    // it, departments in ascending number, groups of one department in
    // ascending number. False when the query fails.
    bool GetScaleSECTLinkMG(db::Database& mainDb);

    void clear();
    bool isEmpty() const { return m_rows.empty(); }
    // The exchange whose scale list the table holds (0: none yet), so that a
    // caller tells its own call's scales from an earlier call's.
    quint64 exchange() const { return m_exchange; }
    void setExchange(quint64 exchangeId) { m_exchange = exchangeId; }
    int size() const { return static_cast<int>(m_rows.size()); }
    std::vector<ScaleTarget>& rows() { return m_rows; }
    const std::vector<ScaleTarget>& rows() const { return m_rows; }

    // The target of that address and port; nullptr when none. The address
    // is compared by its numbers, so the driver's plain form matches.
    ScaleTarget* find(const QString& address, qint32 port);
    const ScaleTarget* find(const QString& address, qint32 port) const;
    // The first target of that address, whatever its port.
    const ScaleTarget* findByAddress(const QString& address) const;

    const std::vector<SectionLink>& sections() const { return m_sections; }
    const SectionLink* section(qint64 sectNo) const;

private:
    bool LoadScaleRows(db::Database& mainDb, const ScaleListLine& line);

    bool m_ftpModel = false;
    std::vector<ScaleTarget> m_rows;
    std::vector<SectionLink> m_sections;
    QHash<qint64, int> m_sectionIndex;
    quint64 m_exchange = 0;
};

} // namespace zd::zoltlink
