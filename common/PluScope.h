#pragma once
// Where the PLUs of a list of the main PLU table belong: the whole store,
// the main groups of one department, or one main group. The scope is stated
// here once and given two ways, side by side: as the SQL condition a list's
// statements run, and as the main groups that rows held in memory (the kept
// names) are tested against, so that both select the same PLUs. A PLU
// marked deleted is in no scope.
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace zd {

class DbConnections;

struct PluScope {
    enum class Kind { Store, Department, MainGroup };
    Kind kind = Kind::Store;
    qint64 number = 0; // of the department or main group

    bool operator==(const PluScope&) const = default;

    // The condition on table PLU that every scope holds to: no PLU marked
    // deleted is listed.
    static QString listedCondition();

    // The SQL condition on table PLU that keeps a list to the scope, with
    // "?" for its value; empty for the store.
    QString conditionText() const;
    QVariantList conditionParams() const;

    // The scope as the main groups a row must name, read once for rows
    // held in memory.
    class Groups {
    public:
        // Whether a row is in the scope by its main group; hasGroup is false
        // where PLU_MG holds no integer, which names no main group.
        bool holds(bool hasGroup, qint64 group) const;

    private:
        friend struct PluScope;
        bool m_all = false;
        std::vector<qint64> m_numbers;
    };
    // nullopt (reported) when the department's main groups cannot be read.
    std::optional<Groups> groups(DbConnections& db) const;
};

} // namespace zd
