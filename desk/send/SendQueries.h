#pragma once
// The look-ups of the sending commands. Every value is bound; the two PLU
// column names come from the field table and are checked against the
// schema. A failing statement has been reported by QueryZoltDB and gives
// nothing.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zd::desk {

struct SendServices;

class SendQueries {
public:
    explicit SendQueries(SendServices& services) : m_services(services) {}

    // The PLU numbers of a main group in ascending number.
    std::optional<QList<qint64>> PluNumbersOfMainGroup(qint64 mainGroupNo);

    // The addresses of the used scales whose section is linked to the
    // department, in table order.
    std::optional<QStringList> UsedScalesOfDept(qint64 deptNo);

    struct ScaleDepts {
        QString address;
        QList<qint64> depts;   // the departments linked to the scale's section
    };
    // Every used scale whose section is linked to a department, in table
    // order, with those departments in link order.
    std::optional<std::vector<ScaleDepts>> UsedScalesWithDepts();

    struct SectionTargets {
        qint64 sectNo = 0;
        QSet<qint64> mainGroups;   // of the departments linked to the section
        QStringList scales;        // the section's used scales, in table order
    };
    // In one statement: the sections, in number order, that are linked to a
    // department of one of the main groups and hold a used scale.
    std::optional<std::vector<SectionTargets>> SectionsOfMainGroups(const QList<qint64>& mainGroups);

    // The values of the listed columns (field-table order, joined by ",") of
    // the PLUs of these numbers, as texts, in the order of the numbers;
    // numbers without a row are passed over.
    std::optional<QList<QStringList>> PluRows(const QString& fieldList, const QList<int>& pluNumbers);

    // "delete from PLU" for all rows or for the numbers given. DISCOUNT rows
    // stay. False when the statement failed.
    bool DeleteAllPlus();
    bool DeletePlus(const QList<qint64>& pluNumbers);

private:
    // The column of PLU as the schema spells it, quoted; empty (reported)
    // when PLU has no such column.
    QString pluColumn(const QString& name);

    SendServices& m_services;
};

} // namespace zd::desk
