#pragma once
// A fresh root with its databases and the delivered descriptor files, an
// open main database, a scale text codec without conversion and a reporter
// that only counts and logs, for the tests of the record layer.
#include "common/DailyLog.h"
#include "common/ErrorReporter.h"
#include "common/ScaleTextCodec.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "tests/support/LogText.h"
#include "tests/support/TempRoot.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace zd::test {

inline ErrorReporter::Options quietReporter(const QString& logFolder)
{
    ErrorReporter::Options options;
    options.log = DailyLog(logFolder, QStringLiteral("Records"));
    options.programTitle = QStringLiteral("Zoltlink");
    options.showBox = false;
    return options;
}

class RecordsRoot {
public:
    RecordsRoot()
    {
        EXPECT_TRUE(root.ok());
        EXPECT_TRUE(db.open(root.mainDb())) << db.lastError().toStdString();
        text.SetCodePageTables(0, 0);
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)));
    }
    ~RecordsRoot() { Clock::reset(); }

    void setting(const QString& key, const QString& value)
    {
        ini::writeString(root.mainIni(), QStringLiteral("Setting"), key, value);
    }

    // Inserts one row; the values are bound, the names are the test's own.
    void insert(const QString& table, const QVariantMap& values)
    {
        QStringList names;
        QStringList marks;
        QVariantList params;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            names << it.key();
            marks << QStringLiteral("?");
            params << it.value();
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, names.join(u','), marks.join(u','));
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString();
    }

    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return db.scalar(sql, params);
    }

    // True when a report of the run holds the text.
    bool reported(const QString& text) const
    {
        return zd::test::LogFileText(reporter.options().log.filePath(Clock::today())).contains(text);
    }

    QString record(qint32 pluNo)
    {
        return value(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No=?"), {pluNo}).toString();
    }

    TempRoot root;
    db::Database db;
    ScaleTextCodec text;
    ErrorReporter reporter{quietReporter(root.file(QStringLiteral("log")))};
};

} // namespace zd::test
