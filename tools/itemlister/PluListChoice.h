#pragma once
// The choices of the PLU list program without its widgets: the departments
// with their main groups (read once, when the window opens), the entries of
// the department and main-group lists, the name of a PLU typed into a range
// box, and the filter a print or preview uses.
#include "tools/pluinfo/PluInfoReport.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zd {
class LanguageTexts;
}

namespace zd::db {
class Database;
}

namespace zd::itemlister {

class PluListChoice {
public:
    enum class Kind { All, Range, Department, MainGroup };

    // The department entry that stands for every department.
    static constexpr const char* kAllDepartments = "-1:ALL DEPT";

    PluListChoice(db::Database& mainDb, const LanguageTexts& texts);

    // GetDeptMGList: every department with the numbers of its main groups,
    // from one query. False when it cannot be read (lastError()).
    bool GetDeptMGList();
    QList<qint64> mainGroupsOf(qint64 department) const { return m_departments.value(department); }

    // FillDeptCombo: "-1:ALL DEPT", then "<DP_No>: <DP_Name>" per department.
    std::optional<QStringList> deptEntries();
    // FillMGCombo: "<MG_No>: <MG_Name>" per main group.
    std::optional<QStringList> mainGroupEntries();

    // The text beside a range box after Enter: the commodity name of the
    // PLU, or the not-found text.
    QString pluNameLine(qint64 pluNo);

    // A range box's number: the leading number of its text, rounded; letters
    // count as 0.
    static qint64 rangeNumber(const QString& text);
    // Why a typed range cannot be listed: a box that holds no PLU number
    // (1 to kMaxPluNo), or a first number above the last. The message is
    // the text of "Golbal.<key>" with the numbers in %1 and %2.
    static constexpr qint64 kMaxPluNo = 999999;
    struct RangeProblem {
        bool inEndBox = false;
        const char* key = "";
    };
    static std::optional<RangeProblem> checkRange(const QString& start, const QString& end);

    // The number before the first ":" of a list entry.
    static std::optional<qint64> entryNumber(const QString& entry);

    // The filter of a print or preview; nullopt when a main group is to be
    // printed and none is chosen.
    std::optional<pluinfo::PluFilter> filter(Kind kind, qint64 start, qint64 end, const QString& deptEntry,
                                             const QString& mainGroupEntry) const;

    const QString& lastError() const { return m_error; }

private:
    db::Database& m_db;
    const LanguageTexts& m_texts;
    QMap<qint64, QList<qint64>> m_departments;
    QString m_error;
};

} // namespace zd::itemlister
