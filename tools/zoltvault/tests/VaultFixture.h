// A test root for the backup tool: a fresh root made by the suite, the
// tool's session on it, the clock fixed on a day, and a connection of the
// test's own to the live main database.
#pragma once

#include "common/MessageBoxes.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "tests/support/QtApp.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"
#include "tools/zoltvault/BackupStore.h"
#include "tools/zoltvault/ZoltvaultSession.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace vaulttest {

inline const QDate kToday(2026, 3, 1);

class VaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureAppWithLoggedBoxes();
        zd::Clock::setFixed(QDateTime(kToday, QTime(9, 30)));
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db.open(root.mainDb()));
        Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_Commodity) VALUES (1, 'Apples'), (2, 'Pears')"));
        session = std::make_unique<zd::vault::ZoltvaultSession>();
        QStringList problems;
        session->open(&problems);
        ASSERT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }

    void TearDown() override
    {
        session.reset();
        db.close();
        zd::Clock::reset();
        zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    }

    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString() << " in " << sql.toStdString();
    }
    int Plus() { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU")).toInt(); }

    zd::vault::BackupStore Store()
    {
        return zd::vault::BackupStore(session->DBBackupDir(), session->programFolder(), session->mainDatabase(),
                                      session->reporter());
    }
    QString StoreFolder() const { return root.file(QStringLiteral("bin/ZOLTCOREDB_BAK")); }

    // A backup folder with a copy of the live database as it is now.
    QString MakeBackup(const QString& name)
    {
        const QString folder = StoreFolder() + u'/' + name;
        EXPECT_TRUE(QDir().mkpath(folder));
        zd::db::Database copy;
        EXPECT_TRUE(copy.open(folder + QStringLiteral("/ZOLTDESK.mdb"), true));
        EXPECT_TRUE(copy.copyFrom(db));
        return folder;
    }

    // The PLU numbers of a database file.
    static QList<int> PluNumbers(const QString& file)
    {
        zd::db::Database d;
        QList<int> out;
        if (!d.openReadOnly(file))
            return out;
        if (auto rs = d.query(QStringLiteral("SELECT PLU_No FROM PLU ORDER BY PLU_No")))
            for (const auto& row : rs->rows())
                out << row.value(0).toInt();
        return out;
    }

    static std::string Shown()
    {
        return zd::test::ShownBoxes();
    }

    zd::test::TempRoot root;
    zd::db::Database db;
    std::unique_ptr<zd::vault::ZoltvaultSession> session;
};

} // namespace vaulttest
