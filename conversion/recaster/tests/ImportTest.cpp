// The hand-started imports: the arguments handed to ConvertTXTfile, the
// file asked for when none is stored, and one full import of a delimited
// host file through the real conversion library, set up through the tool.
#include "conversion/library/ZoltPLUConvert.h"
#include "conversion/recaster/DataFileNames.h"
#include "conversion/recaster/LayoutEditor.h"
#include "conversion/recaster/tests/RecasterFixture.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace {

using namespace recastertest;
using zd::recaster::ConvertCall;
using zd::recaster::DataFileNames;
using zd::recaster::ImportKind;
using zd::recaster::ItemInput;
using zd::recaster::LayoutEditor;
using zd::recaster::OptionsInput;

class Imports : public RecasterTest {
protected:
    void SetUp() override
    {
        RecasterTest::SetUp();
        LoadEditor();
        options.delimiterId = 1;
    }

    LayoutEditor::ImportOutcome Run(ImportKind kind, const std::function<QString()>& choose = {})
    {
        bool itemSaved = false;
        return editor->import(kind, options, ItemInput{}, choose, recorded.factory(), &itemSaved);
    }

    // Number, commodity, price and main group in fields 1 to 4, saved
    // through the editor as the user gives them.
    void GiveFieldNumbers()
    {
        bool itemSaved = false;
        const struct {
            const char* item;
            const char* field;
        } fields[] = {{"PLU_No", "1"}, {"PLU_Commodity", "2"}, {"PLU_UPrice", "3"}, {"PLU_MG", "4"}};
        for (const auto& f : fields) {
            ASSERT_TRUE(editor->EditItemSet(ItemId(f.item))) << f.item;
            ASSERT_EQ(editor->save(options, FieldsOf(editor->current(), QString::fromLatin1(f.field)), &itemSaved),
                      LayoutEditor::Outcome::Done);
        }
    }

    OptionsInput options;
    RecordedCalls recorded;
};

TEST_F(Imports, FullAndUpdateHandTheirStoredFileToTheLibrary)
{
    QString error;
    ASSERT_TRUE(DataFileNames::save(ConvertIni(), QStringLiteral("  /data/all.txt "), QStringLiteral("/data/ch.dat"),
                                    &error));
    int asked = 0;
    const auto choose = [&asked] {
        ++asked;
        return QStringLiteral("/chosen.txt");
    };
    EXPECT_EQ(Run(ImportKind::FullData, choose), LayoutEditor::ImportOutcome::Imported);
    EXPECT_EQ(Run(ImportKind::UpdateData, choose), LayoutEditor::ImportOutcome::Imported);
    ConvertCall full;
    full.I_SourceFileName = QStringLiteral("/data/all.txt");
    full.LinkMG = 997;
    full.ShowStatForm = true;
    full.bolDeleteScrFile = false;
    full.bolFullDataFile = true;
    ConvertCall update = full;
    update.I_SourceFileName = QStringLiteral("/data/ch.dat");
    update.bolFullDataFile = false;
    ASSERT_EQ(recorded.calls.size(), 2u);
    EXPECT_TRUE(recorded.calls[0] == full);
    EXPECT_TRUE(recorded.calls[1] == update);
    EXPECT_EQ(asked, 0);
    // One converter per import.
    EXPECT_EQ(recorded.made, 2);
    // Each import saved the options first.
    EXPECT_EQ(Key("Global", "DivisionFlag"), QStringLiteral("44"));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
}

TEST_F(Imports, WithoutAStoredNameTheUserChoosesAFile)
{
    struct Case {
        const char* what;
        const char* stored;
        const char* chosen;     // what the open-file dialog gives; "" is a cancel
        const char* imported;   // nullptr: nothing imported
    };
    const Case cases[] = {
        {"no name stored: the chosen file", nullptr, "/in/plu.csv", "/in/plu.csv"},
        {"a name of blanks counts as none", "   ", "/in/b.txt", "/in/b.txt"},
        {"a cancelled dialog imports nothing", nullptr, "", nullptr},
        {"a chosen name of blanks imports nothing", nullptr, "  ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.calls.clear();
        zd::ini::deleteKey(ConvertIni(), QStringLiteral("ConvertCunstomData"), QStringLiteral("UpdateDataFileName"));
        if (c.stored) {
            ASSERT_TRUE(zd::ini::writeString(ConvertIni(), QStringLiteral("ConvertCunstomData"),
                                             QStringLiteral("UpdateDataFileName"), QString::fromLatin1(c.stored)));
        }
        int asked = 0;
        const auto outcome = Run(ImportKind::UpdateData, [&] {
            ++asked;
            return QString::fromLatin1(c.chosen);
        });
        EXPECT_EQ(asked, 1);
        if (!c.imported) {
            EXPECT_EQ(outcome, LayoutEditor::ImportOutcome::NoFile);
            EXPECT_TRUE(recorded.calls.empty());
            continue;
        }
        EXPECT_EQ(outcome, LayoutEditor::ImportOutcome::Imported);
        ASSERT_EQ(recorded.calls.size(), 1u);
        EXPECT_EQ(recorded.calls[0].I_SourceFileName, QString::fromLatin1(c.imported));
        EXPECT_FALSE(recorded.calls[0].bolFullDataFile);
    }
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
}

TEST_F(Imports, AFailedImportAndAnUnusableLibraryAreReported)
{
    QString error;
    ASSERT_TRUE(DataFileNames::save(ConvertIni(), QStringLiteral("/data/all.txt"), QString(), &error));
    recorded.result = false;
    EXPECT_EQ(Run(ImportKind::FullData), LayoutEditor::ImportOutcome::Failed);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().first().contains(QStringLiteral("/data/all.txt"))) << Shown().first().toStdString();

    zd::MessageBoxes::clearHistory();
    bool itemSaved = false;
    const auto outcome = editor->import(
        ImportKind::FullData, options, ItemInput{}, [] { return QStringLiteral("/x.txt"); },
        [] { return std::unique_ptr<zd::recaster::HostFileConverter>(); }, &itemSaved);
    EXPECT_EQ(outcome, LayoutEditor::ImportOutcome::Failed);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown().first().contains(QStringLiteral("conversion library"))) << Shown().first().toStdString();
}

// A host file that is not there is one box titled with the program: the
// file and the system's reason first, then what that means for the PLUs.
TEST_F(Imports, AMissingHostFileIsOneBoxWithTheFileAndTheReason)
{
    const QString file = root.file(QStringLiteral("CSV/gone.txt"));
    QString error;
    ASSERT_TRUE(DataFileNames::save(ConvertIni(), file, QString(), &error));
    bool itemSaved = false;
    const auto outcome = editor->import(ImportKind::FullData, options, ItemInput{}, {},
                                        zd::recaster::libraryConverter(), &itemSaved);
    EXPECT_EQ(outcome, LayoutEditor::ImportOutcome::Failed);
    const auto shown = zd::MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1) << Shown().join(u'\n').toStdString();
    EXPECT_EQ(shown[0].title, QStringLiteral("Recaster"));
    EXPECT_EQ(shown[0].text, QStringLiteral("The host file %1 cannot be read: No such file or directory\n"
                                            "Nothing was imported; the PLUs are as they were.")
                                 .arg(file));
}

TEST_F(Imports, ASaveThatIsRefusedStartsNoImport)
{
    ASSERT_TRUE(editor->EditItemSet(ItemId("PLU_No")));
    ItemInput in;
    in.DivisionFlag = QStringLiteral("one");
    in.FixedPosValue = in.FixedPosLen = QStringLiteral("0");
    bool itemSaved = false;
    int asked = 0;
    const auto outcome = editor->import(
        ImportKind::FullData, options, in, [&] { return ++asked, QStringLiteral("/x.txt"); }, recorded.factory(),
        &itemSaved);
    EXPECT_EQ(outcome, LayoutEditor::ImportOutcome::NotSaved);
    EXPECT_EQ(recorded.made, 0);
    EXPECT_EQ(asked, 0);
}

// The whole way a shop takes: set the file type and the delimiter, give the
// items their field numbers, store the file's name, import it.
TEST_F(Imports, AFullImportThroughTheLibraryWritesPlusAndTheirScaleRecords)
{
    zd::Clock::setFixed(QDateTime(QDate(2024, 6, 3), QTime(9, 15, 0)));
    // The shop's store, whose label and barcode the new main groups follow.
    Exec(QStringLiteral("INSERT INTO STORE (ST_No, ST_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, LabFormat) "
                        "VALUES (1, 'Shop', 2, 1, 0, 0, 'EAN', 3)"));
    const QString file = root.file(QStringLiteral("CSV/host.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zd::codepage::toAnsi(QStringLiteral("No;Name;Price;Group\r\n"
                                                    "301;Plums;1,99;14\r\n"
                                                    "302;Cherries;5,49;14\r\n"
                                                    "303;Figs;3,25;0\r\n")));
    }
    QString error;
    ASSERT_TRUE(DataFileNames::save(ConvertIni(), file, QString(), &error));

    options.values.fixedWidth = false;
    options.delimiterId = 3;                 // semicolon
    options.values.StartLineNo = 1;          // the heading line
    options.values.PriceDemical = true;      // prices carry their decimals
    options.values.MaxCommodityLegth = 20;
    bool itemSaved = false;
    GiveFieldNumbers();

    // The fields of the last item opened, as the window hands them on.
    const auto outcome = editor->import(ImportKind::FullData, options,
                                        FieldsOf(editor->current(), QString::number(editor->current().DivisionFlag)),
                                        {}, zd::recaster::libraryConverter(), &itemSaved);
    zd::Clock::reset();
    ASSERT_EQ(outcome, LayoutEditor::ImportOutcome::Imported) << Shown().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PLU")).toInt(), 3);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PLU_Commodity FROM PLU WHERE PLU_No = 302")).toString(),
              QStringLiteral("Cherries"));
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT PLU_UPrice FROM PLU WHERE PLU_No = 301")).toDouble(), 1.99);
    // Main group 0 takes the library's default, 997.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PLU_MG FROM PLU WHERE PLU_No = 303")).toInt(), 997);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PLU_UPDate FROM PLU WHERE PLU_No = 301")).toString(),
              QStringLiteral("2024-06-03"));
    // Every PLU has its scale record.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE KVZBinData IS NULL OR KVZBinData = ''")).toInt(), 0);
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT KVZBinData FROM PLU WHERE PLU_No = 303")).toString().startsWith(
        QStringLiteral("00000303")));
    EXPECT_EQ(zd::morph::ZoltPLUConvert::LastImport().inserted, 3);
    // The source file stays.
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
}

// A shop whose code page is windows-1251 keeps the name of its host file,
// and the file itself, in it: the tool reads both so from its start, in a
// process that has chosen no code page before, and the real library
// imports the file's names as the host wrote them.
TEST_F(Imports, TheToolReadsNamesAndFilesInTheShopsCodePageFromItsStart)
{
    // The other tests' roots and this process read windows-1252.
    struct Restore {
        ~Restore() { zd::codepage::setAnsiCodePage(QStringLiteral("windows-1252")); }
    } restore;
    Exec(QStringLiteral("INSERT INTO STORE (ST_No, ST_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, LabFormat) "
                        "VALUES (1, 'Shop', 2, 1, 0, 0, 'EAN', 3)"));
    ASSERT_TRUE(zd::ini::writeString(root.mainIni(), QStringLiteral("Setting"), QStringLiteral("AnsiCodePage"),
                                     QStringLiteral("windows-1251")));
    const QString folder = root.file(QStringLiteral("CSV/\u0422\u043E\u0432\u0430\u0440\u044B")); // Товары
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/plu.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("501;\xCC\xEE\xEB\xEE\xEA\xEE;1,99;14\r\n"); // Молоко
    }
    // The host wrote the name in its code page.
    ASSERT_TRUE(zd::codepage::setAnsiCodePage(QStringLiteral("windows-1251")));
    QString error;
    ASSERT_TRUE(DataFileNames::save(ConvertIni(), file, QString(), &error)) << error.toStdString();
    ASSERT_TRUE(zd::codepage::setAnsiCodePage(QStringLiteral("windows-1252")));

    // The tool starts.
    editor.reset();
    session = std::make_unique<zd::recaster::RecasterSession>();
    LoadEditor();
    options.values.fixedWidth = false;
    options.delimiterId = 3; // semicolon
    options.values.PriceDemical = true;
    options.values.MaxCommodityLegth = 20;
    GiveFieldNumbers();
    zd::MessageBoxes::clearHistory();
    bool itemSaved = false;
    const auto outcome = editor->import(ImportKind::FullData, options,
                                        FieldsOf(editor->current(), QString::number(editor->current().DivisionFlag)),
                                        {}, zd::recaster::libraryConverter(), &itemSaved);
    ASSERT_EQ(outcome, LayoutEditor::ImportOutcome::Imported) << Shown().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PLU_Commodity FROM PLU WHERE PLU_No = 501")).toString(),
              QStringLiteral("\u041C\u043E\u043B\u043E\u043A\u043E"));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join(u'\n').toStdString();
}

// An update file of which one line cannot be taken: the good line is
// imported, and the one box says how many lines were left out and how many
// were imported, never that nothing was.
TEST_F(Imports, ABoxOfLinesLeftOutSaysWhatWasImported)
{
    Exec(QStringLiteral("INSERT INTO STORE (ST_No, ST_Name, Flag1, Flag2, BarFlag, BarFormat, Bar_Type, LabFormat) "
                        "VALUES (1, 'Shop', 2, 1, 0, 0, 'EAN', 3)"));
    const QString file = root.file(QStringLiteral("CSV/update.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The second price is far wider than a scale's price field.
        f.write("401;Plums;1,99;14\r\n402;Gold;99999999999;14\r\n");
    }
    QString error;
    ASSERT_TRUE(DataFileNames::save(ConvertIni(), QString(), file, &error));
    options.values.fixedWidth = false;
    options.delimiterId = 3; // semicolon
    options.values.PriceDemical = true;
    bool itemSaved = false;
    GiveFieldNumbers();
    zd::MessageBoxes::clearHistory();
    const auto outcome = editor->import(ImportKind::UpdateData, options,
                                        FieldsOf(editor->current(), QString::number(editor->current().DivisionFlag)),
                                        {}, zd::recaster::libraryConverter(), &itemSaved);
    ASSERT_EQ(outcome, LayoutEditor::ImportOutcome::Imported) << Shown().join(u'\n').toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT group_concat(PLU_No) FROM PLU")).toString(), QStringLiteral("401"));
    ASSERT_EQ(Shown().size(), 1) << Shown().join(u'\n').toStdString();
    const QString box = Shown().first();
    EXPECT_TRUE(box.contains(QStringLiteral("1 line(s) of %1 were not imported (the first: line 2 of").arg(file)))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("1 line(s) were imported."))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("Nothing was imported"))) << box.toStdString();
}

} // namespace
