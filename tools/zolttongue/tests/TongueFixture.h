// A test root for the language text editor: a fresh root made by the suite
// (its language database, the list descriptor, "Zoltdesk.INI"), the editor's
// session on it and a connection of the test's own to the language database.
#pragma once

#include "common/MessageBoxes.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "tests/support/LogText.h"
#include "tests/support/QtApp.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"
#include "tools/zolttongue/ZolttongueSession.h"

#include <QDate>
#include <QFile>
#include <QStringConverter>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace tonguetest {

class TongueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly);
        zd::MessageBoxes::clearHistory();
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db.open(root.languageDb()));
        session = std::make_unique<zd::tongue::ZolttongueSession>();
    }

    void TearDown() override
    {
        session.reset();
        db.close();
        zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    }

    // Opens the session; nothing may be reported.
    void Open()
    {
        QStringList problems;
        session->open(&problems);
        ASSERT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }

    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString() << " in " << sql.toStdString();
    }
    QVariant Scalar(const QString& sql, const QVariantList& params = {})
    {
        return db.scalar(sql, params);
    }

    // Leaves only `rows` rows in tbl_LANGUAGE: IDs 1.., E_NAME "A.EXE" for
    // the first half and "B.EXE" for the rest, English "English n".
    void Rows(int rows)
    {
        Exec(QStringLiteral("DELETE FROM tbl_LANGUAGE"));
        zd::db::Transaction tx(db);
        for (int i = 1; i <= rows; ++i)
            Exec(QStringLiteral("INSERT INTO tbl_LANGUAGE (ID, E_NAME, Caption, English) VALUES (?, ?, ?, ?)"),
                 {i, i <= rows / 2 ? QStringLiteral("A.EXE") : QStringLiteral("B.EXE"),
                  QStringLiteral("frmMain.key%1").arg(i), QStringLiteral("English %1").arg(i)});
        ASSERT_TRUE(tx.commit());
    }

    void SetPageSize(const QString& size)
    {
        ASSERT_TRUE(zd::ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("LangPageSize"),
                                         size));
    }

    // Today's lines of the editor's daily log.
    QStringList LogLines() const
    {
        return zd::test::LogFileLines(root.file(QStringLiteral("bin/log/ZoltLang_%1.log")
                                                    .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))));
    }

    static std::string Shown()
    {
        return zd::test::ShownBoxes();
    }

    zd::test::TempRoot root;
    zd::db::Database db;
    std::unique_ptr<zd::tongue::ZolttongueSession> session;
};

} // namespace tonguetest
