// A test root for the conversion library: its own layout rows, settings,
// host files in the root's "CSV" folder, and helpers to read what an import
// wrote.
#pragma once

#include "common/MessageBoxes.h"
#include "conversion/morph/FieldLayout.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/LogText.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempRoot.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace morphtest {

using zd::morph::FieldItem;

// A layout item with what most tests leave at its default.
inline FieldItem Item(const char* name, const char* kind, int column = 0, const char* type = "TXT",
                      bool inTable = true, const char* defValue = "")
{
    FieldItem item;
    item.ItemName = QString::fromLatin1(name);
    item.ItemInDBName = QString::fromLatin1(name);
    item.FieldsType = QString::fromLatin1(kind);
    item.DivisionFlag = static_cast<qint16>(column);
    item.DataTypeInFile = QString::fromLatin1(type);
    item.FieldInDBtable = inTable;
    item.used = true;
    item.DefValue = QString::fromUtf8(defValue);
    item.FileNo = 37;
    return item;
}

// The same item at a place of a fixed-width line.
inline FieldItem Fixed(FieldItem item, int start, int length)
{
    item.DivisionFlag = 0;
    item.FixedPosValue = static_cast<qint16>(start);
    item.FixedPosLen = static_cast<qint16>(length);
    return item;
}

inline FieldItem Unused(FieldItem item)
{
    item.used = false;
    return item;
}

class MorphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zd::test::ensureApp();
        zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly);
        zd::MessageBoxes::clearHistory();
        ASSERT_TRUE(root.ok());
        ASSERT_TRUE(db.open(root.mainDb()));
        // The shop's prices carry cents: the scales take two decimals.
        ASSERT_TRUE(zd::ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("PriceDecimalPlace"),
                                         QStringLiteral("2")));
        zd::Clock::setFixed(QDateTime(QDate(2024, 5, 2), QTime(10, 30, 0)));
    }

    void TearDown() override
    {
        zd::Clock::reset();
        db.close();
    }

    void Exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(db.exec(sql, params)) << db.lastError().toStdString() << " in " << sql.toStdString();
    }

    QVariant Scalar(const QString& sql, const QVariantList& params = {})
    {
        return db.scalar(sql, params);
    }

    int Count(const QString& sql, const QVariantList& params = {})
    {
        return db.scalar(sql, params, -1).toInt();
    }

    // Replaces the delivered layout by these items, in this order.
    void SetLayout(const std::vector<FieldItem>& items)
    {
        Exec(QStringLiteral("DELETE FROM CONVERT_FILE_FORMAT"));
        int id = 0;
        for (const FieldItem& i : items) {
            Exec(QStringLiteral("INSERT INTO CONVERT_FILE_FORMAT (ID, ItemName, Used, ItemInDBName, Desc, FileNo, "
                                "FieldInDBtable, DataTypeInFile, DivisionFlag, FixedPosValue, FixedPosLen, "
                                "TransMeanUsed, TransMeanFlag, FieldsType, DefValue, LineNo, Display) "
                                "VALUES (?,?,?,?,?,?,?,?,?,?,?,0,'',?,?,?,1)"),
                 {++id, i.ItemName, i.used ? 1 : 0, i.ItemInDBName, i.desc, i.FileNo, i.FieldInDBtable ? 1 : 0,
                  i.DataTypeInFile, i.DivisionFlag, i.FixedPosValue, i.FixedPosLen, i.FieldsType, i.DefValue, id});
        }
    }

    QString ConvertIni() const { return root.file(QStringLiteral("ConvertFMT.ini")); }

    void SetKey(const char* section, const char* key, const QString& value)
    {
        ASSERT_TRUE(zd::ini::writeString(ConvertIni(), QString::fromLatin1(section), QString::fromLatin1(key), value));
    }

    struct KeyValue {
        const char* section;
        const char* key;
        const char* value;
    };
    void SetKeys(std::initializer_list<KeyValue> keys)
    {
        for (const KeyValue& k : keys)
            SetKey(k.section, k.key, QString::fromLatin1(k.value));
    }

    // The shop's store, whose barcode and label defaults new departments and
    // main groups follow, so that imported PLUs build their scale records.
    void AddStore()
    {
        Exec(QStringLiteral("INSERT INTO STORE (ST_No, ST_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, LabFormat) "
                            "VALUES (1, 'Shop', 2, 1, 0, 0, 'EAN', 3)"));
    }

    // The shop's store and host files of "number|name" lines (delimiter 124),
    // every PLU at the layout's default price of 1, departments rebuilt and
    // the update file's line pointer used: how the background imports of
    // growing host files are set up.
    void UseNumberNameLines()
    {
        AddStore();
        SetLayout({Item("PLU_No", "FIXED", 1, "NUM"), Item("PLU_Commodity", "FIXED", 2),
                   Item("PLU_UPrice", "PRICE", 0, "NUM", true, "1"),
                   Item("PLU_MG", "FIXED", 0, "NUM", true, "0"), Item("PLU_LBFormat1", "UNFIXED", 0, "NUM", true, "-1"),
                   Item("PLU_BarFormat", "UNFIXED", 0, "NUM", true, "-1")});
        SetKeys({{"Global", "TXTFileType", "1"},
                 {"Global", "DivisionFlag", "124"},
                 {"Global", "StartLineNo", "0"},
                 {"Global", "RebuildDept", "1"},
                 {"Global", "FileLineFlagUsed", "1"},
                 {"Global", "FileLineFlag", "0"},
                 {"PLUFILE_25H", "MaxCommodityLegth", "20"}});
    }

    // Lines of the "number|name" layout: "n|Item n" for each n from..to.
    static QString Lines(int from, int to)
    {
        QString text;
        for (int n = from; n <= to; ++n)
            text += QStringLiteral("%1|Item %1\r\n").arg(n);
        return text;
    }

    QString Key(const char* section, const char* key)
    {
        return zd::ini::readString(ConvertIni(), QString::fromLatin1(section), QString::fromLatin1(key),
                                   QStringLiteral("<missing>"));
    }

    // Writes a host file in the ANSI code page; returns its path.
    QString HostFile(const QString& name, const QString& text)
    {
        const QString path = root.file(QStringLiteral("CSV/") + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(zd::codepage::toAnsi(text));
        return path;
    }

    void AppendTo(const QString& path, const QString& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(zd::codepage::toAnsi(text));
    }

    // The daily log file of a folder and prefix for the fixed day, or "".
    QString LogText(const QString& folder, const QString& fileName)
    {
        return zd::test::LogFileText(QDir(folder).filePath(fileName));
    }

    QString PluText(int plu, const char* column)
    {
        return Scalar(QStringLiteral("SELECT %1 FROM PLU WHERE PLU_No = ?").arg(QString::fromLatin1(column)), {plu})
            .toString();
    }

    zd::test::TempRoot root;
    zd::db::Database db;
};

} // namespace morphtest
