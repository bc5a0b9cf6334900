// The site's start-up script: named by a setting, started with its argument
// list and no shell, its exit status logged; a missing one passed over.
#include "TaskFixture.h"

#include "task/core/StartupScript.h"
#include "task/core/TaskLog.h"

#include <QDir>
#include <QSignalSpy>

namespace tasktest {
namespace {

// Runs small shell scripts from the program folder to check the way from setting to process.
// Resolve turns the ini keys into a program and an argument list, or gives no command, and Start
// launches that command, whose end is reported by the finished signal and in the day log. The
// helper adds the interpreter line and the right to execute, and has to come before Resolve, which
// looks for the file.
class StartupScriptTest : public TaskTest {
protected:
    QString Script(const QString& name, const QByteArray& body)
    {
        const QString path = WriteFile(QStringLiteral("bin/") + name, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
};

TEST_F(StartupScriptTest, TheSettingNamesTheScriptAndItsArguments)
{
    QString why;
    // Nothing is set yet, so the default name MappingDriver.sh is looked for, and the reason names
    // it because the file does not exist.
    EXPECT_FALSE(StartupScript::Resolve(folders.mainIni, folders.programFolder, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("MappingDriver.sh"))) << why.toStdString();

    const QString path = Script(QStringLiteral("MappingDriver.sh"), "exit 0\n");
    auto command = StartupScript::Resolve(folders.mainIni, folders.programFolder, &why);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, path);
    EXPECT_TRUE(command->arguments.isEmpty());

    SetIni(folders.mainIni, "Zoltbot", "StartupScript", QStringLiteral("site/map.sh"));
    // Quotes group words and are then dropped: this text gives three arguments, the second being
    // Z: drive with its space.
    SetIni(folders.mainIni, "Zoltbot", "StartupScriptArguments", QStringLiteral("-d \"Z: drive\" plain"));
    QDir().mkpath(root.file(QStringLiteral("bin/site")));
    Script(QStringLiteral("site/map.sh"), "exit 0\n");
    command = StartupScript::Resolve(folders.mainIni, folders.programFolder, &why);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->arguments,
              QStringList({QStringLiteral("-d"), QStringLiteral("Z: drive"), QStringLiteral("plain")}));

    // A setting that is present but empty means no script is wanted, so unlike a missing file it
    // gives no reason. The text is cleared first, as it may still hold the message from the first
    // Resolve.
    SetIni(folders.mainIni, "Zoltbot", "StartupScript", QString());
    why.clear();
    EXPECT_FALSE(StartupScript::Resolve(folders.mainIni, folders.programFolder, &why));
    EXPECT_TRUE(why.isEmpty());
}

TEST_F(StartupScriptTest, TheScriptRunsWithoutAShellAndItsExitStatusIsLogged)
{
    const QString out = root.file(QStringLiteral("bin/args.txt"));
    const QString path = Script(QStringLiteral("MappingDriver.sh"),
                                "for a in \"$@\"; do echo \"[$a]\"; done > \"" + out.toLocal8Bit() + "\"\nexit 3\n");
    // A shell would end the command at the semicolon and run touch; here the quoted part must
    // arrive as one plain argument.
    SetIni(folders.mainIni, "Zoltbot", "StartupScriptArguments", QStringLiteral("one \"two; touch pwned\""));
    TaskLog log(folders.logFolder);
    StartupScript script(log);
    // The spy is connected before Start, so that even a script that ends quickly is caught.
    QSignalSpy ended(&script, &StartupScript::finished);
    const auto command = StartupScript::Resolve(folders.mainIni, folders.programFolder, nullptr);
    ASSERT_TRUE(command);
    ASSERT_TRUE(script.Start(*command));
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.at(0).at(0).toInt(), 3);
    QFile args(out);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), QByteArray("[one]\n[two; touch pwned]\n"));
    EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("bin/pwned"))));
    EXPECT_TRUE(DayLog().contains(path + QStringLiteral(" ended with exit status 3.")));
}

TEST_F(StartupScriptTest, AScriptThatCannotRunIsLogged)
{
    const QString path = WriteFile(QStringLiteral("bin/MappingDriver.sh"), "not a program\n");
    // The file exists, which is enough for Resolve to give a command, but it lacks the right to
    // execute, so the failure comes from Start.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    TaskLog log(folders.logFolder);
    StartupScript script(log);
    const auto command = StartupScript::Resolve(folders.mainIni, folders.programFolder, nullptr);
    ASSERT_TRUE(command);
    EXPECT_FALSE(script.Start(*command));
    EXPECT_TRUE(DayLog().contains(path + QStringLiteral(" cannot be started"))) << DayLog().toStdString();
}

} // namespace
} // namespace tasktest
