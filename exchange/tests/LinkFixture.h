// A test root with the real KVZ in its bin folder, simulated scales on
// 127.0.0.N and helpers to fill the tables an exchange reads.
#pragma once

#include "ScaleSimulator.h"
#include "common/MessageBoxes.h"
#include "exchange/link/ExchangeFiles.h"
#include "exchange/link/FrmResult.h"
#include "exchange/link/KVZTCP.h"
#include "exchange/link/LinkContext.h"
#include "exchange/link/ScaleTargets.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/QtApp.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linktest {

using zd::zoltlink::KVZTCP;
using zd::zoltlink::LinkContext;

// One number N names a scale throughout the tests: its address, its port and its SCALE row are
// derived from it, so a list line and a table row made from the same N match.
inline QString Ip(int n)
{
    return QString::fromStdString(scalesim::ScaleSimulator::address(n));
}

inline int Port(int n)
{
    return scalesim::ScaleSimulator::port(n);
}

// "127.0.0.N,2000+N[,key,...]"
inline QString Line(int n, const QStringList& keys = {})
{
    QString line = Ip(n) + QLatin1Char(',') + QString::number(Port(n));
    for (const QString& key : keys)
        line += QLatin1Char(',') + key;
    return line;
}

// The last line gets no line end, and an empty list gives an empty string.
inline QString List(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// A PLU record as the record builder stores it: the PLU number in four BCD
// bytes (the scale's key), the 2-byte whole length, then filler that
// differs with the version so that a changed record is a different text.
inline QString PluRecord(int plu, int version = 0, int size = 24)
{
    // Eight decimal digits read as hex are the four BCD bytes: PLU 123 gives "00000123".
    QString hex = QStringLiteral("%1").arg(plu, 8, 10, QLatin1Char('0'));
    // The length counts bytes, not hex digits, high byte first: 24 becomes "0018".
    hex += QStringLiteral("%1").arg(size, 4, 16, QLatin1Char('0')).toUpper();
    // Starts at 6 because key and length already fill six bytes, so the text ends up 2 * size
    // digits long. For PLU 1 the first filler byte is 42 + 1 = 43 (2B), and with version 1 it is
    // 74 (4A). A size of 6 or less has no filler, so its versions would not differ.
    for (int i = 6; i < size; ++i)
        hex += QStringLiteral("%1").arg((i * 7 + plu + version * 31) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

// Gives expected records the same type as OnScale returns, so the two compare directly.
inline std::vector<std::string> Std(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly);
        // Reported() reads this history, so it must start empty for each test.
        zd::MessageBoxes::clearHistory();
        // A scale that does not answer fails in 600 ms instead of 30 s.
        qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "2");
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(root.installProgram(QStringLiteral("KVZ")));
        ASSERT_TRUE(db.open(root.mainDb()));
        // The context outlives the fixture object, so a flag set by one test would otherwise hide
        // the next one's window.
        LinkContext::current().HideResultFlag = false;
        // What an earlier test's last upload left for a following one.
        LinkContext::current().sharedMarks.reset();
    }

    void TearDown() override
    {
        // The window hangs on the shared context, not on the fixture. Left alive, it would be
        // found by a later test that expects Window() to be null.
        if (LinkContext::current().resultWindow)
            delete LinkContext::current().resultWindow.data();
        sim.stopAll();
        db.close();
    }

    void StartScales(const std::vector<int>& scales)
    {
        std::string error;
        ASSERT_TRUE(sim.start(scales, &error)) << error;
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so the test body runs
    // on after a failed statement.
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString() << " in " << sql.toStdString();
    }

    // The port is not stored here; it reaches the exchange through the list line. Model 1 is a
    // driver scale, while the FTP tests pass 6.
    void AddScale(int n, int section = 1, int model = 1)
    {
        Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID) VALUES (?, ?, ?, 1, ?)"),
             {QString::number(n), section, Ip(n), model});
    }
    void AddSection(int section)
    {
        Exec(QStringLiteral("INSERT INTO SCALE_SECT (SECT_No, SECT_Name) VALUES (?, ?)"),
             {section, QStringLiteral("Section %1").arg(section)});
    }
    // A by-department run finds its PLUs along this link: the scale's section, the departments
    // linked to it, their groups in MG, then the PLUs of those groups.
    void LinkDept(int section, int dept)
    {
        Exec(QStringLiteral("INSERT INTO DEPT_SECT (SECT_No, DEPT_No) VALUES (?, ?)"), {section, dept});
    }
    void AddDept(int dept, int store = 1)
    {
        Exec(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, ST_No) VALUES (?, ?, ?)"),
             {dept, QStringLiteral("Dept %1").arg(dept), store});
    }
    void AddMG(int mg, int dept)
    {
        Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (?, ?, ?)"),
             {mg, dept, QStringLiteral("Group %1").arg(mg)});
    }
    // Print_Status starts at 1, the mark of a PLU still to be sent; an upload clears it to 0 once
    // the scales meant for the PLU took it.
    void AddPlu(int plu, int mg, const QVariant& record, bool deleted = false)
    {
        Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, KVZBinData, PLU_DELETE, Print_Status) "
                            "VALUES (?, ?, ?, ?, 1)"),
             {plu, mg, record, deleted ? 1 : 0});
    }
    // Print_Status stays as it was, and a PLU number without a row changes nothing yet still
    // passes.
    void SetRecord(int plu, const QVariant& record, bool deleted = false)
    {
        Exec(QStringLiteral("UPDATE PLU SET KVZBinData = ?, PLU_DELETE = ? WHERE PLU_No = ?"),
             {record, deleted ? 1 : 0, plu});
    }
    int PrintStatus(int plu)
    {
        return db.scalar(QStringLiteral("SELECT Print_Status FROM PLU WHERE PLU_No = ?"), {plu}).toInt();
    }
    void SetIni(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(zd::ini::writeString(root.mainIni(), section, key, value));
    }
    // A descriptor file of the test's own in the root's desc folder.
    void WriteDescriptor(const QString& name, const QString& text)
    {
        QFile file(root.file(QStringLiteral("desc/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toLatin1());
    }

    QStringList ExchangeFileLines(int n, const QString& fileNo)
    {
        QStringList lines;
        zd::zoltlink::ExchangeFiles::ReadLines(
            root.binDir() + QLatin1Char('/') + zd::zoltlink::ExchangeFiles::ExchangeFileName(Ip(n), fileNo), lines);
        return lines;
    }
    // A file that cannot be opened and an empty one both give empty bytes.
    QByteArray ExchangeFileBytes(int n, const QString& fileNo)
    {
        QFile file(root.binDir() + QLatin1Char('/') + zd::zoltlink::ExchangeFiles::ExchangeFileName(Ip(n), fileNo));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::vector<std::string> OnScale(int n, std::uint8_t file) const { return sim.recordsHex(n, file); }

    // Exit codes of the last exchange by scale number N.
    int ExitCode(int n) const
    {
        // A fresh KVZTCP sees the outcome of runs made through link, because the targets are not
        // kept per object.
        for (const auto& t : KVZTCP().LastScaleTargets()) {
            if (t.SC_IP == Ip(n))
                return t.ExitCode;
        }
        // Stands for a scale the last run did not list, kept apart from 0, which means served.
        return 999;
    }

    static zd::zoltlink::FrmResult* Window() { return LinkContext::current().resultWindow; }

    // Texts the library reported (log-only boxes), newest last.
    static QStringList Reported()
    {
        return zd::test::ShownBoxList();
    }

    // Declared first and so destroyed last: the folder outlives the database and the simulator
    // that use it.
    zd::test::TempRoot root;
    zd::db::Database db;
    scalesim::ScaleSimulator sim;
    KVZTCP link;
};

} // namespace linktest
