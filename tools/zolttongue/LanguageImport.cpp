/*
 * Copies translations from one language database into another. Run drives it: it stores the two
 * file names, collects the usable source rows in memory, then applies them to the target inside
 * one transaction. OpenLanguageFile opens and checks both sides, so a file without the needed
 * columns is turned down before any statement runs on it. Failures go to the session's reporter,
 * and the caller sees only the outcome and the counts, which are filled in after a successful
 * commit.
 */
#include "tools/zolttongue/LanguageImport.h"

#include "common/MainSettings.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "tools/zolttongue/ZolttongueSession.h"

#include <vector>

namespace zd::tongue {
namespace {

const QString kSection = QStringLiteral("LanguageDB");
const QString kSourceKey = QStringLiteral("OriginalDBFileNM");
const QString kTargetKey = QStringLiteral("TargetlDBFileNM");  // spelt so in every settings file

struct Translation {
    QString eName;
    QString caption;
    QString other;
};

} // namespace

QString LanguageImport::SavedSource() const
{
    return m_session.setting(kSection, kSourceKey);
}

QString LanguageImport::DefaultTarget() const
{
    return m_session.databaseFile(paths::kLanguageDb);
}

void LanguageImport::SaveDBFileNames(const QString& source, const QString& target)
{
    // Each name is judged on its own, so an empty one leaves the name saved earlier in the
    // settings file while the other is still written.
    if (!source.trimmed().isEmpty())
        MainSettings::writeKey(m_session.mainIniPath(), kSection, kSourceKey, source.trimmed(), m_session.reporter());
    if (!target.trimmed().isEmpty())
        MainSettings::writeKey(m_session.mainIniPath(), kSection, kTargetKey, target.trimmed(), m_session.reporter());
}

QString LanguageImport::ProgressText(const QString& eName, const QString& caption, const QString& other) const
{
    // With eName "Main", caption "Save" and other "Sichern" this gives the "Updating" text
    // followed by " Main.Save as Sichern".
    return m_session.text(QStringLiteral("Global"), QStringLiteral("Updating")) + u' ' + eName + u'.' + caption +
           QStringLiteral(" as ") + other;
}

QString LanguageImport::ResultText(const ImportResult& result) const
{
    return QString::number(result.written) + u' ' +
           m_session.text(QStringLiteral("Global"), QStringLiteral("UpdateFinish"));
}

QString LanguageImport::NothingImportedText() const
{
    return m_session.text(QStringLiteral("Global"), QStringLiteral("msgNothingImported"));
}

bool LanguageImport::OpenLanguageFile(db::Database& db, const QString& file, bool readOnly, const QString& routine)
{
    // The "True" is fixed text in the report label and does not follow readOnly.
    const QString source = QStringLiteral("%1 (%2,True)").arg(routine, file);
    // An existing file only: a mistyped target must not become a new, empty database.
    if (!(readOnly ? db.openReadOnly(file) : db.open(file, false))) {
        m_session.reporter().report(source, db.lastError());
        return false;
    }
    // An empty answer from checkedColumn counts as a missing column. One missing column of the
    // three is enough to refuse the file, and the database is closed again so that on false the
    // caller holds no open connection.
    for (const char* column : {"E_NAME", "Caption", "Other"}) {
        if (db.checkedColumn(QString::fromLatin1(ZolttongueSession::kTable), QString::fromLatin1(column)).isEmpty()) {
            m_session.reporter().report(source,
                                        m_session.text(QStringLiteral("Global"), QStringLiteral("msgNoLanguageTable")));
            db.close();
            return false;
        }
    }
    return true;
}

ImportResult LanguageImport::Run(const QString& sourceName, const QString& targetName, const Progress& progress)
{
    // The names are saved before they are checked, so they are stored even when the import then
    // does not run or fails.
    SaveDBFileNames(sourceName, targetName);
    ImportResult result;
    const QString sourceFile = sourceName.trimmed();
    const QString targetFile = targetName.trimmed();
    if (sourceFile.isEmpty() || targetFile.isEmpty())
        return result;
    // From here on every early return means Failed; the outcome changes to Done only after the
    // commit. The return above leaves it at NotRun.
    result.outcome = ImportResult::Outcome::Failed;

    // The source is read whole and closed before the target is written, so
    // that the same file on both sides never waits for itself.
    std::vector<Translation> rows;
    {
        db::Database source;
        if (!OpenLanguageFile(source, sourceFile, true, QStringLiteral("OpenOriginalDBConn")))
            return result;
        const QString sql =
            QStringLiteral("SELECT E_NAME, Caption, Other FROM tbl_LANGUAGE ORDER BY E_NAME, Caption");
        const auto read = source.query(sql);
        if (!read) {
            m_session.reporter().report(QStringLiteral("GetOriginalDBData (%1)").arg(sql), source.lastError());
            return result;
        }
        for (const QVariantList& row : read->rows()) {
            // The trimmed text serves only as a test, and the translation is carried over with its
            // spaces. Skipping NULL and blank translations keeps them from wiping out a text the
            // target already has.
            if (!row.value(2).isNull() && !row.value(2).toString().trimmed().isEmpty())
                rows.push_back({row.value(0).toString(), row.value(1).toString(), row.value(2).toString()});
        }
    }

    db::Database target;
    if (!OpenLanguageFile(target, targetFile, false, QStringLiteral("OpenTargetDBConn")))
        return result;
    const QString sql = QStringLiteral("UPDATE tbl_LANGUAGE SET Other = ? WHERE E_NAME = ? AND Caption = ?");
    const QString failedSource = QStringLiteral("GetTargetDBData (%1)").arg(sql);
    // Declared after the database and before the statement, because locals are destroyed in
    // reverse order: the statement goes first, then the transaction, then the connection they both
    // use.
    db::Transaction tx(target);
    db::Statement update = target.prepare(sql);
    if (!tx.isActive() || !update.isValid()) {
        m_session.reporter().report(failedSource, target.lastError());
        return result;
    }
    int written = 0;
    int translations = 0;
    for (const Translation& row : rows) {
        // The values follow the order of the placeholders: Other, E_NAME, Caption. If the source
        // holds the same E_NAME and Caption twice, both updates run and the later one stays.
        if (!update.exec({row.other, row.eName, row.caption})) {
            m_session.reporter().report(failedSource, target.lastError());
            return result;
        }
        // The two counts differ because one translation can match no target row or several. Three
        // translations that match 1, 0 and 3 rows give translations 3 and written 4.
        written += target.changes();
        ++translations;
        // The callback is optional, and an empty std::function must not be called. It runs before
        // the commit, so progress already shown does not yet mean that the rows are stored.
        if (progress)
            progress(translations, ProgressText(row.eName, row.caption, row.other));
    }
    if (!tx.commit()) {
        m_session.reporter().report(failedSource, target.lastError());
        return result;
    }
    result.outcome = ImportResult::Outcome::Done;
    result.translations = translations;
    result.written = written;
    return result;
}

} // namespace zd::tongue
