// The delivered descriptor files: each reads without an error, names only
// columns its tables have, and lays its record out by the rules the record
// builders, the decoders and the driver rely on.
#include "common/Schema.h"
#include "exchange/records/DescriptorReader.h"
#include "exchange/records/FieldCodec.h"

#include <QDir>

#include <gtest/gtest.h>

using zd::records::DescriptorReader;
using zd::records::FieldCodec;
using zd::records::FieldKind;
using zd::records::KVZDesc;
using zd::records::KVZDescIndex;
using zd::records::KVZDescTable;
using zd::records::KVZStatusTable;

namespace {

QString descFile(const char* name)
{
    return QDir(QStringLiteral(ZD_SOURCE_DIR "/exchange/desc")).filePath(QString::fromLatin1(name));
}

KVZStatusTable deliveredStatus()
{
    KVZStatusTable items;
    const auto error = DescriptorReader::ReadKVZStatFile(descFile("PLU_STATUS.dsc"), items);
    EXPECT_FALSE(error.has_value()) << error->description.toStdString();
    return items;
}

KVZDescTable deliveredPlu()
{
    const KVZStatusTable status = deliveredStatus();
    KVZDescTable table;
    KVZDescIndex index;
    const auto error = DescriptorReader::ReadKVZPLUDescFile(descFile("PLU.dsc"), status, table, index);
    EXPECT_FALSE(error.has_value()) << error->description.toStdString();
    return table;
}

// The bytes of the rows that every record carries.
int fixedWidth(const KVZDescTable& table)
{
    int bytes = 0;
    for (const KVZDesc& row : table) {
        if (row.Placement == 0 && row.FieldLen > 0)
            bytes += row.FieldLen;
    }
    return bytes;
}

struct FixedFile {
    const char* file;
    const char* table;     // written from, read back into
    const char* readTable; // nullptr: the same
};

const FixedFile kFixedFiles[] = {
    {"DEPT.dsc", "DEPT", "RC_DEPT"},
    {"MG.dsc", "MG", "RC_MG"},
    {"PADMAP.dsc", "PADMAP", nullptr},
    {"CODEWEAVE.dsc", "CODEWEAVE", nullptr},
    {"TICKERPAD.dsc", "TICKERPAD", nullptr},
    {"SCROLLSEQUENCE.dsc", "SCROLLSEQUENCE", nullptr},
    {"PASSWORD.dsc", "PASSWORD", nullptr},
    {"PRODUCTION_PLACE.dsc", "PRODUCTION_PLACE", nullptr},
    {"INGREDIENT.dsc", "INGREDIENT", nullptr},
    {"SPECIALMESSAGE.dsc", "SPECIALMESSAGE", nullptr},
    {"CLERK.dsc", "CLERK", nullptr},
    {"TRACEABILITY.dsc", "TRACEABILITY", nullptr},
    {"DEPT_TOTAL.dsc", "DEPT_TOTAL", nullptr},
    {"MG_TOTAL.dsc", "MG_TOTAL", nullptr},
    {"PLU_TOTAL.dsc", "PLU_TOTAL", nullptr},
    {"CLERK_LOG.dsc", "CLERK_LOG", nullptr},
    {"CLERK_TOTAL.dsc", "CLERK_TOTAL", nullptr},
    {"RTRECEIPT_DETAIL.dsc", "RTRECEIPT_DETAIL", nullptr},
    {"RTRECEIPT_TOTAL.dsc", "RTRECEIPT_TOTAL", nullptr},
    {"PLU_Tran.dsc", "PLU_TOTAL_TRANSACTION", nullptr},
    {"SCALE_DATA.dsc", "SCALE_DATA", nullptr},
    // The forms of the reads' model check.
    {"RZ210_DEPT_TOTAL.dsc", "DEPT_TOTAL", nullptr},
    {"RZ210_MG_TOTAL.dsc", "MG_TOTAL", nullptr},
    {"RZ210_PLU_TOTAL.dsc", "PLU_TOTAL", nullptr},
    {"RZ210_CLERK_TOTAL.dsc", "CLERK_TOTAL", nullptr},
    {"RZ210_RTRECEIPT_DETAIL.dsc", "RTRECEIPT_DETAIL", nullptr},
    {"RZ210_RTRECEIPT_TOTAL.dsc", "RTRECEIPT_TOTAL", nullptr},
    {"RZ210_PLU_Tran.dsc", "PLU_TOTAL_TRANSACTION", nullptr},
};

class FixedDescriptorFiles : public ::testing::TestWithParam<FixedFile> {};

TEST_P(FixedDescriptorFiles, NameTheirColumnsAndCarryTheLengthAfterFourBytes)
{
    const FixedFile& f = GetParam();
    KVZDescTable table;
    const auto error = DescriptorReader::ReadKVZFixedDescFile(descFile(f.file), table);
    ASSERT_FALSE(error.has_value()) << error->description.toStdString();
    ASSERT_GE(table.size(), 2u);
    // The record number, then the length field that the upload inserts and
    // that a decoder must read past.
    EXPECT_EQ(table[0].FieldLen, 4);
    EXPECT_EQ(table[1].FieldLen, 2);
    EXPECT_TRUE(table[1].DBColumn.isEmpty());
    for (const KVZDesc& row : table) {
        EXPECT_NE(FieldCodec::kindOf(row.FieldType), FieldKind::Unknown) << row.FieldName.toStdString();
        if (row.DBColumn.isEmpty())
            continue;
        for (const char* t : {f.table, f.readTable}) {
            if (!t)
                continue;
            EXPECT_FALSE(zd::schema::checkedColumn(QString::fromLatin1(t), row.DBColumn).isEmpty())
                << t << " lacks " << row.DBColumn.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Delivered, FixedDescriptorFiles, ::testing::ValuesIn(kFixedFiles),
                         [](const ::testing::TestParamInfo<FixedFile>& info) {
                             std::string name(info.param.file);
                             return name.substr(0, name.find('.'));
                         });

TEST(DeliveredDescriptors, DiscountBlockIsThirtyBytes)
{
    KVZDescTable table;
    ASSERT_FALSE(DescriptorReader::ReadKVZFixedDescFile(descFile("DISCOUNT.dsc"), table).has_value());
    EXPECT_EQ(fixedWidth(table), 30);
    for (const KVZDesc& row : table) {
        EXPECT_FALSE(zd::schema::checkedColumn(QStringLiteral("DISCOUNT"), row.DBColumn).isEmpty())
            << row.DBColumn.toStdString();
    }
}

TEST(DeliveredDescriptors, StatusItemsCoverFourteenBytesAndNameBooleanColumns)
{
    const KVZStatusTable items = deliveredStatus();
    EXPECT_EQ(items.size(), 112u);
    int fromColumns = 0;
    for (const auto& item : items) {
        if (item.ItemKind != 1)
            continue;
        for (const char* t : {"PLU", "RC_PLU"}) {
            const zd::schema::Table* table = zd::schema::findTable(QString::fromLatin1(t));
            ASSERT_NE(table, nullptr);
            // A status item the table lacks is sent set; the record builder
            // reports it.
            if (const zd::schema::Column* column = table->column(item.ItemName)) {
                EXPECT_EQ(column->kind, zd::schema::ColumnKind::Bool) << item.ItemName.toStdString();
                ++fromColumns;
            }
        }
    }
    EXPECT_GE(fromColumns, 2 * 14);
}

TEST(DeliveredDescriptors, PluRecordLayout)
{
    const KVZDescTable plu = deliveredPlu();
    ASSERT_GE(plu.size(), 4u);
    // PLU number, the length the builder inserts, then status bytes 0, 1 and
    // 3, 4, 5 at record bytes 6 to 10.
    EXPECT_EQ(plu[0].FieldName, QStringLiteral("PLU_NO"));
    EXPECT_EQ(plu[0].FieldLen, 4);
    EXPECT_EQ(plu[1].FieldLen, 2);
    EXPECT_TRUE(plu[1].DBColumn.isEmpty());
    EXPECT_EQ(plu[2].FieldName.toUpper(), QStringLiteral("PLU_STATUS"));
    EXPECT_EQ(plu[2].FieldLen, 2);
    EXPECT_EQ(plu[3].FieldName.toUpper(), QStringLiteral("PLU_STATUS2"));
    EXPECT_EQ(plu[3].FieldLen, 3);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plu[i].Placement, 0);
    }

    const QStringList special = {QStringLiteral("PLU_STATUS"), QStringLiteral("PLU_STATUS2"),
                                 QStringLiteral("PLU_STATUSB"), QStringLiteral("PLU_STATUS2B"),
                                 QStringLiteral("PLU_EANFLAGS")};
    int eanFlags = -1;
    int eanData = -1;
    int itemCode = -1;
    for (size_t i = 0; i < plu.size(); ++i) {
        const KVZDesc& row = plu[i];
        const QString name = row.FieldName.toUpper();
        EXPECT_NE(FieldCodec::kindOf(row.FieldType), FieldKind::Unknown) << name.toStdString();
        if (row.Placement != 0) {
            EXPECT_EQ(row.StatusKind, QStringLiteral("1")) << name.toStdString() << " is never present";
        }
        if (!row.DBColumn.isEmpty() && !special.contains(name)) {
            for (const char* t : {"PLU", "RC_PLU"}) {
                EXPECT_FALSE(zd::schema::checkedColumn(QString::fromLatin1(t), row.DBColumn).isEmpty())
                    << t << " lacks " << row.DBColumn.toStdString();
            }
        }
        if (row.Placement != 0 && FieldCodec::kindOf(row.FieldType) == FieldKind::AsciiTxt) {
            ASSERT_GT(i, 0u);
            EXPECT_FALSE(plu[i - 1].DBColumn.isEmpty()) << name.toStdString() << " has no font column";
            EXPECT_EQ(plu[i - 1].FieldLen, 0) << "the font row of " << name.toStdString() << " takes bytes";
        }
        if (name == u"PLU_DISOUNT") {
            EXPECT_EQ(row.FieldLen, 30);
            EXPECT_NE(row.Placement, 0);
        }
        if (name == u"PLU_EANFLAGS")
            eanFlags = static_cast<int>(i);
        if (name == u"PLU_EANDATA")
            eanData = static_cast<int>(i);
        if (name == u"PLU_ITEMCODE")
            itemCode = static_cast<int>(i);
    }
    // The barcode data takes 7 bytes, the flags byte included, and the flags
    // row stands right before it under the same status item, so that a
    // record without barcode lacks both.
    ASSERT_GE(eanFlags, 0);
    ASSERT_EQ(eanData, eanFlags + 1);
    EXPECT_EQ(plu[eanFlags].FieldLen + plu[eanData].FieldLen, 7);
    EXPECT_EQ(plu[eanFlags].StatusName, plu[eanData].StatusName);
    EXPECT_EQ(plu[eanFlags].Placement != 0, plu[eanData].Placement != 0);
    EXPECT_GT(itemCode, eanData);
}

// The report descriptors of the CSV reads: the record number, the length
// field that no row shows, and for the reports that can also be read into
// tables, the very layout of the table read's descriptor for the model, so
// that one record reads alike both ways.
struct ReportFile {
    const char* file;       // under desc/RZ
    const char* tableForm;  // the table read's descriptor, or nullptr
};

const ReportFile kReportFiles[] = {
    {"RZ210_PLU_TOTAL.Dsc", "RZ210_PLU_TOTAL.dsc"},
    {"RZ210_PLU_TRANSACTION.dsc", "RZ210_PLU_Tran.dsc"},
    {"RZ210_RTRECEIPT_DETAIL.dsc", "RZ210_RTRECEIPT_DETAIL.dsc"},
    {"RZ210_RTRECEIPT_TOTAL.dsc", "RZ210_RTRECEIPT_TOTAL.dsc"},
    {"RZ210_STORE_TOTAL.dsc", nullptr},
    {"RZ210_STOCK_OPERATION.dsc", nullptr},
};

TEST(DeliveredDescriptors, ReportDescriptorsLayOutTheRecordsOfTheirTableReads)
{
    for (const ReportFile& f : kReportFiles) {
        SCOPED_TRACE(f.file);
        zd::records::ReportFieldTable fields;
        KVZDescIndex index;
        const auto error = DescriptorReader::ReadRZDescFile(
            descFile("RZ/").append(QString::fromLatin1(f.file)), fields, index);
        ASSERT_FALSE(error.has_value()) << error->description.toStdString();
        ASSERT_GE(fields.size(), 3u);
        EXPECT_EQ(fields[0].ByteLength, 4);
        EXPECT_EQ(fields[0].TypeCode, QStringLiteral("BCD"));
        EXPECT_EQ(fields[0].OutputFlag, 1);
        EXPECT_EQ(fields[1].ByteLength, 2);
        EXPECT_EQ(fields[1].OutputFlag, 0);
        for (const auto& field : fields) {
            EXPECT_NE(FieldCodec::kindOf(field.TypeCode), FieldKind::Unknown) << field.FieldName.toStdString();
            EXPECT_GT(field.ByteLength, 0) << field.FieldName.toStdString();
        }
        if (!f.tableForm)
            continue;
        KVZDescTable table;
        ASSERT_FALSE(DescriptorReader::ReadKVZFixedDescFile(descFile(f.tableForm), table).has_value());
        ASSERT_EQ(table.size(), fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].ByteLength, table[i].FieldLen) << fields[i].FieldName.toStdString();
            EXPECT_EQ(fields[i].TypeCode, table[i].FieldType) << fields[i].FieldName.toStdString();
        }
    }
}

} // namespace

namespace {

// The three CSV descriptors of the RZ7700 model read without an error, name
// only PLU columns, and put the PLU number in the fourth field of every line,
// where the scale finds the record's number.
TEST(DeliveredDescriptors, Rz7700LinesCarryThePluNumberFourth)
{
    using zd::records::RZ7700DescRow;
    using zd::records::RZ7700DescTable;
    struct File {
        const char* name;
        const char* numberField;
    };
    for (const File f : {File{"RZ7700PLU.dsc", "PLUNo"}, File{"RZ7700INGR.dsc", "Ingredients_file_number"},
                         File{"RZ7700SPM.dsc", "SpecialMessage_file_number"}}) {
        RZ7700DescTable table;
        const auto error = DescriptorReader::ReadRz7700PLUDescFile(descFile(f.name), table);
        ASSERT_FALSE(error.has_value()) << f.name << ": " << error->description.toStdString();
        ASSERT_FALSE(table.empty()) << f.name;
        // Fields before the number: rows that add one field each (not the
        // commodity fonts, not the flag rows the text builders skip).
        int before = 0;
        bool found = false;
        for (const RZ7700DescRow& row : table) {
            if (!row.DBField.isEmpty())
                EXPECT_FALSE(zd::schema::checkedColumn(QStringLiteral("PLU"), row.DBField).isEmpty())
                    << f.name << " names " << row.DBField.toStdString();
            if (row.FieldName == QLatin1String(f.numberField)) {
                found = true;
                break;
            }
            if (!row.FieldName.startsWith(QStringLiteral("Flag_for_")))
                ++before;
        }
        EXPECT_TRUE(found) << f.name;
        EXPECT_EQ(before, 3) << f.name;
    }
}

} // namespace
