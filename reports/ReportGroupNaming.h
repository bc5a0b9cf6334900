#pragma once
// The rules of the group wizard: the typed name is made a stored name
// (quotes become blanks) before it is checked, so that it cannot merge into
// another group whose name has blanks there; renaming a group to the same
// name writes nothing, and a change of letter case alone is allowed.
#include <QString>

namespace zd::report {

class ReportDraftStore;

class ReportGroupNaming {
public:
    enum class Result { Accepted, NameEmpty, NameExists, Failed };

    // current: the group being renamed (empty when a group is created).
    static Result Check(const QString& typed, const QString& current, ReportDraftStore& store);
};

} // namespace zd::report
