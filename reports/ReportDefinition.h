#pragma once
// One row of the table Report: a report definition, or a group marker (a
// row whose ReportName is empty) that keeps a group without reports. Lists
// are texts joined by ","; dates are "yyyy-mm-dd" texts.
#include <QDate>
#include <QString>

namespace zd::report {

// Report types, numbered as the table stores them.
enum ReportType : int {
    PluTotals = 0,
    MainGroupTotals = 1,
    DeptTotals = 2,
    ClerkLog = 3,
    ReceiptDetails = 4,
    ReceiptTotals = 5,
    PluData = 6,
    PluTransactions = 7,
};

struct ReportDefinition {
    int ReportType = 0;
    QString ReportDir;
    QString ReportName;
    QString SelectedFields;
    QString SelectedFieldsAlias;
    QString SelectedFieldsWidth;
    QString GroupBy;
    QString SortBy;
    QString SortOrder;
    bool blnUseCurrentDate = false;
    QString StartDate;
    QString EndDate;

    // The day the report covers first and last: today while the report
    // follows the current date, else the stored day (today when none is stored).
    QDate firstDay(const QDate& today) const;
    QDate lastDay(const QDate& today) const;
};

} // namespace zd::report
