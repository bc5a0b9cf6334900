// A test root for the batch price tool: a fresh root made by the suite, the
// tool's program values on it for a logged-in administrator, and a
// connection of the test's own to the main database.
#pragma once

#include "common/MessageBoxes.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "tests/support/QtApp.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"
#include "tools/repricer/RepricerProgram.h"

#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace repricertest {

// Each test gets its own root, program and row counter, as GoogleTest makes a new fixture object
// per test. Rows are built from the outside in: AddSection, AddMG, LinkDept and AddScale lay the
// path from a PLU's group over its department and section to a scale, then AddPlu adds the PLU.
class RepricerTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so it must cope with a
    // half-built fixture.
    void SetUp() override
    {
        zd::test::ensureAppWithLoggedBoxes();
        // Fixed before the program starts, so that its log gets the date LogText looks for.
        zd::Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30)));
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db.open(root.mainDb()));
        program = std::make_unique<zd::repricer::RepricerProgram>();
        ASSERT_TRUE(program->InitApplication()) << Shown();
        program->setUser(QStringLiteral("admin"));
        // A store whose EAN format the PLUs' records take.
        Exec(QStringLiteral("INSERT OR REPLACE INTO BARCODE_LIST (BAR_Code, BAR_Type, ItemNum, FlagStat, "
                            "DigitalNum, IsUsed) VALUES (7, 'EAN', 5, '10', 13, 1)"));
        // BarFormat 7 refers to the BARCODE_LIST row above, and AddPlu uses the same 7. AddMG puts
        // its departments into this store 1.
        Exec(QStringLiteral("INSERT INTO STORE (ST_No, ST_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, "
                            "LabFormat) VALUES (1, 'Shop', 4, 4, 0, 7, 'EAN', 3)"));
    }

    void TearDown() override
    {
        // The tool's connections close before the test's own, and both before the root is
        // destroyed. The clock and the preset answer are shared by all tests and would otherwise
        // carry over.
        program.reset();
        db.close();
        zd::Clock::reset();
        zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    }

    // A failed ASSERT leaves only this helper; the calling test runs on, marked as failed.
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString() << " in " << sql.toStdString();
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
    void AddScale(const QString& ip, int sect, bool used = true, int model = 1)
    {
        // The counter numbers the scales "1", "2" and so on within a test.
        Exec(QStringLiteral("INSERT INTO SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID) VALUES (?, ?, ?, ?, ?)"),
             {QString::number(++scales), sect, ip, used ? 1 : 0, model});
    }
    void AddMG(int mg, int dept)
    {
        // Several groups may share a department, so an existing one is kept.
        Exec(QStringLiteral("INSERT OR IGNORE INTO DEPT (DP_No, DP_Name, ST_No, BarFormat) VALUES (?, ?, 1, -1)"),
             {dept, QStringLiteral("Dept %1").arg(dept)});
        Exec(QStringLiteral("INSERT INTO MG (MG_No, DP_No, MG_Name) VALUES (?, ?, ?)"),
             {mg, dept, QStringLiteral("Group %1").arg(mg)});
    }
    // AddPlu(12, 1) gives item code 12, price 1.5, 5 used-by days and the text "Item 12",
    // unmarked. An empty commodity cannot be stored this way, as it is replaced by that default.
    void AddPlu(int plu, int mg, const QString& commodity = QString(), int mark = 0, double price = 1.5)
    {
        Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_ItemCode, PLU_UPrice, PLU_UBDate, PLU_Commodity, "
                            "PLU_CommFonts, Print_Status, PLU_LBFormat1, PLU_BarFormat, PLU_EANData) "
                            "VALUES (?, ?, ?, ?, 5, ?, ?, ?, 2, 7, '21001230000001')"),
             {plu, mg, QStringLiteral("%1").arg(plu), price,
              commodity.isEmpty() ? QStringLiteral("Item %1").arg(plu) : commodity, QStringLiteral("3"), mark});
    }
    // A column name cannot be bound, so it is put into the statement's text.
    QVariant Column(int plu, const char* column)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM PLU WHERE PLU_No = ?").arg(QLatin1String(column)), {plu});
    }
    // The 3 must match RepricerStore::kChanged. A failed query also gives an empty list.
    QList<int> Marked()
    {
        QList<int> out;
        auto rs = db.query(QStringLiteral("SELECT PLU_No FROM PLU WHERE Print_Status = 3 ORDER BY PLU_No"));
        if (rs) {
            for (const auto& row : rs->rows())
                out << row.value(0).toInt();
        }
        return out;
    }

    // The main program's daily log of the fixed day.
    QString LogText() const
    {
        QFile file(program->log.filePath(QDate(2026, 3, 1)));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        // The log is read as UTF-16 little endian; a leading byte order mark is dropped so that
        // the text starts with the first entry.
        QStringDecoder decode(QStringDecoder::Utf16LE);
        QString text = decode(file.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }

    static std::string Shown()
    {
        return zd::test::ShownBoxes();
    }

    // Declared first and so destroyed last, after the connections to its files.
    zd::test::TempRoot root;
    zd::db::Database db;
    std::unique_ptr<zd::repricer::RepricerProgram> program;
    int scales = 0;
};

} // namespace repricertest
