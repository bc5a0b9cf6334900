// A test root for the password tool: a fresh root made by the suite, the
// tool's session on it for a logged-in user, a scripted scale picker, a
// recorder of the data-exchange calls, and a connection of the test's own
// to the main database.
#pragma once

#include "common/MessageBoxes.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "scaledialogs/ScalePicker.h"
#include "tests/support/LogText.h"
#include "tests/support/QtApp.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"
#include "tools/zoltkeeper/PasswordCommands.h"
#include "tools/zoltkeeper/ZoltkeeperSession.h"

#include <QFile>
#include <QStringConverter>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace keepertest {

// Picks what it is told, or cancels (an empty list).
struct ScriptedPicker : zd::kitlib::ScalePicker {
    QStringList answer;
    int shown = 0;
    QStringList PickScales(std::optional<int> deptId, bool multiSelect) override
    {
        ++shown;
        EXPECT_EQ(deptId, std::optional<int>(-1));
        EXPECT_TRUE(multiSelect);
        return answer;
    }
};

// Keeps every data-exchange call as "METHOD:list".
struct RecordedCalls {
    QStringList calls;
    int made = 0;
    zd::keeper::ExchangeFactory factory()
    {
        return [this] {
            ++made;
            struct Recorder : zd::keeper::PasswordExchange {
                explicit Recorder(RecordedCalls& o) : owner(o) {}
                void WRFPWD(const QString& list) override { owner.calls << QStringLiteral("WRFPWD:") + list; }
                void DELFPWD(const QString& list) override { owner.calls << QStringLiteral("DELFPWD:") + list; }
                RecordedCalls& owner;
            };
            return std::unique_ptr<zd::keeper::PasswordExchange>(std::make_unique<Recorder>(*this));
        };
    }
};

class KeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureAppWithLoggedBoxes();
        zd::Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db.open(root.mainDb()));
        session = std::make_unique<zd::keeper::ZoltkeeperSession>();
        session->setUserName(QStringLiteral("admin"));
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

    // A stored 'Default' row whose eight passwords are 1.
    void StoreOnes()
    {
        Exec(QStringLiteral("INSERT INTO PASSWORD (SC_IP, PWD_Code, PWD_XMode, PWD_SMode, PWD_ZMode, PWD_PMode, "
                            "PWD_UMode, PWD_RMode, PWD_DMode, PWD_MMode) VALUES ('Default', 1, 1, 1, 1, 1, 1, 1, 1, 1)"));
    }

    // The stored 'Default' rows as "code:X,S,Z,P,U,R,D,M".
    QStringList Stored()
    {
        QStringList out;
        auto rs = db.query(QStringLiteral("SELECT PWD_Code, PWD_XMode, PWD_SMode, PWD_ZMode, PWD_PMode, PWD_UMode, "
                                          "PWD_RMode, PWD_DMode, PWD_MMode FROM PASSWORD WHERE SC_IP = 'Default'"));
        if (rs) {
            for (const auto& row : rs->rows()) {
                QStringList values;
                for (int i = 1; i < row.size(); ++i)
                    values << row.value(i).toString();
                out << row.value(0).toString() + u':' + values.join(u',');
            }
        }
        return out;
    }

    // Forbids the user the window's control, as the rights editor does.
    void Forbid(const QString& user, const QString& control)
    {
        zd::db::Database language;
        zd::db::Database users;
        ASSERT_TRUE(language.open(root.languageDb()));
        ASSERT_TRUE(users.open(root.usersDb()));
        const QVariant id = language.scalar(
            QStringLiteral("SELECT ID FROM tbl_LANGUAGE WHERE E_NAME = 'ZOLTKEEPER.EXE' AND Caption = ?"),
            {QStringLiteral("FrmMain.") + control});
        ASSERT_TRUE(id.isValid()) << control.toStdString();
        ASSERT_TRUE(users.exec(QStringLiteral("INSERT INTO UserProhibitFun (UserName, ProhibitFunID) VALUES (?, ?)"),
                               {user, id}));
    }

    // The text of one of the tool's logs of the fixed day.
    QString Log(const QString& name) const
    {
        return zd::test::LogFileText(root.file(QStringLiteral("bin/") + name));
    }

    static std::string Shown()
    {
        return zd::test::ShownBoxes();
    }

    zd::test::TempRoot root;
    zd::db::Database db;
    std::unique_ptr<zd::keeper::ZoltkeeperSession> session;
};

} // namespace keepertest
