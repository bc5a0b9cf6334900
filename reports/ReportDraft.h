#pragma once
// The one report definition the report program works on at a time: the
// wizard's windows fill it step by step and its last step stores it; the
// report builder reads a stored definition into it before it builds the
// report. It lives as long as the program and is never cleared between
// runs of the wizard; each run starts it through step 1's loading.
//
// Beside the twelve columns of the table Report it carries the field list of
// the report's type and the column lists split into their entries, and the
// two rules that keep them consistent: InitVar and ProcSelectedFieldsWidth.
#include "reports/ReportDefinition.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zd::report {

class ReportDraft : public ReportDefinition {
public:
    static constexpr int kColumns = 7;
    static constexpr int kMinWidth = 8;
    static constexpr int kMaxWidth = 52;
    static constexpr int kSpareWidth = kMaxWidth - kMinWidth;   // shared by all columns
    static constexpr int kNewColumnWidth = 14;
    static constexpr int kTypes = 8;

    // The twelve columns of the definition are those of ReportDefinition;
    // StartDate and EndDate are held as "yyyy-mm-dd".

    // The working fields.
    QString TypeFieldList;        // the type's fields joined by ","
    QString FieldCaptionPrefix;   // the form part of the field captions' language keys
    QStringList TypeFieldArray;
    QStringList SelectedFieldArray;
    QStringList AliasArray;
    QStringList WidthArray;
    bool IsNewReport = true;
    bool KeepStep1Values = false;

    // Splits the lists, empties the three column texts when the columns do
    // not match the type's field list, and normalises the widths.
    void InitVar();
    // Seven widths of 8 to 52 whose sum is at most 100, from whatever the
    // width text holds.
    void ProcSelectedFieldsWidth();

    // A new definition in the group: type 0, no columns, widths of 14, no
    // grouping or order, the current date.
    void StartNew(const QString& group, const QDate& today);
    // A stored definition as the wizard edits it: a missing width list
    // reads as empty, a missing date as today.
    void Load(const ReportDefinition& stored, const QDate& today);
    // A stored definition as a report shows it: the dates of today when it
    // follows the current date.
    void LoadForReport(const ReportDefinition& stored, const QDate& today);
    const ReportDefinition& definition() const { return *this; }

    // The type and its caption prefix; a type outside 0 to 7 changes neither.
    void SetType(int type);

    // The width of column i (0-based) as a whole number.
    int widthAt(int i) const;

    // "PLUTOTAL", "MGTOTAL", ... "Global" for PLU data; empty outside 0 to 7.
    static QString FieldCaptionPrefixOf(int type);
    // Whether the wizard asks for a date range: not for the clerk log, the
    // PLU data and the PLU transactions, whose reports read no date.
    static bool HasDateStep(int type);

    // A name typed by the user as it is checked and stored: every single and
    // double quote becomes a blank.
    static QString NormalisedName(const QString& typed);
    // A column heading as it is stored: quotes and commas become blanks, so
    // that the heading list always splits into the headings typed.
    static QString NormalisedHeading(const QString& typed);

    static QStringList splitList(const QString& text);
};

} // namespace zd::report
