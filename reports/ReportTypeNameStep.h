#pragma once
// The rules of the wizard's first step: what the step shows when it opens
// (a new definition in the selected group, the stored one being edited, or
// what Next last accepted when the user came back), and what Next checks
// and keeps.
#include "reports/ReportWizardFlow.h"

#include <QDate>
#include <QString>

namespace zd::report {

class ReportDraft;
class ReportDraftStore;
class ReportFieldLists;
class ReportStore;

class ReportTypeNameStep {
public:
    struct View {
        int type = -1;          // the option to choose; -1 for none
        QString name;
        bool failed = false;    // the stored definition could not be read
    };
    // Starts the draft (unless KeepStep1Values) and gives what the step shows.
    static View Load(ReportDraft& draft, const WizardNode& node, ReportStore& store, const QDate& today);

    enum class Result { Accepted, NameEmpty, NameExists, NoType, Failed };
    // Checks the typed name (quotes made blanks first) and keeps the type
    // and the name; the columns are kept only where the type offers them.
    static Result Next(ReportDraft& draft, const QString& typedName, int type, const WizardNode& node,
                       ReportDraftStore& store, const ReportFieldLists& fields);
};

} // namespace zd::report
