#include "desk/Program.h"

namespace zd::desk {

namespace {
ErrorReporter::Options reporterOptions(const DailyLog& log)
{
    ErrorReporter::Options options;
    options.log = log;
    options.programTitle = QString::fromLatin1(Program::kTitle);
    options.boxTitle = options.programTitle;
    return options;
}
} // namespace

Program::Program()
    : log(DailyLog::inProgramFolder(QString::fromLatin1(kTitle))),
      reporter(reporterOptions(log)),
      connections(reporter)
{
}

bool Program::GetSecurityPermission(const QString& formName, const QString& name)
{
    // The main window lets go of the language connection when it closes; a
    // command still ending after that has nothing left to enable, and a
    // query on the closed connection would only report its failure.
    return rights && connections.language().isOpen() && rights->GetSecurityPermission(formName, name);
}

void Program::setUser(const QString& name, const QString& source)
{
    userName = name;
    if (!rights) {
        rights = std::make_unique<UserRights>(connections.language(), connections.users(), reporter,
                                              QString::fromLatin1(kTitle));
    }
    rights->setUserName(name);
    rights->refresh();
    const auto admin = Users::IsAdministrator(connections.users(), name);
    if (!admin)
        reporter.report(source, connections.users().lastError());
    administrator = admin.value_or(false);
}

} // namespace zd::desk
