#pragma once
// A temporary root for the tests of this folder: the three databases with
// every table, "bin/log", "desc" and an empty settings file; the root is set
// as the suite's root for the life of the object.
#include "common/Schema.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zd::test {

class ScratchRoot {
public:
    ScratchRoot()
    {
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("Database"));
        root.mkpath(QStringLiteral("bin/log"));
        root.mkpath(QStringLiteral("desc"));
        for (auto file : {schema::DbFile::Language, schema::DbFile::Main, schema::DbFile::Users}) {
            db::Database db;
            const QString path = root.filePath(QStringLiteral("Database/") + schema::fileName(file));
            EXPECT_TRUE(db.open(path, true)) << db.lastError().toStdString();
            EXPECT_TRUE(schema::createSchema(db, file)) << db.lastError().toStdString();
        }
        QFile ini(root.filePath(QString::fromLatin1(paths::kMainIni)));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        paths::setRootDir(m_dir.path());
    }
    ~ScratchRoot() { paths::setRootDir(QString()); }

    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }
    QString ini() const { return file(QString::fromLatin1(paths::kMainIni)); }
    QString logFolder() const { return file(QStringLiteral("bin/log")); }

private:
    QTemporaryDir m_dir;
};

} // namespace zd::test
