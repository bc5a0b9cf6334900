// How long the background task waits for the import of a shop's host PLU
// file: a delimited file of 100,000 lines with 12 columns, one of them
// mapped by a conversion script, with the missing departments and main
// groups made and every scale record built: once into an empty database,
// and as the daily update (every price changed) into the full database the
// first import left.
//
// Beside each, in the same run, the plain-SQLite reference: the same rows
// written as the import left them, one INSERT (or UPDATE) per row, then one
// UPDATE per row of its record and lines, in one transaction. Goal: each
// import at most twice the reference's time (median of the runs). Exits 1
// when a goal is missed or an import did not write and build every row.
//
//   bench_conversion [lines] [runs] [--no-script]   (default 100000, 5)
//
// Each run starts from the same database file.
#include "bench/support/Figures.h"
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

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Upper bound for the median of import time divided by reference time. The check uses <=, so a
// median of exactly 2.0 still meets the goal.
constexpr double kGoalRatio = 2.0;

// One row of the field map: item is written as both ItemName and ItemInDBName, kind as FieldsType,
// type as DataTypeInFile and def as DefValue. The position in kColumns gives the column number, so
// the order must match the header and lines of writeHostFile.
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

// Sets up what an import needs in a root that RootMaker has already made: a store row, the field
// map, the INI settings and, if asked for, the price script. Results are chained through ok, so
// after the first failure the later inserts and writes are skipped and the function returns false.
bool prepareRoot(const QString& root, bool script)
{
    zd::db::Database db;
    if (!db.open(zd::paths::join(root, QStringLiteral("Database/ZOLTDESK.mdb"))))
        return false;
    // The old field map is deleted so that the import sees just the rows inserted below.
    bool ok = db.exec(QStringLiteral("INSERT INTO STORE (ST_No,ST_Name,Flag1,Flag2,BarFlag,BarFormat,Bar_Type,LabFormat) "
                                     "VALUES (1,'Shop',2,1,0,0,'EAN',3)")) &&
              db.exec(QStringLiteral("DELETE FROM CONVERT_FILE_FORMAT"));
    // Counts from 1 and goes into DivisionFlag as the column's place in the host file: PLU_No gets
    // 1, PLU_UPrice 3, PLU_Ingredient 12. It also serves as the row's ID, except for the
    // ingredient.
    int id = 0;
    for (const Column& c : kColumns) {
        ++id;
        const bool ingredient = QByteArray(c.item) == "PLU_Ingredient";
        // The ingredient needs a companion row for its fonts, which has no column of its own in
        // the file: DivisionFlag is 0 and the default value is '1'. It takes ID 100 and the
        // ingredient 101, so the twelve columns make thirteen rows.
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
    // Closed here because main copies the database file next, and this connection should not be
    // open on it by then.
    db.close();
    const QString ini = zd::paths::join(root, QStringLiteral("ConvertFMT.ini"));
    // The separator is given as a character code: 59 is the semicolon that writeHostFile puts
    // between columns. It has to change together with the line templates there.
    ok = ok && zd::ini::writeString(ini, QStringLiteral("Global"), QStringLiteral("TXTFileType"), QStringLiteral("1")) &&
         zd::ini::writeString(ini, QStringLiteral("Global"), QStringLiteral("DivisionFlag"), QStringLiteral("59")) &&
         zd::ini::writeString(ini, QStringLiteral("Global"), QStringLiteral("StartLineNo"), QStringLiteral("1")) &&
         zd::ini::writeString(ini, QStringLiteral("Global"), QStringLiteral("RebuildDept"), QStringLiteral("1")) &&
         zd::ini::writeString(ini, QStringLiteral("PLUFILE_25H"), QStringLiteral("PriceDemical"), QStringLiteral("TRUE"));
    if (script) {
        // The script carries the name of the item it converts, PLU_UPrice. QFile creates the file
        // but not its directory, so bin/Script must already exist in the root.
        QFile f(zd::paths::join(root, QStringLiteral("bin/Script/PLU_UPrice.vbs")));
        ok = ok && f.open(QIODevice::WriteOnly) && f.write(kPriceScript) > 0;
    }
    return ok;
}

// day 0: the first file; day 1: the same PLUs, every price changed.
bool writeHostFile(const QString& path, int lines, bool script, int day)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The header names the twelve columns in the order of kColumns. It is an extra line on top of
    // the counted ones, so the number of PLUs equals lines.
    QByteArray text = "No;Name;Price;Group;Code;Unit;Tare;SellBy;UseBy;Label;Barcode;Ingredients\r\n";
    // With the script, PLU 1 on day 0 becomes "1;Article 1 fresh;EUR
    // 2,01;11;00001;KG;2;3;5;;;Milk, salt, cultures". On day 1 its price is 3,01. The day shifts
    // the whole part within 1 to 50, so each price differs between the two files; PLU 49 drops
    // from 50,49 to 1,49.
    for (int n = 1; n <= lines; ++n) {
        // Without the script the file carries plain prices.
        text += QString::fromLatin1(script ? "%1;Article %1 fresh;EUR %2,%3;%4;%5;%6;%7;3;5;;;Milk, salt, cultures\r\n"
                                      : "%1;Article %1 fresh;%2.%3;%4;%5;%6;%7;3;5;;;Milk, salt, cultures\r\n")
                    .arg(n)
                    .arg(1 + (n + day) % 50)
                    .arg(n % 100, 2, 10, QLatin1Char('0'))
                    .arg(10 + n % 90)
                    .arg(n % 100000, 5, 10, QLatin1Char('0'))
                    .arg(n % 3 ? QStringLiteral("KG") : QStringLiteral("PCS"))
                    .arg(n % 10 * 2)
                    .toLatin1();
        // Text is handed over in pieces of about 1 MiB, so memory use does not grow with the
        // number of lines.
        if (text.size() > (1 << 20)) {
            f.write(text);
            text.clear();
        }
    }
    // Writes what is left after the last full piece. Nothing may be left, and a write of zero
    // bytes returns 0, hence >= 0 and not > 0.
    return f.write(text) >= 0;
}


// The PLU rows as an import left them, each column's value as SQLite holds it.
struct Rows {
    // values[r][c] belongs to columns[c]. PLU_No is among the columns, and referenceSeconds relies
    // on that to find each row's key.
    QStringList columns;
    std::vector<std::vector<QVariant>> values;
};

// Takes a snapshot of the PLU table in memory. It has to run before the database file is replaced,
// since the reference then writes these values into the state from before the import.
Rows readRows(const QString& dbPath)
{
    Rows out;
    zd::db::Database db;
    db.open(dbPath);
    zd::db::Statement rows = db.prepare(QStringLiteral("SELECT * FROM PLU ORDER BY PLU_No"));
    // The names come from the statement itself, so the reference follows whatever columns the
    // table has.
    for (int c = 0; c < rows.columnCount(); ++c)
        out.columns << rows.columnName(c);
    while (rows.step()) {
        std::vector<QVariant> row;
        for (int c = 0; c < rows.columnCount(); ++c)
            row.push_back(rows.column(c));
        out.values.push_back(std::move(row));
    }
    return out;
}

// Binds one value with the SQLite type it was read as: integer, floating point, NULL, or UTF-8
// text for the rest. Indexes start at 1, as SQLite counts parameters. The caller must keep the
// vector alive until the statement has been stepped.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v, std::vector<QByteArray>& keep)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    default:
        if (v.isNull()) {
            sqlite3_bind_null(stmt, index);
        } else {
            // SQLITE_STATIC tells SQLite not to copy the text, so keep owns the bytes. When the
            // vector grows, the QByteArray objects move but their heap data stays where it is, so
            // pointers bound for earlier columns remain valid.
            keep.push_back(v.toString().toUtf8());
            sqlite3_bind_text(stmt, index, keep.back().constData(), static_cast<int>(keep.back().size()),
                              SQLITE_STATIC);
        }
    }
}

// The reference: the rows written as the import left them through SQLite's
// own calls on the database as it was before the import, one INSERT (empty)
// or UPDATE (full) per row of every column but the record and its lines,
// then one UPDATE per row of those, in one transaction. Seconds.
double referenceSeconds(const QString& dbPath, const Rows& rows, bool update)
{
    // These columns are left out of the first write and filled by the second UPDATE. Names are
    // compared without regard to case, unlike PLU_No below.
    static const QStringList kBuilt = {QStringLiteral("KVZBinData"), QStringLiteral("PLU_UPDate"),
                                       QStringLiteral("PLU_UPTime"), QStringLiteral("RZ7700FTPData"),
                                       QStringLiteral("RZ7700Ingred"), QStringLiteral("RZ7700SPM")};
    // Both lists hold indexes into rows.columns, in table order. The SQL text and the binding loop
    // walk the same lists, which keeps each question mark matched to its value.
    std::vector<int> plain;
    std::vector<int> built;
    int number = -1;
    for (int c = 0; c < rows.columns.size(); ++c) {
        if (rows.columns[c] == u"PLU_No")
            number = c;
        else if (kBuilt.contains(rows.columns[c], Qt::CaseInsensitive))
            built.push_back(c);
        else
            plain.push_back(c);
    }
    QStringList names;
    QStringList sets;
    for (int c : plain) {
        names << rows.columns[c];
        sets << rows.columns[c] + QStringLiteral("=?");
    }
    // For two plain columns A and B this gives "UPDATE PLU SET A=?,B=? WHERE PLU_No=?" or "INSERT
    // INTO PLU (A,B,PLU_No) VALUES (?,?,?)". PLU_No is the last parameter in both, so writeAll can
    // bind either statement the same way.
    const QString write = update ? QStringLiteral("UPDATE PLU SET %1 WHERE PLU_No=?").arg(sets.join(u','))
                                 : QStringLiteral("INSERT INTO PLU (%1,PLU_No) VALUES (%2?)")
                                       .arg(names.join(u','), QStringLiteral("?,").repeated(plain.size()));
    QStringList builtSets;
    for (int c : built)
        builtSets << rows.columns[c] + QStringLiteral("=?");
    const QString record = QStringLiteral("UPDATE PLU SET %1 WHERE PLU_No=?").arg(builtSets.join(u','));

    sqlite3* db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    QElapsedTimer timer;
    // Opening the database and setting the journal mode are not timed. Preparing the statements,
    // both passes over the rows and the COMMIT are.
    timer.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* first = nullptr;
    sqlite3_stmt* second = nullptr;
    sqlite3_prepare_v2(db, write.toUtf8().constData(), -1, &first, nullptr);
    sqlite3_prepare_v2(db, record.toUtf8().constData(), -1, &second, nullptr);
    // A statement that could not be prepared is null. Then no row is written and the function
    // returns -1.
    bool ok = first && second;
    // Every row through the statement: the columns, then the PLU number.
    const auto writeAll = [&](sqlite3_stmt* stmt, const std::vector<int>& columns) {
        for (const auto& row : rows.values) {
            // Made anew for each row and alive until after the step, as the bound text points into
            // it.
            std::vector<QByteArray> keep;
            int index = 1;
            for (int c : columns)
                bindValue(stmt, index++, row[static_cast<size_t>(c)], keep);
            bindValue(stmt, index, row[static_cast<size_t>(number)], keep);
            ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
            // A statement must be reset before its parameters can be bound again. The reset leaves
            // the old bindings in place, but the next row replaces each of them before it steps.
            sqlite3_reset(stmt);
        }
    };
    if (ok) {
        // The plain columns go first: in the empty database this pass creates the rows that the
        // second pass then finds by PLU_No.
        writeAll(first, plain);
        writeAll(second, built);
    }
    // SQLite does not close a connection that still has unfinalized statements, so both go before
    // sqlite3_close. Finalizing a null pointer does nothing.
    sqlite3_finalize(first);
    sqlite3_finalize(second);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!ok)
        std::fprintf(stderr, "the reference failed: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    // A negative value marks failure, which main tests for.
    return ok ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool script = !args.contains(QStringLiteral("--no-script"));
    // The option may stand anywhere on the command line. It is removed first so that the remaining
    // arguments can be read by position: lines, then runs.
    QStringList numbers = args.mid(1);
    numbers.removeAll(QStringLiteral("--no-script"));
    const int lines = numbers.size() > 0 ? numbers[0].toInt() : 100000;
    // Fewer than five runs are raised to five, so "1000 3" still does five.
    const int runs = numbers.size() > 1 ? std::max(5, numbers[1].toInt()) : 5;
    zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly);

    // Holds the root, the database copies and the host files, and removes them when main returns,
    // on the error paths too.
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    zd::RootMaker maker(root, QStringLiteral(ZD_BIN_DIR "/share"));
    if (!maker.make() || !prepareRoot(root, script)) {
        std::fprintf(stderr, "cannot make the root: %s\n", qPrintable(maker.errorString()));
        return 1;
    }
    zd::paths::setRootDir(root);
    const QString mainDb = zd::paths::join(root, QStringLiteral("Database/ZOLTDESK.mdb"));
    const QString hostFile = zd::paths::join(root, QStringLiteral("CSV/PLU.txt"));
    const QString emptyDb = dir.filePath(QStringLiteral("empty.mdb"));
    const QString fullDb = dir.filePath(QStringLiteral("full.mdb"));
    const QString updateFile = dir.filePath(QStringLiteral("update.txt"));
    const QString firstFile = dir.filePath(QStringLiteral("first.txt"));
    // The copy is taken after prepareRoot, so the "empty" database already has the store row and
    // field map and lacks just the imported data. Both host files are written once and reused, so
    // each run reads the same bytes.
    if (!QFile::copy(mainDb, emptyDb) || !writeHostFile(firstFile, lines, script, 0)
        || !writeHostFile(updateFile, lines, script, 1)) {
        std::fprintf(stderr, "cannot write the host files\n");
        return 1;
    }

    // Puts the database back to a saved state. QFile::copy does not overwrite an existing file,
    // and a -wal or -shm file left behind would belong to the previous database. No connection may
    // be open on the database at this point.
    const auto useDatabase = [&](const QString& from) {
        for (const char* tail : {"", "-wal", "-shm"})
            QFile::remove(mainDb + QLatin1String(tail));
        QFile::copy(from, mainDb);
    };
    // Runs one import and returns its seconds, also when it failed. The fault string is written
    // just on failure, so the caller must pass an empty one and test whether it still is.
    const auto importFile = [&](const QString& file, QString* fault) {
        QFile::remove(hostFile);
        QFile::copy(file, hostFile);
        // Set back before each import so that they all start from the same setting.
        zd::ini::writeString(zd::paths::join(root, QStringLiteral("ConvertFMT.ini")), QStringLiteral("Global"),
                             QStringLiteral("FileLineFlag"), QStringLiteral("0"));
        zd::morph::ZoltPLUConvert convert;
        QElapsedTimer timer;
        // Copying the host file, writing the INI and constructing the converter stay outside the
        // measured time, as does the count of built records below.
        timer.start();
        const bool ok = convert.ConvertTXTfile(hostFile, 997, false, false, true);
        const double s = timer.nsecsElapsed() / 1e9;
        const auto summary = zd::morph::ZoltPLUConvert::LastImport();
        zd::db::Database db;
        db.open(mainDb);
        // Rows where KVZBinData is NULL are not counted either, because a comparison with NULL is
        // not true in SQL.
        const int built = db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLU WHERE KVZBinData <> ''")).toInt();
        // A fast import counts for nothing if it skipped work: the call must succeed, and both the
        // PLUs written and the records built must equal lines.
        if (!ok || summary.inserted + summary.updated != lines || built != lines) {
            *fault = QStringLiteral("%1, %2 of %3 PLUs written, %4 records built, %5 script failures")
                         .arg(ok ? QStringLiteral("ok") : QStringLiteral("failed"))
                         .arg(summary.inserted + summary.updated)
                         .arg(lines)
                         .arg(built)
                         .arg(summary.scriptFailures);
            if (!summary.refusals.isEmpty())
                *fault += QStringLiteral("; the first refused: ") + summary.refusals.first();
        }
        return s;
    };

    // The full database: the first file imported once.
    useDatabase(emptyDb);
    QString fault;
    // This import is a preparation, so its time is dropped.
    importFile(firstFile, &fault);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "the first import failed: %s\n", qPrintable(fault));
        return 1;
    }
    {
        // The copy below takes the main database file alone. The checkpoint moves rows still in
        // the -wal file into it, and the block closes the connection before the copy. Otherwise
        // full.mdb could lack part of the import.
        zd::db::Database db;
        db.open(mainDb);
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QFile::copy(mainDb, fullDb);

    std::printf("import of %d lines, 12 columns, %s, records built\n", lines,
                script ? "the price column through a conversion script" : "no script");
    bench::Goals goals;
    struct Case {
        const char* name;
        // References to strings of main, which outlive the list of cases.
        const QString& from;
        const QString& file;
        bool update;
        std::vector<double> seconds;
        std::vector<double> references;
    };
    std::vector<Case> cases = {{"into an empty database", emptyDb, firstFile, false, {}, {}},
                               {"daily update into the full database", fullDb, updateFile, true, {}, {}}};
    for (int run = 1; run <= runs; ++run) {
        // Both cases take turns within a run, and each import is followed at once by its own
        // reference, so a slow spell of the machine tends to hit both sides of a ratio.
        for (Case& c : cases) {
            useDatabase(c.from);
            QString why;
            const double s = importFile(c.file, &why);
            if (!why.isEmpty())
                goals.failed(std::string(c.name) + ", run " + std::to_string(run) + ": " + why.toStdString());
            const Rows rows = readRows(mainDb);
            // The rows are in memory by now, so the imported database can be replaced by the one
            // the import started from. The reference then does the same change on the same
            // starting state.
            useDatabase(c.from);
            const double reference = referenceSeconds(mainDb, rows, c.update);
            if (reference < 0)
                goals.failed(std::string(c.name) + ": the reference failed");
            c.seconds.push_back(s);
            c.references.push_back(reference);
            std::printf("run %d, %s: %.2f s, reference %.2f s, ratio %.2f\n", run, c.name, s, reference,
                        s / reference);
            // Shows the line at once even when the output goes to a file or pipe, since a run can
            // take long.
            std::fflush(stdout);
        }
    }
    std::printf("\nmin / median / max over %d runs\n", runs);
    for (const Case& c : cases) {
        std::printf("%s\n", c.name);
        bench::printBeside("  import", c.seconds, "  reference: plain write and record update", c.references, "s",
                           "%.2f");
        // The ratio is formed from the two lists of times before the median is taken. An import of
        // 6 s beside a reference of 4 s gives 1.5, within the goal.
        const bench::Figures ratio = bench::figuresOf(bench::ratiosOf(c.seconds, c.references));
        goals.check("  import / reference", ratio, "", "%.2f", "at most 2", ratio.median <= kGoalRatio);
    }
    return goals.finish();
}
