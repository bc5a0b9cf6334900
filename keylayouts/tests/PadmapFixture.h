// A test root for the preset-key editor: a fresh root made by the suite
// (layouts, function catalogue, texts), the editor's session on it, and
// helpers that add the rows the editor reads and read back what it wrote.
#pragma once

#include "common/MessageBoxes.h"
#include "keylayouts/model/KeyLayout.h"
#include "keylayouts/model/PadmapSession.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "tests/support/QtApp.h"
#include "tests/support/RowTexts.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/TempRoot.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace padmaptest {

class PadmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureAppWithLoggedBoxes();
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db.open(root.mainDb()));
        // Layouts of the tests' own; the delivered ones go.
        Exec(QStringLiteral("delete from PDM_DESC"));
        Exec(QStringLiteral("insert into STORE (ST_No, ST_Name) values (1, 'Corner Shop')"));
    }

    void TearDown() override
    {
        session.reset();
        db.close();
        zd::MessageBoxes::setPresetAnswer(QMessageBox::NoButton);
    }

public:
    // The session as the main window opens it.
    zd::padmap::PadmapSession& Open()
    {
        session = std::make_unique<zd::padmap::PadmapSession>();
        session->OpenLngDBConn(true);
        session->readSettings();
        session->OpenDBConn(true);
        return *session;
    }

    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString() << " in " << sql.toStdString();
    }

    void Setting(const QString& key, const QString& value)
    {
        ASSERT_TRUE(zd::ini::writeString(root.mainIni(), QStringLiteral("Setting"), key, value));
    }

    // A layout of X keys per row and Y rows, all keys used unless keys says.
    void AddLayout(int id, int x, int y, int start = 2, int direction = 1, int keys = -1, int maxChars = 10,
                   double width = 20, double height = 15, double interval = 2)
    {
        Exec(QStringLiteral("insert into PDM_DESC (ID, SC_Type, PDM_Sum, PDM_XKEYs, PDM_YKEYs, PDM_KeyWidth, "
                            "PDM_KeyHeight, PDM_XInterval, PDM_YInterval, PDM_StartPoint, PDM_DrawDirection, "
                            "PDM_CharFontName, PDM_CharFontNum, pdm_charfontflag, PDM_MaxCharNum) "
                            "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {id, QStringLiteral("T%1").arg(id), keys < 0 ? x * y : keys, x, y, width, height, interval, interval,
              start, direction, QStringLiteral("DejaVu Sans"), 8, 0, maxChars});
    }

    void AddScale(const QString& ip, const QString& no, int layout, int section = 1, int model = 1, bool used = true)
    {
        Exec(QStringLiteral("insert into SCALE (SC_No, SECT_No, SC_IP, SC_Used, SC_MODEL_ID, SC_PDM_Layout) "
                            "values (?,?,?,?,?,?)"),
             {no, section, ip, used ? 1 : 0, model, layout});
    }

    void AddPlu(int no, const QVariant& commodity, int mg = 1)
    {
        Exec(QStringLiteral("insert into PLU (PLU_No, PLU_Commodity, PLU_MG) values (?,?,?)"), {no, commodity, mg});
    }

    // A stored key as a receive stores it: PLU (status 0) or function
    // (status 1), the page counted from 0.
    void AddKey(const QString& ip, int keyNo, int keySwitch, const QString& name, int status = 0)
    {
        Exec(QStringLiteral("insert into PADMAP (SC_IP, PKEY_No, PKEY_PageNo, PKEY_LayNo, PKEY_KeySwitch, "
                            "PKEY_Status, PKEY_CSize, PKEY_Name, PKEY_Refer, Comm_Name) values (?,?,?,?,?,?,0,?,0,?)"),
             {ip, keyNo, keyNo / 256, keyNo % 256, keySwitch, status, name, name});
    }

    // Rows of a query as "a|b|c".
    QStringList Rows(const QString& sql, const QVariantList& params = {})
    {
        return zd::test::RowList(db, sql, params);
    }

    // Every stored key of the scale as "PKEY_No|PageNo|LayNo|Switch|Status|CSize|Name|Refer|Comm".
    QStringList Keys(const QString& ip)
    {
        return Rows(QStringLiteral("select PKEY_No, PKEY_PageNo, PKEY_LayNo, PKEY_KeySwitch, PKEY_Status, PKEY_CSize, "
                                   "PKEY_Name, PKEY_Refer, Comm_Name from PADMAP where SC_IP = ? order by PKEY_No"),
                    {ip});
    }

    // What the boxes said, one "title: text" per box.
    static QStringList Shown()
    {
        return zd::test::ShownBoxList();
    }

    zd::test::TempRoot root;
    zd::db::Database db;
    std::unique_ptr<zd::padmap::PadmapSession> session;
};

inline std::string Str(const QStringList& list)
{
    return list.join(QStringLiteral(" / ")).toStdString();
}

} // namespace padmaptest
