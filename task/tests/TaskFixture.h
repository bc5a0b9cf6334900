// What the task's tests share: a root of their own, the task's folders in
// it, stand-ins for the two libraries and the file system's times that
// record what the task asked of them, and readers of the task's logs.
#pragma once

#include "common/DailyLog.h"
#include "common/MessageBoxes.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "task/core/FileTimes.h"
#include "task/core/HostImports.h"
#include "task/core/ScaleSync.h"
#include "task/core/TaskFolders.h"
#include "task/core/TaskSession.h"
#include "tests/support/LogText.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace tasktest {

using namespace zd::zoltbot;

// The conversion library's calls, recorded; each answers as told.
class FakeConverter : public HostConverter {
public:
    bool ConvertTXTfile(const QString& file, bool fullData) override
    {
        calls << (fullData ? QStringLiteral("full:") : QStringLiteral("update:")) + file;
        if (during)
            during();
        return result;
    }
    bool ConvertTracefile(const QString& file) override
    {
        calls << QStringLiteral("trace:") + file;
        if (during)
            during();
        return result;
    }
    qint32 DelLegacyTrace() override
    {
        calls << QStringLiteral("DelLegacyTrace");
        return legacyRemoved;
    }
    QStringList calls;
    bool result = true;
    qint32 legacyRemoved = 0;
    std::function<void()> during;
};

// The data-exchange library's calls, recorded; "result" is written as told.
class FakeExchange : public ScaleExchange {
public:
    explicit FakeExchange(QString folder = QString()) : resultFolder(std::move(folder)) {}
    void SyncKVZPLU(const QString& list) override { run(QStringLiteral("SyncKVZPLU"), list); }
    void SyncTraceData(const QString& list) override { run(QStringLiteral("SyncTraceData"), list); }
    void RDFTracerabilityTran(const QString& list) override { run(QStringLiteral("RDFTracerabilityTran"), list); }
    bool GetShellEndStatus() override { return endStatus; }
    qint32 ExportTraceDataToCSV() override
    {
        calls << QStringLiteral("ExportTraceDataToCSV");
        return exported;
    }
    void run(const QString& method, const QString& list)
    {
        calls << method + QLatin1Char(' ') + list;
        if (!result.isNull() && !resultFolder.isEmpty()) {
            QFile f(resultFolder + QStringLiteral("/result"));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(result.toLatin1());
        }
        if (during)
            during();
    }
    QString resultFolder;
    QStringList calls;
    QString result;            // written as "result" by each run when set
    bool endStatus = true;
    qint32 exported = 0;
    std::function<void()> during;
};

// The file system's stamps, with creation times (which no file system lets
// a test set) and modification times overridden per path.
class FakeTimes : public FileTimes {
public:
    zd::zoltbot::FileStamp stamp(const QString& path) const override
    {
        zd::zoltbot::FileStamp s = FileTimes::stamp(path);
        if (!s.exists)
            return s;
        if (created.contains(path))
            s.created = created.value(path);
        if (modified.contains(path))
            s.modified = modified.value(path);
        return s;
    }
    QHash<QString, QDateTime> created;
    QHash<QString, QDateTime> modified;
};

// A log file's text (UTF-16 with its byte-order mark); empty when missing.
inline QString ReadUtf16(const QString& path)
{
    return zd::test::LogFileText(path);
}

inline QDateTime At(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly);
        zd::MessageBoxes::clearHistory();
        ASSERT_TRUE(root.ok());
        folders = TaskFolders::under(root.path(), root.binDir());
        ASSERT_TRUE(db.open(root.mainDb()));
        zd::Clock::setFixed(At(2024, 5, 2, 10, 30));
    }

    void TearDown() override
    {
        zd::Clock::reset();
        db.close();
    }

    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString() << " in " << sql.toStdString();
    }
    int Count(const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params, -1).toInt(); }

    void SetIni(const QString& file, const char* section, const char* key, const QString& value)
    {
        ASSERT_TRUE(zd::ini::writeString(file, QString::fromLatin1(section), QString::fromLatin1(key), value));
    }
    QString Ini(const QString& file, const char* section, const char* key)
    {
        return zd::ini::readString(file, QString::fromLatin1(section), QString::fromLatin1(key),
                                   QStringLiteral("<missing>"));
    }

    QString WriteFile(const QString& relative, const QByteArray& bytes)
    {
        const QString path = root.file(relative);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
        return path;
    }

    // The task's day log and error log of a day (today by default).
    QString DayLog(const QDate& day = zd::Clock::today())
    {
        return ReadUtf16(zd::DailyLog(folders.logFolder, QStringLiteral("Zoltbot")).filePath(day));
    }
    QString ErrorLog(const QDate& day = zd::Clock::today())
    {
        return ReadUtf16(zd::DailyLog(folders.logFolder, QStringLiteral("Zoltbot_Error"), QString()).filePath(day));
    }

    zd::test::TempRoot root;
    TaskFolders folders;
    zd::db::Database db;
};

} // namespace tasktest
