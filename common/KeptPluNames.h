#pragma once
// The PLUs not marked deleted, in PLU number order, with their main groups
// and names, kept in memory so that a name query finds its PLUs without a
// pass over the table. While the database's change stamp stays the same
// they serve as they are. Once it moved (a save here, a commit by any other
// program), the PLUs that the change log PLU_NAMELOG names since they were
// read are read again and merged in; every name is read again only when the
// log cannot tell what changed: its triggers are missing, the schema changed
// (a VACUUM renumbers rows), or changes were dropped from it unseen.
#include "platform/db.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace zd {

class DbConnections;

class KeptPluNames {
public:
    // Brings the names up to the data that the stamp, taken before, shows;
    // false (reported) when a statement fails, and then none are kept. Names
    // read within a transaction of the main connection serve once and are
    // not kept, since it may yet be rolled back.
    bool update(DbConnections& db, const db::Database::ChangeStamp& stamp);

    size_t size() const { return m_names.rows.size(); }
    qint64 row(size_t i) const { return m_names.rows[i]; }
    qint32 number(size_t i) const { return m_names.numbers[i]; }
    // The main group, where PLU_MG holds an integer; a value of another kind
    // equals no main group's number.
    bool hasGroup(size_t i) const { return m_names.flags[i] & kHasGroup; }
    qint64 group(size_t i) const { return m_names.groups[i]; }
    // False where PLU_Commodity is Null, which no part is found in.
    bool hasName(size_t i) const { return m_names.flags[i] & kHasName; }
    // The name with its ASCII letters in lower case, as it is searched.
    QByteArrayView name(size_t i) const
    {
        return QByteArrayView(m_names.text).sliced(m_names.starts[i], m_names.starts[i + 1] - m_names.starts[i] - 1);
    }

    // Calls found(i) for every name that holds the finder's part, in order.
    template <class Found>
    void find(const db::TextFinder& finder, Found&& found) const;

    // The statement that reads every name, and the one that reads the
    // changed PLUs after a place in the log.
    static QString namesStatement();
    static QString changesStatement();

    // How often every name was read, and how many changed PLUs the last
    // update merged in (for tests).
    int wholeReads() const { return m_wholeReads; }
    size_t lastMerged() const { return m_lastMerged; }

private:
    // The names stand in text one after another, ASCII letters in lower
    // case, each followed by a zero byte; starts holds where each begins,
    // and the size of text last.
    // Bytes rather than bits, so that runs of them are copied as they
    // stand.
    enum Flag : quint8 { kHasGroup = 1, kHasName = 2 };
    struct Names {
        std::vector<qint64> rows;
        std::vector<qint32> numbers;
        std::vector<qint64> groups;
        std::vector<quint8> flags;
        std::vector<qint64> starts{0};
        QByteArray text;
    };
    struct Row {
        qint64 row = 0;
        qint32 number = 0;
        qint64 group = 0;
        bool hasGroup = false;
        bool hasName = false;
        QByteArrayView name;
    };
    static void append(Names& names, const Row& row);

    enum class Merge { Done, Failed, CannotTell };
    Merge mergeChanges(DbConnections& db);
    bool readWhole(DbConnections& db, bool keep);

    Names m_names;
    Names m_spare;
    db::Database::ChangeStamp m_stamp;
    // What the names were read at: the schema's version and the last change
    // of the log they hold, -1 when the log cannot tell what changed since.
    qint64 m_schemaVersion = -1;
    qint64 m_logged = -1;
    int m_wholeReads = 0;
    size_t m_lastMerged = 0;
};

template <class Found>
void KeptPluNames::find(const db::TextFinder& finder, Found&& found) const
{
    const QByteArrayView text(m_names.text);
    const size_t count = size();
    if (count == 0)
        return;
    if (finder.foldedPart().contains('\0')) {
        for (size_t i = 0; i < count; ++i) {
            if (finder.indexInFolded(name(i), 0) >= 0)
                found(i);
        }
        return;
    }
    // The part is sought through all names at once; a name found ends
    // before the byte that parts it from the next, which no such part holds,
    // and the search goes on with the next name.
    size_t i = 0;
    qsizetype at = 0;
    while (i < count && (at = finder.indexInFolded(text, m_names.starts[i])) >= 0 && at < text.size()) {
        while (m_names.starts[i + 1] <= at)
            ++i;
        found(i++);
    }
}

} // namespace zd
