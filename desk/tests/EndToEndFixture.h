// End-to-end sending: a test root with the real driver in its bin folder,
// simulated scales on 127.0.0.N (N from 200 to 250, one set per test), the
// shared scale picker with a stand-in reachability test, and a driver for
// the picker's modal window that presses OK once its probes have ended.
#pragma once

#include "ScaleSimulator.h"
#include "common/MessageBoxes.h"
#include "desk/Startup.h"
#include "exchange/link/FrmResult.h"
#include "exchange/link/KVZTCP.h"
#include "exchange/link/LinkContext.h"
#include "platform/db.h"
#include "scaledialogs/KitSession.h"
#include "scaledialogs/ScaleFunctions.h"
#include "scaledialogs/SectionStore.h"
#include "scaledialogs/frmScaleSelect.h"
#include "scaledialogs/tests/PickerDriver.h"
#include "tests/support/QtApp.h"
#include "tests/support/RuntimeFolder.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zd::desk::e2e {

inline QString Ip(int n)
{
    return QString::fromStdString(scalesim::ScaleSimulator::address(n));
}

using kitlib::test::PickerDriver;

class EndToEndTest : public ::testing::Test {
protected:
    // The application comes first: the fixtures' timers need its thread.
    EndToEndTest() { test::ensureApp(); }

    void SetUp() override
    {
        MessageBoxes::setMode(MessageBoxes::Mode::LogOnly);
        MessageBoxes::clearHistory();
        // A scale that does not answer fails in well under a minute.
        qputenv("KVZ_TIMEOUT_SCALE_PERCENT", "2");
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(root.installProgram(QStringLiteral("KVZ")));
        ASSERT_TRUE(db.open(root.mainDb()));
    }

    void TearDown() override
    {
        MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
        if (zoltlink::LinkContext::current().resultWindow)
            delete zoltlink::LinkContext::current().resultWindow.data();
        sim.stopAll();
        db.close();
    }

    void StartScales(const std::vector<int>& scales)
    {
        std::string error;
        ASSERT_TRUE(sim.start(scales, &error)) << error;
    }

    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString() << " in " << sql.toStdString();
    }

    // A section serving the departments, made the way the section editor
    // saves it; gives its number.
    int AddSection(const QString& name, const QList<int>& depts)
    {
        kitlib::KitSession session(QStringLiteral("admin"));
        auto data = kitlib::SectionStore::LoadSection(session, 0, true);
        EXPECT_TRUE(data.has_value());
        if (!data)
            return 0;
        data->SECT_Name = name;
        for (auto& dept : data->depts)
            dept.linked = depts.contains(dept.DP_No);
        const auto sect = kitlib::SectionStore::SaveSection(session, true, 0, *data);
        EXPECT_TRUE(sect.has_value());
        return sect.value_or(0);
    }

    // Scale 127.0.0.n, added the way the scale editor adds it.
    void AddScale(int n, int sect, bool used = true)
    {
        kitlib::KitSession session(QStringLiteral("admin"));
        kitlib::ScaleRecord scale;
        scale.SC_No = QString::number(n);
        scale.SECT_No = sect;
        scale.SC_IP = Ip(n);
        scale.SC_Used = used;
        scale.SC_MODEL_ID = 1;
        ASSERT_TRUE(kitlib::AddNewScale(session, scale)) << n;
    }

    // The store "Shop" with departments 1 "Fresh" and 2 "Bakery", which take
    // the store's barcode (EAN format 7) and label defaults.
    void AddShop()
    {
        Exec(QStringLiteral("INSERT OR REPLACE INTO BARCODE_LIST (BAR_Code, BAR_Type, ItemNum, FlagStat, "
                            "DigitalNum, IsUsed) VALUES (7, 'EAN', 5, '10', 13, 1)"));
        Exec(QStringLiteral("INSERT INTO STORE (ST_No, ST_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, "
                            "LabFormat) VALUES (1, 'Shop', 4, 4, 0, 7, 'EAN', 3)"));
        Exec(QStringLiteral("INSERT INTO DEPT (DP_No, DP_Name, ST_No, BarFormat) VALUES (1, 'Fresh', 1, -1), "
                            "(2, 'Bakery', 1, -1)"));
    }

    // A PLU whose scale record is built by BuildRecords.
    void AddPlu(int plu, int mg, double price)
    {
        Exec(QStringLiteral("INSERT INTO PLU (PLU_No, PLU_MG, PLU_ItemCode, PLU_UPrice, PLU_LBFormat1, "
                            "PLU_BarFormat, PLU_EANData, PLU_Commodity, PLU_CommFonts, KVZBinData) "
                            "VALUES (?, ?, ?, ?, 2, 7, '21001230000001', ?, '3', '')"),
             {plu, mg, QStringLiteral("%1").arg(plu, 6, 10, QLatin1Char('0')), price,
              QStringLiteral("Item %1").arg(plu)});
    }
    void BuildRecords() { zoltlink::KVZTCP().CreatePLUData(QStringLiteral("ALL")); }

    QString Record(int pluNo)
    {
        return db.scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = ?"), {pluNo}).toString().toUpper();
    }
    std::vector<std::string> OnScale(int n) const { return sim.recordsHex(n, 0x25); }
    static std::vector<std::string> Records(const QStringList& hex)
    {
        std::vector<std::string> out;
        for (const QString& h : hex)
            out.push_back(h.toStdString());
        return out;
    }
    QList<int> PluNumbers()
    {
        QList<int> out;
        auto rs = db.query(QStringLiteral("SELECT PLU_No FROM PLU ORDER BY PLU_No"));
        if (rs) {
            for (const auto& row : rs->rows())
                out << row.value(0).toInt();
        }
        return out;
    }

    static std::string Shown()
    {
        return zd::test::ShownBoxes();
    }

    test::TempRoot root;
    test::RuntimeFolder runtime;
    db::Database db;
    scalesim::ScaleSimulator sim;
};

} // namespace zd::desk::e2e
