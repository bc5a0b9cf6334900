#pragma once
// The fields a report of each type may show, as the wizard and the report
// builder offer them: entries 0 to 7 by report type, entries 8 to 10 empty.
// The names are columns of the type's table or of the tables joined to it,
// spelt as those tables spell them ("LinkDpetNo", "CLOG_NewTaret" and
// "PLU_Disount" included).
#include <QString>
#include <QStringList>

#include <array>

namespace zd::report {

class ReportFieldLists {
public:
    static constexpr int kEntries = 11;

    // Fills entries 0 to 7; the others stay empty.
    void LoadReportFieldLists();

    // The comma-joined list of the type, no blanks and no trailing comma;
    // empty for an index outside 0 to 10 and for 8 to 10.
    QString text(int reportType) const;
    QStringList fields(int reportType) const;
    // Whether the name is a whole entry of the type's list.
    bool contains(int reportType, const QString& field) const;

private:
    std::array<QString, kEntries> m_available;
};

} // namespace zd::report
