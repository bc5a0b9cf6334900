// Shared parts of the sending tests: a test root with its real databases, a
// recorder standing in for the data-exchange object, a scripted scale
// picker and scripted answers to the delete questions.
#pragma once

#include "common/DailyLog.h"
#include "common/DbConnections.h"
#include "common/ErrorReporter.h"
#include "common/MessageBoxes.h"
#include "desk/send/ExchangeLink.h"
#include "desk/send/KvzExchangeLink.h"
#include "scaledialogs/ScalePicker.h"
#include "desk/send/SendQuestions.h"
#include "desk/send/SendServices.h"
#include "tests/support/LogText.h"
#include "tests/support/TempRoot.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace zd::desk::sendtest {

// One call of a data-exchange method as the commands made it.
struct Call {
    QString method;
    QString list;
    std::optional<bool> hide;   // set for the methods that take the flag

    // Compares method, list and flag together. An unset flag differs from a false one, so a call
    // built with C() never equals one built with S(), even with the same method and list.
    bool operator==(const Call& other) const = default;
    friend void PrintTo(const Call& c, std::ostream* os)
    {
        // Works on a copy because QString::replace changes the string in place. The visible marker
        // keeps a list of several scales on one line of the failure message.
        QString list = c.list;
        list.replace(QStringLiteral("\r\n"), QStringLiteral("<CRLF>"));
        *os << c.method.toStdString() << "(\"" << list.toStdString() << "\"";
        // The flag is printed only when set, so the output tells the two kinds of call apart:
        // WRFPLU("...") but SyncKVZPLU("...", false).
        if (c.hide)
            *os << ", " << (*c.hide ? "true" : "false");
        *os << ")";
    }
};

// Every override only names itself and hands its arguments to record(), which stores the call and
// decides the result. A new method of the interface needs the same one-line form, with the flag
// left unset if it takes none.
class RecordingLink : public ExchangeLink {
public:
    std::vector<Call> calls;
    // Runs inside every call, as the event loop would while the driver works.
    std::function<void(const Call&)> during;
    // What each call did on the scales; unset, every scale of its list took it.
    std::function<ScaleOutcomes(const Call&)> outcome;

    ScaleOutcomes WRFPLU(const QString& l) override { return record({QStringLiteral("WRFPLU"), l, {}}); }
    ScaleOutcomes WRFRZ7700PLU(const QString& l) override { return record({QStringLiteral("WRFRZ7700PLU"), l, {}}); }
    ScaleOutcomes WRFPLUByDept(const QString& l) override { return record({QStringLiteral("WRFPLUByDept"), l, {}}); }
    ScaleOutcomes WRFRZ7700PLUByDept(const QString& l) override
    {
        return record({QStringLiteral("WRFRZ7700PLUByDept"), l, {}});
    }
    ScaleOutcomes WRFALLPLU(const QString& l) override { return record({QStringLiteral("WRFALLPLU"), l, {}}); }
    ScaleOutcomes WRFRZ7700ALLPLU(const QString& l) override { return record({QStringLiteral("WRFRZ7700ALLPLU"), l, {}}); }
    ScaleOutcomes DELFPLU(const QString& l) override { return record({QStringLiteral("DELFPLU"), l, {}}); }
    ScaleOutcomes DELRPLU(const QString& l) override { return record({QStringLiteral("DELRPLU"), l, {}}); }
    // The sync methods pass the caller's flag on as received, so a test can tell a shown result
    // window from a hidden one.
    ScaleOutcomes SyncKVZPLU(const QString& l, bool h) override { return record({QStringLiteral("SyncKVZPLU"), l, h}); }
    ScaleOutcomes SyncFTPIngred(const QString& l, bool h) override
    {
        return record({QStringLiteral("SyncFTPIngred"), l, h});
    }
    ScaleOutcomes SyncFTPSPM(const QString& l, bool h) override { return record({QStringLiteral("SyncFTPSPM"), l, h}); }
    ScaleOutcomes SyncFTPPLU(const QString& l, bool h) override { return record({QStringLiteral("SyncFTPPLU"), l, h}); }

    // Every scale of the list took the call's data.
    static ScaleOutcomes allTook(const QString& list)
    {
        ScaleOutcomes outcomes;
        // Takes the addresses out of the list with KvzExchangeLink's own function, so the tests
        // need no second parser for the list format.
        outcomes.took = KvzExchangeLink::addressesOf(list);
        return outcomes;
    }

private:
    ScaleOutcomes record(const Call& call)
    {
        // Stored before during runs, so a callback already finds this call at the end of calls. If
        // the callback starts another command, its calls follow in the order they were made.
        calls.push_back(call);
        // Calling an empty std::function throws, so both hooks are tested first. A test sets only
        // the ones it needs.
        if (during)
            during(call);
        return outcome ? outcome(call) : allTook(call.list);
    }
};

// Answers with the addresses it was given (empty: cancelled) and keeps how
// it was asked.
class ScriptedPicker : public kitlib::ScalePicker {
public:
    // Returned unchanged for every request until the test replaces it, unlike the answers of
    // ScriptedQuestions, which are used up.
    QStringList answer;
    struct Ask {
        std::optional<int> deptId;
        bool multiSelect = false;
    };
    std::vector<Ask> asked;

    QStringList PickScales(std::optional<int> deptId, bool multiSelect) override
    {
        // Recorded before answering, so a cancelled picker still leaves an entry that shows it was
        // opened.
        asked.push_back({deptId, multiSelect});
        return answer;
    }
};

class ScriptedQuestions : public SendQuestions {
public:
    std::deque<bool> answers;           // taken in order; No when used up
    std::vector<Question> asked;

    bool AskYes(Question question) override
    {
        // The question is noted even when no answer is left, so asked shows every question put,
        // scripted or not.
        asked.push_back(question);
        // Calling front() on an empty deque is undefined. Falling back to No means a question the
        // test did not expect cannot confirm a delete.
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
};

// Builds the expected call of a method without the hide flag.
inline Call C(const char* method, const QString& list) { return {QString::fromLatin1(method), list, {}}; }
// Builds the expected call of a sync method, with the hide flag set to false.
inline Call S(const char* method, const QString& list) { return {QString::fromLatin1(method), list, false}; }

class SendTest : public ::testing::Test {
protected:
    // Members are constructed in the order they are declared below, whatever the order in this
    // list. root comes first and services last, since each member may use only those declared
    // above it. Moving a declaration can hand over an object that does not exist yet.
    SendTest()
        : log(DailyLog::inProgramFolder(QStringLiteral("Zoltdesk"))),
          reporter(ErrorReporter::Options{log, QStringLiteral("Zoltdesk"), true}),
          connections(reporter),
          services{connections, log, link, picker, questions}
    {
    }

    void SetUp() override
    {
        MessageBoxes::setMode(MessageBoxes::Mode::LogOnly);
        // The history is static and outlives a single test, so boxes from an earlier test would
        // otherwise be counted in this one.
        MessageBoxes::clearHistory();
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(connections.InitDBConnection(true));
    }
    void TearDown() override { connections.InitDBConnection(false); }

    // Returns void because the ASSERT macros need that. A failure ends only this helper, is
    // reported with the database's error and the SQL text, and marks the test as failed.
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(connections.main().exec(sql, params))
            << connections.main().lastError().toStdString() << " in " << sql.toStdString();
    }
    void AddSection(int sect)
    {
        Exec(QStringLiteral("INSERT INTO SCALE_SECT (SECT_No, SECT_Name) VALUES (?, ?)"),
             {sect, QStringLiteral("Section %1").arg(sect)});
    }
    void LinkDept(int sect, int dept)
    {
        Exec(QStringLiteral("INSERT INTO DEPT_SECT (SECT_No, DEPT_No) VALUES (?, ?)"), {sect, dept});
    }
    void AddScale(const QString& ip, int sect, bool used = true)
    {
        // Counts on across all tests of the process, so every scale gets a fresh SC_No. A test
        // should look for a scale by its address, not by this number.
        static int no = 0;
        Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID) VALUES (?, ?, ?, ?, 1)"),
             {QString::number(++no), sect, ip, used ? 1 : 0});
    }
    void AddDept(int dept)
    {
        // OR IGNORE lets several main groups name the same department: the second insert is
        // dropped instead of failing.
        Exec(QStringLiteral("INSERT OR IGNORE INTO DEPT (DP_No, DP_Name, ST_No) VALUES (?, ?, 1)"),
             {dept, QStringLiteral("Dept %1").arg(dept)});
    }
    void AddMG(int mg, int dept)
    {
        // The department is added first, so a test needs no AddDept call of its own before adding
        // a main group.
        AddDept(dept);
        Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (?, ?, ?)"),
             {mg, dept, QStringLiteral("Group %1").arg(mg)});
    }
    void AddPlu(int plu, int mg)
    {
        Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_ItemCode) VALUES (?, ?, ?)"),
             {plu, mg, QStringLiteral("Item %1").arg(plu)});
    }
    void AddDiscount(int plu)
    {
        Exec(QStringLiteral("INSERT INTO DISCOUNT (PLU_No, Dis_Type) VALUES (?, 1)"), {plu});
    }
    QList<int> PluNumbers()
    {
        QList<int> out;
        // Sorted in the query so that tests can compare with a fixed list, whatever order the PLUs
        // were inserted in.
        auto rs = connections.main().query(QStringLiteral("SELECT PLU_No FROM PLU ORDER BY PLU_No"));
        if (rs) {
            for (const auto& row : rs->rows())
                out << row.value(0).toInt();
        }
        return out;
    }
    int DiscountRows()
    {
        return connections.main().scalar(QStringLiteral("SELECT COUNT(*) FROM DISCOUNT")).toInt();
    }

    // Today's daily log as text.
    QString LogText() const
    {
        return test::LogFileText(log.filePath(QDate::currentDate()));
    }

    // The order of these members is the order of construction, and destruction runs backwards, so
    // services goes first and root last.
    test::TempRoot root;
    DailyLog log;
    ErrorReporter reporter;
    DbConnections connections;
    RecordingLink link;
    ScriptedPicker picker;
    ScriptedQuestions questions;
    SendServices services;
};

} // namespace zd::desk::sendtest
