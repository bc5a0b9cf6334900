#pragma once
// The rows behind the store tree: the store, its departments and their main
// groups as the tree shows them, the default rows of an empty store, and the
// changes the tree and its commands make (rename, move, delete, the main
// group of a new PLU). Every value is bound; every change of more than one
// row is one transaction, so a failure leaves the tables as they were.
// Failures are reported through the main database's query procedure.
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace zd {
class DbConnections;
}

namespace zd::desk {

struct StoreHierarchy {
    struct MainGroup {
        int number = 0;
        QString name;
    };
    struct Dept {
        int number = 0;
        QString name;
        std::vector<MainGroup> mainGroups;
    };
    int storeNumber = 0;
    QString storeName;
    std::vector<Dept> depts;
};

struct NamedRow {
    int number = 0;
    QString name;
};

class StoreRepository {
public:
    struct DefaultNames {
        QString store;
        QString dept;
        QString mainGroup;
    };

    // The department and main group that cannot be deleted.
    static constexpr int kDefaultDept = 97;
    static constexpr int kDefaultMainGroup = 997;

    explicit StoreRepository(DbConnections& db);

    // When STORE has no row: store 1, department 1 of store 1 and main group
    // 1 of department 1, with the default names. True when STORE has a row
    // afterwards.
    bool ensureDefaultRows(const DefaultNames& names);

    // The first store with its departments and, when main groups are in use,
    // their main groups. nullopt when a query failed or STORE is empty.
    std::optional<StoreHierarchy> load(bool useMainGroup);

    // Renames the row of a tree node (image 1 store, 2 department, 3 main
    // group); the text is stored as given.
    bool rename(int image, int number, const QString& text);

    // Moves a main group into another department; its PLUs keep their main
    // group.
    bool moveMainGroup(int mainGroup, int dept);

    // Deletes the department with its main groups and their PLUs.
    bool deleteDept(int dept);
    // Deletes the main group with its PLUs.
    bool deleteMainGroup(int mainGroup);

    // The main group a new PLU of the department goes into: the first one
    // the database returns, or a new one with the smallest free number and
    // the given name when the department has none (*created is set then).
    std::optional<int> mainGroupForNewPlu(int dept, const QString& defaultName, bool* created = nullptr);


    std::optional<NamedRow> readStore();
    std::optional<NamedRow> readDept(int dept);
    std::optional<NamedRow> readMainGroup(int mainGroup);
    // The department the main group belongs to; nullopt when it has no row.
    std::optional<int> deptOfMainGroup(int mainGroup);

private:
    std::optional<NamedRow> readRow(const QString& sql, const QVariantList& params, const QString& numberColumn,
                                    const QString& nameColumn);

    DbConnections& m_db;
};

} // namespace zd::desk
