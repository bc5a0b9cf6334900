// The import of translations from another language database into a target
// one: what is written, what is skipped, and a failure that changes nothing.
#include "TongueFixture.h"

#include "tools/zolttongue/LanguageImport.h"
#include "tools/zolttongue/frmImport.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using namespace tonguetest;
using zd::tongue::ImportResult;
using zd::tongue::LanguageImport;

// One row for a test database. The strings are borrowed pointers, so whatever owns them has to
// live until Database() has written the rows.
struct Row {
    const char* eName;
    const char* caption;
    // A null pointer is stored as SQL NULL and "" as an empty text, so tests can tell the two
    // kinds of missing translation apart.
    const char* other;
};

// Each test gets its own temporary folder, builds small databases in it and runs the import
// between them. Results are read back through a fresh connection, so the tests see what reached
// the file.
class Import : public TongueTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the folder is checked before any test relies on
        // it.
        TongueTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        Open();
    }

    // A language database of the suite's shape holding the rows.
    QString Database(const QString& name, const std::vector<Row>& rows)
    {
        const QString path = dir.filePath(name);
        zd::db::Database file;
        EXPECT_TRUE(file.open(path, true));
        // The NOCASE columns make comparisons ignore case, so a row stored as "b.exe" matches
        // "B.EXE". The tests depend on this.
        EXPECT_TRUE(file.exec(QStringLiteral("CREATE TABLE tbl_LANGUAGE (ID INTEGER PRIMARY KEY, "
                                             "E_NAME TEXT COLLATE NOCASE, Caption TEXT COLLATE NOCASE, "
                                             "English TEXT, Chinese TEXT, Other TEXT)")));
        // Rows are inserted in the order given, so their IDs rise in that order too. English is
        // the same filler everywhere, and Chinese stays null.
        for (const Row& r : rows)
            EXPECT_TRUE(file.exec(QStringLiteral("INSERT INTO tbl_LANGUAGE (E_NAME, Caption, English, Other) "
                                                 "VALUES (?, ?, 'English', ?)"),
                                  {QString::fromUtf8(r.eName), QString::fromUtf8(r.caption),
                                   r.other ? QVariant(QString::fromUtf8(r.other)) : QVariant()}));
        return path;
    }

    // Reads one translation back. If several rows share the program and caption, the one with the
    // lowest ID answers, so a test about duplicates has to count rows instead.
    QVariant OtherIn(const QString& path, const QString& eName, const QString& caption)
    {
        zd::db::Database file;
        EXPECT_TRUE(file.openReadOnly(path));
        return file.scalar(QStringLiteral("SELECT Other FROM tbl_LANGUAGE WHERE E_NAME = ? AND Caption = ? "
                                          "ORDER BY ID LIMIT 1"),
                           {eName, caption});
    }

    // Hashes the file's bytes, which shows any write to it, even one that leaves the rows looking
    // the same.
    static QByteArray Hash(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    QTemporaryDir dir;
};

TEST_F(Import, TranslationsLandInTheRowsOfTheSameProgramAndCaption)
{
    // Three source rows carry a translation: "uno", "l'ouvrir" and "nowhere". The empty, blank and
    // null ones must be passed over, and "nowhere" has no counterpart in the target.
    const QString source = Database(QStringLiteral("old.mdb"),
                                    {{"A.EXE", "frmMain.a", "uno"},
                                     {"A.EXE", "frmMain.b", ""},
                                     {"A.EXE", "frmMain.c", "   "},
                                     {"B.EXE", "frmX.q", "l'ouvrir"},
                                     {"B.EXE", "frmX.missing", "nowhere"},
                                     {"C.EXE", "Global.z", nullptr}});
    // The rows marked as kept or untouched face a source row with no translation and would show an
    // overwrite. The program B.EXE appears in two spellings, so one source row has two rows to
    // reach.
    const QString target = Database(QStringLiteral("new.mdb"),
                                    {{"A.EXE", "frmMain.a", nullptr},
                                     {"A.EXE", "frmMain.b", "kept"},
                                     {"A.EXE", "frmMain.c", "kept too"},
                                     {"b.exe", "frmX.q", nullptr},
                                     {"B.EXE", "frmX.q", "old"},
                                     {"C.EXE", "Global.z", "untouched"}});
    const QByteArray sourceBefore = Hash(source);
    std::vector<int> progress;
    QStringList statuses;
    LanguageImport import(*session);
    // The blanks around the source name check that it is trimmed before the file is opened.
    const ImportResult result = import.Run(QStringLiteral("  ") + source + QStringLiteral(" "), target,
                                           [&](int n, const QString& status) {
                                               progress.push_back(n);
                                               statuses << status;
                                           });
    ASSERT_EQ(result.outcome, ImportResult::Outcome::Done) << Shown();
    // Translations and written rows are separate counts that happen to agree here: "uno" writes
    // one row, "l'ouvrir" two and "nowhere" none, which makes three of each.
    EXPECT_EQ(result.translations, 3);
    // The caption found twice in the target is written twice.
    EXPECT_EQ(result.written, 3);
    // The callback gets the running number of the translation, not of the rows written; the
    // numbers go up by one even for the pair and for the row without a match.
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(statuses.first(), QStringLiteral("Updating A.EXE.frmMain.a as uno"));
    EXPECT_EQ(import.ResultText(result), QStringLiteral("3 rows updated."));

    EXPECT_EQ(OtherIn(target, "A.EXE", "frmMain.a").toString(), QStringLiteral("uno"));
    EXPECT_EQ(OtherIn(target, "A.EXE", "frmMain.b").toString(), QStringLiteral("kept"));
    EXPECT_EQ(OtherIn(target, "A.EXE", "frmMain.c").toString(), QStringLiteral("kept too"));
    zd::db::Database check;
    ASSERT_TRUE(check.openReadOnly(target));
    // The apostrophe must arrive as plain text, neither breaking the update nor being doubled in
    // the file. The doubled quote here is only SQL's way of writing it. The count of 2 covers both
    // spellings of the program.
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE WHERE Other = 'l''ouvrir'")).toInt(), 2);
    // The target still has its six rows, so the translation without a matching caption wasn't
    // added as a new one.
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_LANGUAGE")).toInt(), 6);
    EXPECT_EQ(OtherIn(target, "C.EXE", "Global.z").toString(), QStringLiteral("untouched"));
    // The source is read, never written.
    EXPECT_EQ(Hash(source), sourceBefore);
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();

    // Both names are kept for the next time, trimmed.
    EXPECT_EQ(import.SavedSource(), source);
    EXPECT_EQ(zd::ini::readString(root.mainIni(), QStringLiteral("LanguageDB"), QStringLiteral("TargetlDBFileNM")),
              target);
}

TEST_F(Import, ASourceWithoutTranslationsWritesNothing)
{
    // The two ways of having no translation, an empty text and a null, one row of each.
    const QString source = Database(QStringLiteral("old.mdb"), {{"A.EXE", "frmMain.a", ""}, {"A.EXE", "frmMain.b", nullptr}});
    const QString target = Database(QStringLiteral("new.mdb"), {{"A.EXE", "frmMain.a", "kept"}});
    LanguageImport import(*session);
    const ImportResult result = import.Run(source, target);
    // Having nothing to copy counts as a finished import with 0 rows, not as a failure.
    ASSERT_EQ(result.outcome, ImportResult::Outcome::Done);
    EXPECT_EQ(result.written, 0);
    EXPECT_EQ(import.ResultText(result), QStringLiteral("0 rows updated."));
    EXPECT_EQ(OtherIn(target, "A.EXE", "frmMain.a").toString(), QStringLiteral("kept"));
}

TEST_F(Import, TwentyFiveRowsReportEachRowAndTheCount)
{
    // The byte arrays own the text that the Row pointers refer to, so they are kept in a vector
    // that lives as long as the rows.
    std::vector<QByteArray> names;
    std::vector<Row> rows;
    // The number is padded to two digits, which gives the 25 distinct captions k00 to k24.
    for (int i = 0; i < 25; ++i)
        names.push_back(QStringLiteral("frmMain.k%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8());
    for (const QByteArray& n : names)
        rows.push_back({"A.EXE", n.constData(), "t"});
    const QString source = Database(QStringLiteral("old.mdb"), rows);
    const QString target = Database(QStringLiteral("new.mdb"), rows);
    int calls = 0;
    LanguageImport import(*session);
    // Comparing with ++calls checks the order as well as the number of calls: a skipped or
    // repeated number fails at once.
    const ImportResult result = import.Run(source, target, [&](int n, const QString&) { EXPECT_EQ(n, ++calls); });
    EXPECT_EQ(calls, 25);
    EXPECT_EQ(result.written, 25);
    EXPECT_EQ(import.ResultText(result), QStringLiteral("25 rows updated."));
}

TEST_F(Import, AnEmptyNameOpensNothingAndReportsNothing)
{
    // A valid database with an empty table, so that the blank name beside it is the only reason
    // not to run.
    const QString target = Database(QStringLiteral("new.mdb"), {});
    LanguageImport import(*session);
    // A name made only of blanks counts as empty. NotRun is distinct from Failed, and no message
    // box goes with it.
    EXPECT_EQ(import.Run(QStringLiteral("   "), target).outcome, ImportResult::Outcome::NotRun);
    EXPECT_EQ(import.Run(target, QString()).outcome, ImportResult::Outcome::NotRun);
    EXPECT_TRUE(zd::MessageBoxes::history().isEmpty()) << Shown();
    // What was typed is still kept.
    EXPECT_EQ(import.SavedSource(), target);
}

TEST_F(Import, AFileThatCannotServeIsReportedOnceAndTheTargetStaysAsItWas)
{
    // Both files are usable, so each case below pairs one good side with one bad side. "new"
    // against "old" would show at once if anything were copied.
    const QString good = Database(QStringLiteral("good.mdb"), {{"A.EXE", "frmMain.a", "new"}});
    const QString target = Database(QStringLiteral("target.mdb"), {{"A.EXE", "frmMain.a", "old"}});
    // The file exists and has the right extension, but its content is plain text, so the failure
    // has to come from reading it.
    QFile text(dir.filePath(QStringLiteral("notes.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Standard Jet DB\n");
    text.close();
    {
        // The inner block closes this connection before the import opens the file. It is a proper
        // database that lacks only the language table.
        zd::db::Database other;
        ASSERT_TRUE(other.open(dir.filePath(QStringLiteral("other.mdb")), true));
        ASSERT_TRUE(other.exec(QStringLiteral("CREATE TABLE PLU (PLU_No INTEGER)")));
    }
    // One failing pair of files, with a description for the test's trace and the name of the
    // routine expected to report it.
    struct Case {
        const char* what;
        QString source;
        QString target;
        const char* routine;
    };
    const Case cases[] = {
        {"a missing source", dir.filePath(QStringLiteral("gone.mdb")), target, "OpenOriginalDBConn"},
        {"a source that is no database", text.fileName(), target, "OpenOriginalDBConn"},
        {"a source without a language table", dir.filePath(QStringLiteral("other.mdb")), target, "OpenOriginalDBConn"},
        {"a missing target", good, dir.filePath(QStringLiteral("typo.mdb")), "OpenTargetDBConn"},
        {"a target without a language table", good, dir.filePath(QStringLiteral("other.mdb")), "OpenTargetDBConn"},
    };
    LanguageImport import(*session);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The history is shared between the cases; without clearing it, the check for exactly one
        // box would fail from the second case on.
        zd::MessageBoxes::clearHistory();
        EXPECT_EQ(import.Run(c.source, c.target).outcome, ImportResult::Outcome::Failed);
        const auto shown = zd::MessageBoxes::history();
        ASSERT_EQ(shown.size(), 1) << Shown();
        // Only the start of the source is compared, which is enough to tell a failure on the
        // source side from one on the target side.
        EXPECT_TRUE(shown.first().source.startsWith(QString::fromLatin1(c.routine))) << Shown();
        // Checked after every case, including those where another file was the target, so a change
        // is tied to the case that made it.
        EXPECT_EQ(OtherIn(target, "A.EXE", "frmMain.a").toString(), QStringLiteral("old"));
    }
    // Neither a missing source nor a missing target became a file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone.mdb"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("typo.mdb"))));
}

TEST_F(Import, AnUpdateThatFailsHalfWayLeavesTheWholeTargetAsItWas)
{
    // The middle row is the one that will be refused, so there is a row before the failure and a
    // row after it.
    const QString source = Database(QStringLiteral("old.mdb"), {{"A.EXE", "frmMain.a", "one"},
                                                               {"A.EXE", "frmMain.b", "two"},
                                                               {"A.EXE", "frmMain.c", "three"}});
    const QString target = Database(QStringLiteral("new.mdb"), {{"A.EXE", "frmMain.a", "old a"},
                                                               {"A.EXE", "frmMain.b", "old b"},
                                                               {"A.EXE", "frmMain.c", "old c"}});
    {
        // The block closes this connection before the import starts. The trigger is stored in the
        // file and also acts on the import's own connection.
        zd::db::Database t;
        ASSERT_TRUE(t.open(target));
        // ABORT undoes only the statement that failed; updates made before it in the same
        // transaction would remain. The old value in frmMain.a therefore shows that the import
        // rolls back as a whole.
        ASSERT_TRUE(t.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tbl_LANGUAGE "
                                          "WHEN NEW.Caption = 'frmMain.b' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    LanguageImport import(*session);
    const ImportResult result = import.Run(source, target);
    EXPECT_EQ(result.outcome, ImportResult::Outcome::Failed);
    // The refused update is reported once, and no further box follows for the rows after it.
    ASSERT_EQ(zd::MessageBoxes::history().size(), 1) << Shown();
    EXPECT_TRUE(zd::MessageBoxes::history().first().source.startsWith(QStringLiteral("GetTargetDBData")));
    // This row comes ahead of the refused one in the source; its old value is the main proof that
    // no half-finished import stays behind.
    EXPECT_EQ(OtherIn(target, "A.EXE", "frmMain.a").toString(), QStringLiteral("old a"));
    EXPECT_EQ(OtherIn(target, "A.EXE", "frmMain.c").toString(), QStringLiteral("old c"));
}

// A file that is not a database is one box titled with the program, in
// plain words with the file, and no text of the database engine.
TEST_F(Import, AnImportFromAFileThatIsNoDatabaseSaysSoInPlainWords)
{
    QFile notes(dir.filePath(QStringLiteral("notes.mdb")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Standard Jet DB\n");
    notes.close();
    // The window is used here instead of LanguageImport alone, because the sentence that nothing
    // was imported is joined to the failure in frmImport::Input().
    zd::tongue::frmImport d(*session);
    d.show();
    d.sourceBox()->setText(notes.fileName());
    // Cleared just before the import, so the single box counted below can come only from Input().
    zd::MessageBoxes::clearHistory();
    // Calling Input() directly does what the button does and also gives the test the result. The
    // target box keeps its default, since the source fails first.
    EXPECT_EQ(d.Input().outcome, zd::tongue::ImportResult::Outcome::Failed);
    const auto shown = zd::MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1) << Shown();
    EXPECT_EQ(shown[0].title, QStringLiteral("Zolttongue"));
    // The file name appears twice in the message, and one arg() call fills in both places marked
    // %1. The line break separates the cause from what it means for the import.
    EXPECT_EQ(shown[0].text, QStringLiteral("The language database %1 to import from cannot be opened: the file is not a "
                                            "database (%1)\nNothing was imported; the target database is as it was.")
                                 .arg(notes.fileName()));
}

} // namespace
