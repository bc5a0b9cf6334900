#pragma once
// The main program's build of the PLUs' scale records after PLUs were
// written outside the editor (imports, received PLUs applied or copied):
// the code-page settings of the program and the root's descriptor files.
#include <QString>

#include <functional>

namespace zd::desk {

struct Program;

class PluRecordRebuild {
public:
    // sCreateRange "ALL" every PLU, "UPDATE" those whose record is empty.
    // True when the run stored its records. progress, when given, hears
    // how many of how many records are built.
    static bool CreatePLUData(Program& program, const QString& sCreateRange,
                              const std::function<void(int n, int total)>& progress = {});
};

} // namespace zd::desk
