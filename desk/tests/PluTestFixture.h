// The PLU tests' common ground: a test root with the program started on it
// (settings, connections, field table, lists) and the administrator logged
// in, a store with departments and main groups whose barcode defaults differ,
// barcode formats, label formats and fonts of the tests' own, and a PLU
// writer for rows the tests need in place.
#pragma once

#include "common/MessageBoxes.h"
#include "desk/Program.h"
#include "desk/Startup.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

#include <gtest/gtest.h>

namespace zd::desk::test {

class PluFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_root.ok());
        MessageBoxes::setMode(MessageBoxes::Mode::LogOnly);
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        MessageBoxes::clearHistory();
        setIni("Setting", "DefaultFont", "3");
        setIni("Setting", "PLUPageSize", "50");
        m_startup = std::make_unique<Startup>(nullptr, nullptr);
        ASSERT_TRUE(m_startup->InitApplication());
        program().setUser(QStringLiteral("admin"), QStringLiteral("test"));
        program().reporter.setShowBox(false);
        seed();
    }

    void TearDown() override
    {
        m_startup.reset();
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        QSettings(QString::fromLatin1(Program::kTitle), QString::fromLatin1(Program::kTitle)).clear();
    }

    Program& program() { return m_startup->program(); }
    db::Database& mainDb() { return program().connections.main(); }
    void setIni(const QString& section, const QString& key, const QString& value)
    {
        ASSERT_TRUE(ini::writeString(m_root.mainIni(), section, key, value));
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(mainDb().exec(sql, params)) << sql.toStdString() << ": " << mainDb().lastError().toStdString();
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return mainDb().scalar(sql, params); }

    // Store: EAN format 3 with flag 1 = 2, barcode flag 3, label format 2.
    // Department 1 and main groups 1 and 2 follow it; main group 5 (in
    // department 2) has ITF format 4 with barcode flag 1 and label format 1.
    void seed()
    {
        for (const char* table : {"STORE", "DEPT", "MG", "BARCODE_LIST", "TAGCRAFT", "FONTS", "PLU", "DISCOUNT"})
            exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(table)));
        exec("insert into STORE (ST_No, ST_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, LabFormat) "
             "values (1, 'Store', 2, 0, 3, 3, 'EAN', 2)");
        exec("insert into DEPT (DP_No, DP_Name, ST_No, BarFormat) values (1, 'Fresh', 1, -1), (2, 'Dry', 1, -1)");
        exec("insert into MG (MG_No, DP_No, MG_Name, BarFormat) values (1, 1, 'Fruit', -1), (2, 1, 'Meat', -1)");
        exec("insert into MG (MG_No, DP_No, MG_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, LabFormat) "
             "values (5, 2, 'Bread', 0, 0, 1, 4, 'ITF', 1)");
        const QVariantList formats[] = {
            {-1, "EAN", 5, 13, "99", "Main group"}, {3, "EAN", 5, 13, "19", "EAN-13 flag"},
            {6, "EAN", 4, 8, "01", "EAN-8"},        {-1, "ITF", 6, 14, "99", "Main group"},
            {4, "ITF", 6, 14, "99", "ITF-14"},
        };
        for (const auto& f : formats) {
            exec("insert into BARCODE_LIST (BAR_Code, BAR_Type, ItemNum, DigitalNum, FlagStat, Descriptions, IsUsed) "
                 "values (?, ?, ?, ?, ?, ?, 1)",
                 f);
        }
        exec("insert into TAGCRAFT (TGS_Code, TGS_Name) values (1, 'Small'), (2, 'Medium'), (17, 'Second A'), "
             "(18, 'Second B')");
        exec("insert into FONTS (Font_Code, Font_Name, Font_Numbers, Country, IsUsed) "
             "values (3, 'Small', 20, 'STANDARD', 1), (5, 'Large', 8, 'STANDARD', 1)");
    }

    // A PLU row with the given columns set (others at their defaults).
    void addPlu(int pluNo, int mainGroup, const QVariantMap& columns = {})
    {
        QStringList names{"PLU_No", "PLU_MG"};
        QVariantList values{pluNo, mainGroup};
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            names << it.key();
            values << it.value();
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << "?";
        exec(QStringLiteral("insert into PLU (%1) values (%2)").arg(names.join(','), marks.join(',')), values);
    }

    zd::test::TempRoot m_root;
    std::unique_ptr<Startup> m_startup;
};

} // namespace zd::desk::test
