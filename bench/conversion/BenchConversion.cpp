// How long the background task waits for the import of a shop's host PLU
// file: a delimited file of 100,000 lines with 12 columns, one of them
// mapped by a conversion script, into an empty database, with the missing
// departments and main groups made and every scale record built.
//
//   bench_conversion [lines] [runs] [--no-script]
//
// Each run starts from the same empty database. Prints min, median and max.
#include "common/MessageBoxes.h"
#include "common/RootMaker.h"
#include "conversion/library/ZoltPLUConvert.h"
#include "platform/db.h"
#include "platform/inifile.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kGoalSeconds = 10.0;

struct Column {
    const char* item;
    const char* kind;
    const char* type;
    const char* def;
};

// The twelve columns of the file, in file order.
const Column kColumns[] = {
    {"PLU_No", "FIXED", "NUM", ""},
    {"PLU_Commodity", "FIXED", "TXT", ""},
    {"PLU_UPrice", "PRICE", "NUM", "0"},
    {"PLU_MG", "FIXED", "NUM", "0"},
    {"PLU_ItemCode", "UNFIXED", "TXT", ""},
    {"Stat1_Unit", "STATUS", "NUM", "KG;G"},
    {"PLU_Tare", "UNFIXED", "NUM", "0"},
    {"PLU_SBDate", "UNFIXED", "NUM", "0"},
    {"PLU_UBDate", "UNFIXED", "NUM", "0"},
    {"PLU_LBFormat1", "UNFIXED", "NUM", "-1"},
    {"PLU_BarFormat", "UNFIXED", "NUM", "-1"},
    {"PLU_Ingredient", "UNFIXED", "TXT", ""},
};

// The scripted column: the host writes prices with a decimal comma and a
// currency sign; the script makes a plain number of them.
const char* kPriceScript = R"(' Host prices such as "EUR 12,49" become 12.49
Function Convert(text, def)
    Dim t
    t = Trim(Replace(text, "EUR", ""))
    t = Replace(t, ",", ".")
    If t = "" Then
        Convert = def
    ElseIf IsNumeric(t) Then
        Convert = CStr(Round(CDbl(t), 2))
    Else
        Convert = def
    End If
End Function
)";

bool prepareRoot(const QString& root, bool script)
{
    zd::db::Database db;
    if (!db.open(zd::paths::join(root, QStringLiteral("Database/ZOLTDESK.mdb"))))
        return false;
    bool ok = db.exec(QStringLiteral("INSERT INTO STORE (ST_No,ST_Name,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat) "
                                     "VALUES (1,'Shop',2,1,0,0,'EAN',3)")) &&
              db.exec(QStringLiteral("DELETE FROM CONVERT_FILE_FORMAT"));
    int id = 0;
    for (const Column& c : kColumns) {
        ++id;
        const bool ingredient = QByteArray(c.item) == "PLU_Ingredient";
        if (ingredient) {
            ok = ok && db.exec(QStringLiteral("INSERT INTO CONVERT_FILE_FORMAT (ID,ItemName,Used,ItemInDBName,FileNo,"
                                              "FieldInDBtable,DataTypeInFile,DivisionFlag,FieldsType,DefValue) "
                                              "VALUES (?,?,1,'PLU_IngreFonts',37,1,'TXT',0,'UNFIXED','1')"),
                               {100, QStringLiteral("Ingredient fonts")});
        }
        ok = ok && db.exec(QStringLiteral("INSERT INTO CONVERT_FILE_FORMAT (ID,ItemName,Used,ItemInDBName,FileNo,"
                                          "FieldInDBtable,DataTypeInFile,DivisionFlag,FieldsType,DefValue) "
                                          "VALUES (?,?,1,?,37,1,?,?,?,?)"),
                           {ingredient ? 101 : id, QString::fromLatin1(c.item), QString::fromLatin1(c.item),
                            QString::fromLatin1(c.type), id, QString::fromLatin1(c.kind), QString::fromLatin1(c.def)});
    }
    db.close();
    const QString ini = zd::paths::join(root, QStringLiteral("ConvertFMT.ini"));
    ok = ok && zd::ini::writeString(ini, QStringLiteral("Global"), QStringLiteral("TXTFileType"), QStringLiteral("1")) &&
         zd::ini::writeString(ini, QStringLiteral("Global"), QStringLiteral("DivisionFlag"), QStringLiteral("59")) &&
         zd::ini::writeString(ini, QStringLiteral("Global"), QStringLiteral("StartLineNo"), QStringLiteral("1")) &&
         zd::ini::writeString(ini, QStringLiteral("Global"), QStringLiteral("RebuildDept"), QStringLiteral("1")) &&
         zd::ini::writeString(ini, QStringLiteral("PLUFILE_25H"), QStringLiteral("PriceDemical"), QStringLiteral("TRUE"));
    if (script) {
        QFile f(zd::paths::join(root, QStringLiteral("bin/Script/PLU_UPrice.vbs")));
        ok = ok && f.open(QIODevice::WriteOnly) && f.write(kPriceScript) > 0;
    }
    return ok;
}

bool writeHostFile(const QString& path, int lines, bool script)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "No;Name;Price;Group;Code;Unit;Tare;SellBy;UseBy;Label;Barcode;Ingredients\r\n";
    for (int n = 1; n <= lines; ++n) {
        // Without the script the file carries plain prices.
        text += QString::fromLatin1(script ? "%1;Article %1 fresh;EUR %2,%3;%4;%5;%6;0.0%7;3;5;;;Milk, salt, cultures\r\n"
                                      : "%1;Article %1 fresh;%2.%3;%4;%5;%6;0.0%7;3;5;;;Milk, salt, cultures\r\n")
                    .arg(n)
                    .arg(1 + n % 50)
                    .arg(n % 100, 2, 10, QLatin1Char('0'))
                    .arg(10 + n % 90)
                    .arg(n % 100000, 5, 10, QLatin1Char('0'))
                    .arg(n % 3 ? QStringLiteral("KG") : QStringLiteral("PCS"))
                    .arg(n % 10)
                    .toLatin1();
        if (text.size() > (1 << 20)) {
            f.write(text);
            text.clear();
        }
    }
    return f.write(text) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool script = !args.contains(QStringLiteral("--no-script"));
    QStringList numbers = args.mid(1);
    numbers.removeAll(QStringLiteral("--no-script"));
    const int lines = numbers.size() > 0 ? numbers[0].toInt() : 100000;
    const int runs = numbers.size() > 1 ? numbers[1].toInt() : 3;
    zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly);

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    zd::RootMaker maker(root, QStringLiteral(ZD_BIN_DIR "/share"));
    if (!maker.make() || !prepareRoot(root, script)) {
        std::fprintf(stderr, "cannot make the root: %s\n", qPrintable(maker.errorString()));
        return 1;
    }
    zd::paths::setRootDir(root);
    const QString emptyDb = dir.filePath(QStringLiteral("empty.mdb"));
    const QString mainDb = zd::paths::join(root, QStringLiteral("Database/ZOLTDESK.mdb"));
    const QString hostFile = zd::paths::join(root, QStringLiteral("CSV/PLU.txt"));
    if (!QFile::copy(mainDb, emptyDb) || !writeHostFile(hostFile, lines, script)) {
        std::fprintf(stderr, "cannot write the host file\n");
        return 1;
    }

    std::printf("import of %d lines, 12 columns, %s, into an empty database, records built\n", lines,
                script ? "the price column through a conversion script" : "no script");
    std::vector<double> seconds;
    for (int run = 1; run <= runs; ++run) {
        QFile::remove(mainDb);
        QFile::copy(emptyDb, mainDb);
        zd::ini::writeString(zd::paths::join(root, QStringLiteral("ConvertFMT.ini")), QStringLiteral("Global"),
                             QStringLiteral("FileLineFlag"), QStringLiteral("0"));
        zd::morph::ZoltPLUConvert convert;
        QElapsedTimer timer;
        timer.start();
        const bool ok = convert.ConvertTXTfile(hostFile, 997, false, false, true);
        const double s = timer.nsecsElapsed() / 1e9;
        const auto summary = zd::morph::ZoltPLUConvert::LastImport();
        zd::db::Database db;
        db.open(mainDb);
        const int built = db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE KVZBinData <> ''")).toInt();
        std::printf("run %d: %s, %d PLUs written (%d left out), %d records built, %d script failures: %.2f s\n", run,
                    ok ? "ok" : "FAILED", summary.inserted + summary.updated, summary.refused + summary.notWritten,
                    built, summary.scriptFailures, s);
        seconds.push_back(s);
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("min %.2f s, median %.2f s, max %.2f s (goal: under %.0f s) %s\n", seconds.front(), median,
                seconds.back(), kGoalSeconds, median < kGoalSeconds ? "met" : "NOT MET");
    return 0;
}
