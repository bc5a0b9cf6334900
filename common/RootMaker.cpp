/*
 * Builds or completes a root folder with its databases, ini files and shared files in two stages.
 * make creates the folders and clears old temporaries; then the prepare methods write each missing
 * file under a temporary name beside its target and list it in m_pending, while databases already
 * there go to m_toComplete. Only commit changes the targets: it completes the kept databases first
 * and then renames the temporaries into place. fail records the message and discards what is still
 * pending, so a failure while preparing leaves existing targets as they were. With m_fresh set,
 * existing files are rebuilt instead of kept.
 */
#include "common/RootMaker.h"

#include "common/DeliveredRows.h"
#include "common/PasswordHash.h"
#include "platform/db.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <utility>
#include <sys/types.h>

namespace zd {

namespace {

const char* const kLanguageHeader = "E_NAME\tCaption\tEnglish\tChinese\tOther";

QString unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end has no partner and is kept as it is.
        if (c != u'\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        // Taking the partner here moves i past it, so in \\n the second backslash is used up and
        // the n stays a plain letter. An unknown pair such as \x comes out unchanged, both
        // characters.
        const QChar n = text[++i];
        if (n == u'n')
            out += QStringLiteral("\r\n");
        else if (n == u't')
            out += u'\t';
        else if (n == u'\\')
            out += u'\\';
        else
            out += c, out += n;
    }
    return out;
}

// Replaces target by source in one step, as the file system allows.
bool replaceFile(const QString& source, const QString& target, QString* error)
{
    // rename puts the source over an existing target, which QFile::rename refuses to do. Both
    // names must lie on one file system, which tempNameFor sees to by staying in the target's
    // folder.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QStringLiteral("cannot put %1 in place: %2").arg(target, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return true;
}

} // namespace

// Both folders become absolute here, so a later change of the working directory does not move
// them.
RootMaker::RootMaker(QString rootDir, QString shareDir)
    : m_root(QDir(rootDir).absolutePath()), m_share(QDir(shareDir).absolutePath())
{
}

QString RootMaker::defaultShareDir()
{
    return paths::join(paths::programDir(), QStringLiteral("share"));
}

// ---------------------------------------------------------------- settings

const std::vector<RootMaker::IniEntry>& RootMaker::defaultMainIni()
{
    // The value each key reads as when it is missing, written out so that a
    // new root shows every key the programs know.
    static const std::vector<IniEntry> entries = {
        {"Setting", "Language", "English"},
        {"Setting", "UseMainGroup", "True"},
        {"Setting", "ShowFieldChooser", "True"},
        {"Setting", "PLUPageSize", "50"},
        // Shops price in cents: a new root's scales take two decimals, so
        // that a price typed as 12.50 reaches them as typed (a missing key
        // still reads as 0).
        {"Setting", "PriceDecimalPlace", "2"},
        {"Setting", "WeightDecimalPlace", "0"},
        {"Setting", "DefaultFont", "0"},
        {"Setting", "SetLanguageCodepage", "0"},
        {"Setting", "LangeCodepageToConvert", "0"},
        {"Setting", "SetImportType", "0"},
        {"Setting", "SetWeightQTYQuota", "0"},
        {"Setting", "VersionType", ""},
        {"Setting", "EnableTraceability", "0"},
        {"Setting", "PLUList", ""},
        {"Setting", "DockingPane", ""},
        // A new user sees every page of the PLU editor.
        {"Setting", "BasicItemPageVisible", "1"},
        {"Setting", "LabelPageVisible", "1"},
        {"Setting", "DiscountPageVisible", "1"},
        {"Setting", "ImageTextPageVisible", "1"},
        {"Setting", "OtherPageVisible", "1"},
        {"Setting", "UseSFonts", "0"},
        {"Setting", "UseMFonts", "0"},
        {"Setting", "UseGFonts", "0"},
        {"Setting", "UseBFonts", "0"},
        {"Setting", "UseTFonts", "0"},
        {"Setting", "UseJFonts", "0"},
        {"Setting", "UseKFonts", "0"},
        {"Setting", "ToolsCount", "0"},
        {"Setting", "StoreID", "0"},
        {"Setting", "DefaultMultiBarcode", ""},
        // Rows per page of the language text editor.
        {"Setting", "LangPageSize", "50"},
        // Blank: backups of the main database go below the program folder.
        {"Setting", "DBBackupDir", ""},
        // What Windows used to tell the programs.
        {"Setting", "AnsiCodePage", "windows-1252"},
        {"Setting", "SystemLanguageId", "1033"},
        // The users database's password of the Windows suite. SQLite files
        // carry none, so it guards nothing; it is kept for the programs that
        // read it and is never logged.
        {"Setting", "UsersDbPassword", "mobrast"},
        {"KVZTCP", "DoLog", "False"},
        {"KVZTCP", "ASCIICode", ""},
        // The grid's first columns: number, name, price, main group, item
        // code, barcode data, barcode and label format, use-by date.
        {"PLU", "Show", "0,69,2,7,1,6,5,3,10"},
        {"Export", "PLUCol", ""},
        {"Export", "NoTitle", ""},
    };
    return entries;
}

const std::vector<RootMaker::IniEntry>& RootMaker::defaultRzIni()
{
    static const std::vector<IniEntry> entries = {
        {"Defaule_Setting", "PriceDecimalPlace", "2"},
        {"Defaule_Setting", "WeightDecimalPlace", "3"},
    };
    return entries;
}

const std::vector<RootMaker::IniEntry>& RootMaker::defaultScaleIni()
{
    // A blank folder means the root's "CSV" folder; blank headers mean CSV
    // files without a header line.
    static const std::vector<IniEntry> entries = {
        {"Global", "SavingCSVFilesFolder", ""},
        {"RZFileDesc", "26H", ""},
        {"RZFileDesc", "2EH", ""},
        {"RZFileDesc", "46H", ""},
        {"RZFileDesc", "51H", ""},
        {"RZFileDesc", "52H", ""},
        {"RZFileDesc", "A2H", ""},
    };
    return entries;
}

const std::vector<RootMaker::IniEntry>& RootMaker::defaultConvertIni()
{
    // Host PLU files: delimited by commas, prices in cents, texts of at most
    // 40 characters per line. The resume pointer is off until a shop's
    // update files grow line by line.
    static const std::vector<IniEntry> entries = {
        {"Global", "TXTFileType", "1"},
        {"Global", "DivisionFlag", "44"},
        {"Global", "StartLineNo", "0"},
        {"Global", "iTraceDelDay", "3"},
        {"Global", "RebuildDept", "1"},
        {"Global", "ClearDataWhenStartImport", "0"},
        {"Global", "CommodityAutoline", "0"},
        {"Global", "IngredientAutoline", "0"},
        {"Global", "SPMMessageAutoline", "0"},
        {"Global", "FileLineFlagUsed", "0"},
        {"Global", "FileLineFlag", "0"},
        {"PLUFILE_25H", "MaxCommodityLegth", "40"},
        {"PLUFILE_25H", "MaxIngredLegth", "40"},
        {"PLUFILE_25H", "MaxSPMessageLegth", "40"},
        {"PLUFILE_25H", "LabformatStartNo", "0"},
        {"PLUFILE_25H", "PriceDemical", "FALSE"},
        {"PLUFILE_25H", "PriceDemicalNum", "2"},
    };
    return entries;
}

// Writes the entries in their given order and compares each section only with the one before.
// Entries of one section must therefore stand together in the lists above, or its header would
// appear twice.
QByteArray RootMaker::iniText(const std::vector<IniEntry>& entries)
{
    QByteArray out;
    QByteArray section;
    for (const IniEntry& e : entries) {
        if (section != e.section) {
            if (!out.isEmpty())
                out += "\r\n";
            section = e.section;
            out += '[' + section + "]\r\n";
        }
        out += QByteArray(e.key) + '=' + e.value + "\r\n";
    }
    return out;
}

// ---------------------------------------------------------------- language texts

bool RootMaker::readLanguageFile(const QString& path, std::vector<LanguageRow>& rows, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8);
    // The decoder converts when its result is assigned, so hasError can be asked only after this
    // line.
    QString text = toUtf16(data);
    if (toUtf16.hasError()) {
        *error = QStringLiteral("%1: not UTF-8 text").arg(path);
        return false;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(u'\n');
    bool headerSeen = false;
    // Rows gather here and reach the caller's list only after the whole file has passed, so a file
    // with a bad line adds nothing.
    std::vector<LanguageRow> found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'\t');
        if (!headerSeen) {
            if (line.compare(QString::fromLatin1(kLanguageHeader), Qt::CaseInsensitive) != 0) {
                *error = QStringLiteral("%1:%2: the first line must be the header \"%3\"")
                             .arg(path)
                             .arg(i + 1)
                             .arg(QString::fromLatin1(kLanguageHeader).replace(u'\t', QStringLiteral("<TAB>")));
                return false;
            }
            headerSeen = true;
            continue;
        }
        // Three fields are the two keys and the English text, which may be empty; Chinese and
        // Other may be left off and then read as empty.
        if (parts.size() < 3 || parts.size() > 5) {
            *error = QStringLiteral("%1:%2: expected 3 to 5 tab-separated fields, found %3")
                         .arg(path)
                         .arg(i + 1)
                         .arg(parts.size());
            return false;
        }
        LanguageRow row;
        row.eName = parts[0].trimmed();
        row.caption = parts[1].trimmed();
        if (row.eName.isEmpty() || row.caption.isEmpty() || !row.caption.contains(u'.')) {
            *error = QStringLiteral("%1:%2: E_NAME and a Caption of the form \"window.key\" are required")
                         .arg(path)
                         .arg(i + 1);
            return false;
        }
        // Only the two key fields are trimmed; blanks around a text are kept as part of it.
        row.english = unescape(parts[2]);
        row.chinese = parts.size() > 3 ? unescape(parts[3]) : QString();
        row.other = parts.size() > 4 ? unescape(parts[4]) : QString();
        found.push_back(row);
    }
    if (!headerSeen) {
        *error = QStringLiteral("%1: no header line").arg(path);
        return false;
    }
    rows.insert(rows.end(), found.begin(), found.end());
    return true;
}

// Reads the .tsv files in name order before the transaction starts, so a faulty file stops the run
// with the database unchanged. With onlyMissing unset, kept stays empty and each row is inserted.
// With it set, a row is inserted, used to fill gaps or passed over, depending on what the root
// held before. added and filled may be null and are set only after the commit.
bool RootMaker::loadLanguageTexts(db::Database& languageDb, const QString& langDir, QString* error,
                                  bool onlyMissing, int* added, int* filled)
{
    std::vector<LanguageRow> rows;
    const QStringList files = QDir(langDir).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        if (!readLanguageFile(QDir(langDir).filePath(f), rows, error))
            return false;
    }
    // Keys compare as the table's NOCASE columns do.
    const auto keyOf = [](const QString& eName, const QString& caption) {
        // The files are split at tabs, so a delivered name holds none, and the tab keeps two
        // different pairs from running together into one key.
        return eName.toUpper() + u'\t' + caption.toUpper();
    };
    db::Transaction tx(languageDb);
    if (!tx.isActive()) {
        *error = languageDb.lastError();
        return false;
    }
    // The root's keys as they were before this run: a key it lacks gets every
    // one of its rows (a list has a row per entry), not only the first.
    QHash<QString, int> kept;
    if (onlyMissing) {
        const auto present = languageDb.query(QStringLiteral("SELECT E_NAME, Caption FROM tbl_LANGUAGE"));
        if (!present) {
            *error = languageDb.lastError();
            return false;
        }
        for (const QVariantList& r : present->rows())
            ++kept[keyOf(r.value(0).toString(), r.value(1).toString())];
    }
    QHash<QString, int> delivered;
    for (const LanguageRow& r : rows)
        ++delivered[keyOf(r.eName, r.caption)];

    db::Statement insert = languageDb.prepare(
        QStringLiteral("INSERT INTO tbl_LANGUAGE (E_NAME, Caption, English, Chinese, Other) VALUES (?,?,?,?,?)"));
    // A kept text nobody wrote (a language an older suite shipped without)
    // takes the delivered one; a text a user wrote stays.
    struct Fill {
        QString LanguageRow::*text;
        db::Statement st;
    };
    std::vector<Fill> fills;
    for (const auto& [column, text] : {std::pair{"English", &LanguageRow::english},
                                       std::pair{"Chinese", &LanguageRow::chinese},
                                       std::pair{"Other", &LanguageRow::other}}) {
        // A column name cannot be bound as a value, so it is put into the text from the fixed list
        // above; arg replaces %1 at all three places.
        fills.push_back({text, languageDb.prepare(QStringLiteral("UPDATE tbl_LANGUAGE SET %1 = ? WHERE E_NAME = ? AND "
                                                                 "Caption = ? AND (%1 IS NULL OR %1 = '')")
                                                      .arg(QLatin1String(column)))});
    }
    const bool prepared = insert.isValid() && std::all_of(fills.begin(), fills.end(), [](const Fill& f) { return f.st.isValid(); });
    if (!prepared) {
        *error = languageDb.lastError();
        return false;
    }
    // An empty text is stored as Null, as the language editor leaves a text
    // nobody has written.
    auto textOrNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    int written = 0;
    int completed = 0;
    for (const LanguageRow& r : rows) {
        const QString key = keyOf(r.eName, r.caption);
        const auto inRoot = kept.constFind(key);
        if (inRoot == kept.cend()) {
            if (!insert.exec({r.eName, r.caption, textOrNull(r.english), textOrNull(r.chinese), textOrNull(r.other)})) {
                *error = languageDb.lastError();
                return false;
            }
            written += languageDb.changes();
            continue;
        }
        // The entries of a list cannot be paired with the root's rows of
        // it, which its users may have added to or removed from.
        if (*inRoot != 1 || delivered.value(key) != 1)
            continue;
        // A root row with English written and the other two texts empty, met by a delivered row
        // with all three, is changed by two of the updates, so completed grows by 2. It counts
        // texts, not rows.
        for (Fill& fill : fills) {
            const QString& text = r.*fill.text;
            // An empty delivered text has nothing to give, and running the update would only count
            // a change.
            if (text.isEmpty())
                continue;
            if (!fill.st.exec({text, r.eName, r.caption})) {
                *error = languageDb.lastError();
                return false;
            }
            completed += languageDb.changes();
        }
    }
    if (!tx.commit()) {
        *error = languageDb.lastError();
        return false;
    }
    if (added)
        *added = written;
    if (filled)
        *filled = completed;
    return true;
}

// Leaves an existing row of that name alone, its password included, so the call can be repeated.
bool RootMaker::addAdministrator(db::Database& usersDb, QString* error)
{
    const QString admin = QStringLiteral("admin");
    // COUNT gives 0 or more, so the fallback of -1 marks a statement that failed and cannot be
    // mistaken for a table without this user.
    const int present = usersDb.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName = ?"), {admin}, -1).toInt();
    if (present < 0) {
        *error = usersDb.lastError();
        return false;
    }
    if (present > 0)
        return true;
    if (!usersDb.exec(QStringLiteral("INSERT INTO Users (UserName, Password, Type, Remark) VALUES (?,?,?,?)"),
                      {admin, PasswordHash::makeStored(QString()), QStringLiteral("ADMINISTRATOR"), QStringLiteral("")})) {
        *error = usersDb.lastError();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- making

QString RootMaker::target(const QString& dir, const QString& name) const
{
    // "Language.mdb" on disk is the same file as "language.mdb".
    return paths::resolveCaseInsensitive(dir, name);
}

QString RootMaker::tempNameFor(const QString& target) const
{
    return target + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
}

// The result is false in each case, so callers return it directly. A step that gets false from
// another step just passes it on, since the message is set and the clean-up done.
bool RootMaker::fail(const QString& message)
{
    m_error = message;
    discard();
    return false;
}

// Deletes the temporaries still listed, with the side files SQLite may have left beside them, but
// not the targets. Removing a name that does not exist does nothing, so ini files can go through
// the same four calls.
void RootMaker::discard()
{
    for (const Pending& p : m_pending) {
        QFile::remove(p.temp);
        QFile::remove(p.temp + QStringLiteral("-wal"));
        QFile::remove(p.temp + QStringLiteral("-shm"));
        QFile::remove(p.temp + QStringLiteral("-journal"));
    }
    m_pending.clear();
    m_toComplete.clear();
}

// The order matters: the folders must exist before files are prepared in them, and old temporaries
// must go before new ones are written, because removeStaleTemporaries also deletes those bearing
// this process's own id.
bool RootMaker::make()
{
    m_error.clear();
    m_actions.clear();
    m_pending.clear();
    m_toComplete.clear();
    if (m_root.isEmpty())
        return fail(QStringLiteral("no root folder given"));
    if (!QFileInfo(m_share).isDir())
        return fail(QStringLiteral("the share folder %1 does not exist").arg(m_share));
    if (!makeFolders())
        return false;
    removeStaleTemporaries();
    if (!prepareDatabases() || !prepareIniFiles() ||
        !prepareSharedFiles(QStringLiteral("desc"), QString::fromLatin1(paths::kDescDir)) ||
        !prepareSharedFiles(QStringLiteral("bin"), QString::fromLatin1(paths::kBinDir)))
        return false;
    return commit();
}

void RootMaker::removeStaleTemporaries()
{
    // "<target>.new-<pid>", with the -wal, -shm and -journal files of a
    // database, as tempNameFor names them.
    static const QRegularExpression temporary(QStringLiteral("^.+\\.new-([0-9]+)(-wal|-shm|-journal)?$"));
    const qint64 self = QCoreApplication::applicationPid();
    const auto stale = [self](qint64 pid) {
        // A run killed half-way left them; one still running keeps its own.
        if (pid == self)
            return true;
        // Numbers outside 1 to the largest pid_t are ruled out before the call, since kill gives 0
        // and negative numbers a group meaning and the cast could change a larger one. Signal 0
        // sends nothing and only asks whether the process exists; ESRCH means it does not, while
        // another error, such as lacking the right to signal it, counts as still running. Digits
        // too many for toLongLong read as 0 and so count as stale.
        return pid <= 0 || pid > std::numeric_limits<pid_t>::max()
            || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    };
    const QString descDir = target(m_root, QString::fromLatin1(paths::kDescDir));
    const struct {
        QString dir;
        bool withSubfolders;
    } places[] = {
        {m_root, false},
        {target(m_root, QString::fromLatin1(paths::kDatabaseDir)), false},
        {descDir, true},
        {target(m_root, QString::fromLatin1(paths::kBinDir)), false},
    };
    for (const auto& place : places) {
        QDirIterator it(place.dir, QDir::Files | QDir::Hidden | QDir::System,
                        place.withSubfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext()) {
            const QString file = it.next();
            const QRegularExpressionMatch match = temporary.match(it.fileName());
            // An action is noted only when the file could be removed; a leftover that stays does
            // not stop the run.
            if (match.hasMatch() && stale(match.captured(1).toLongLong()) && QFile::remove(file))
                m_actions << QStringLiteral("removed %1, left by an earlier run").arg(file);
        }
    }
}

bool RootMaker::makeFolders()
{
    const QStringList folders = {
        QString::fromLatin1(paths::kDatabaseDir),
        QString::fromLatin1(paths::kCsvDir),
        QString::fromLatin1(paths::kBgdDir),
        QString::fromLatin1(paths::kLogDir),
        QString::fromLatin1(paths::kDescDir),
        QString::fromLatin1(paths::kBinDir),
        paths::join(QString::fromLatin1(paths::kBinDir), QString::fromLatin1(paths::kLogDir)),
        paths::join(QString::fromLatin1(paths::kBinDir), QString::fromLatin1(paths::kSettingsBackupDir)),
        paths::join(QString::fromLatin1(paths::kBinDir), QString::fromLatin1(paths::kScriptDir)),
    };
    if (!QDir().mkpath(m_root))
        return fail(QStringLiteral("cannot create the root folder %1").arg(m_root));
    for (const QString& f : folders) {
        // Walk the pieces so that an existing folder of another spelling is used.
        QString path = m_root;
        for (const QString& piece : f.split(u'/')) {
            // target gives back the spelling already on disk and the next piece is looked up below
            // that, so with a folder Bin present the log folder goes into Bin and no second bin is
            // made.
            path = target(path, piece);
            if (QFileInfo(path).isDir())
                continue;
            if (!QDir().mkpath(path))
                return fail(QStringLiteral("cannot create the folder %1").arg(path));
            m_actions << QStringLiteral("made folder %1").arg(path);
        }
    }
    return true;
}

// Makes one whole database at path, which is the temporary name, with its tables and first rows. A
// file already there is removed first, so that the schema is not laid over old content. The users
// database gets its permissions while still temporary, and the rename in commit carries them
// along.
bool RootMaker::buildDatabase(schema::DbFile file, const QString& path)
{
    QFile::remove(path);
    db::Database db;
    if (!db.open(path, true))
        return fail(QStringLiteral("%1: %2").arg(path, db.lastError()));
    if (!schema::createSchema(db, file))
        return fail(QStringLiteral("%1: %2").arg(path, db.lastError()));
    QString error;
    bool ok = true;
    switch (file) {
    case schema::DbFile::Main:
        ok = DeliveredRows::insertInto(db);
        if (!ok)
            error = db.lastError();
        break;
    case schema::DbFile::Language:
        ok = loadLanguageTexts(db, QDir(m_share).filePath(QStringLiteral("lang")), &error);
        break;
    case schema::DbFile::Users:
        ok = addAdministrator(db, &error);
        break;
    }
    // The message was saved in error above because the database is closed before it is used.
    // Closing here also means that commit renames a file this database object no longer holds
    // open.
    db.close();
    if (!ok)
        return fail(QStringLiteral("%1: %2").arg(schema::fileName(file), error));
    // SQLite files carry no password: the users' file is guarded by being
    // readable by its owner only.
    if (file == schema::DbFile::Users && !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        return fail(QStringLiteral("cannot restrict the permissions of %1").arg(path));
    return true;
}

// An existing database is only listed for commit to complete, unless m_fresh asks for a new one; a
// missing one is built under a temporary name.
bool RootMaker::prepareDatabases()
{
    const QString dbDir = target(m_root, QString::fromLatin1(paths::kDatabaseDir));
    for (schema::DbFile file : {schema::DbFile::Main, schema::DbFile::Language, schema::DbFile::Users}) {
        const QString path = target(dbDir, schema::fileName(file));
        if (QFileInfo::exists(path) && !m_fresh) {
            m_toComplete.emplace_back(file, path);
            continue;
        }
        const Pending p{tempNameFor(path), path};
        // Listed before it is built, so that after a failure half-way discard can remove the
        // unfinished file.
        m_pending.push_back(p);
        if (!buildDatabase(file, p.temp))
            return false;
    }
    return true;
}

// Writes default settings only where a file is missing or m_fresh is set. An existing ini file is
// kept whole, and keys it lacks are not added.
bool RootMaker::prepareIniFiles()
{
    const struct {
        const char* name;
        const std::vector<IniEntry>& entries;
    } files[] = {
        {paths::kMainIni, defaultMainIni()},
        {paths::kRzIni, defaultRzIni()},
        {paths::kScaleIni, defaultScaleIni()},
        {paths::kConvertIni, defaultConvertIni()},
    };
    for (const auto& f : files) {
        const QString path = target(m_root, QString::fromLatin1(f.name));
        if (QFileInfo::exists(path) && !m_fresh)
            continue;
        const Pending p{tempNameFor(path), path};
        m_pending.push_back(p);
        QFile out(p.temp);
        const QByteArray text = iniText(f.entries);
        // write may only fill the buffer, so flush is asked as well: a full disk can first show up
        // there. The size is compared because a short write is a failure too.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size() || !out.flush())
            return fail(QStringLiteral("cannot write %1: %2").arg(p.temp, out.errorString()));
        out.close();
    }
    return true;
}

// The descriptor files go to the root's "desc" folder; the data files that
// programs read from their own folder (the label designer's field lists) to
// its "bin" folder.
bool RootMaker::prepareSharedFiles(const QString& shareFolder, const QString& rootFolder)
{
    const QString source = QDir(m_share).filePath(shareFolder);
    if (!QFileInfo(source).isDir())
        return true; // nothing shipped yet
    const QString targetDir = target(m_root, rootFolder);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = QDir(source).relativeFilePath(from);
        QString dir = targetDir;
        const QStringList pieces = relative.split(u'/');
        // For a/b/c.txt the loop visits a and b, and c.txt is handled after it; a file directly in
        // the source has one piece and skips the loop. Each folder is looked up in its existing
        // spelling before one is made.
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
            dir = target(dir, pieces[i]);
            if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir))
                return fail(QStringLiteral("cannot create the folder %1").arg(dir));
        }
        const QString to = target(dir, pieces.last());
        if (QFileInfo::exists(to) && !m_fresh)
            continue;
        const Pending p{tempNameFor(to), to};
        m_pending.push_back(p);
        // QFile::copy refuses to write over an existing file, so a leftover of that name has to go
        // first.
        QFile::remove(p.temp);
        if (!QFile::copy(from, p.temp))
            return fail(QStringLiteral("cannot copy %1 to %2").arg(from, p.temp));
    }
    return true;
}

// Kept databases are completed before the first rename, so a failure there leaves the targets of
// the pending files as they were. Databases completed by then keep what they gained.
bool RootMaker::commit()
{
    // Kept databases gain the tables a newer suite added, and the language
    // database the texts its windows now show; their rows stay.
    for (const auto& [file, path] : m_toComplete) {
        db::Database db;
        if (!db.open(path, false) || !schema::createSchema(db, file))
            return fail(QStringLiteral("%1: %2").arg(path, db.lastError()));
        if (file == schema::DbFile::Language) {
            QString error;
            int added = 0;
            int filled = 0;
            if (!loadLanguageTexts(db, QDir(m_share).filePath(QStringLiteral("lang")), &error, true, &added, &filled))
                return fail(QStringLiteral("%1: %2").arg(path, error));
            if (added > 0)
                m_actions << QStringLiteral("added %1 language texts to %2").arg(added).arg(path);
            if (filled > 0)
                m_actions << QStringLiteral("filled %1 empty language texts in %2").arg(filled).arg(path);
        }
        m_actions << QStringLiteral("kept %1").arg(path);
    }
    for (size_t i = 0; i < m_pending.size(); ++i) {
        const Pending& p = m_pending[i];
        // Asked before the rename, after which the target exists in either case.
        const bool replacing = QFileInfo::exists(p.target);
        QString error;
        if (!replaceFile(p.temp, p.target, &error)) {
            // Files before i are in place already and leave the list; discard then removes the
            // temporaries from i on. With five files and a failure at i = 2, two targets stay as
            // renamed and three temporaries are deleted. The erase shifts the elements, so p must
            // not be used after it.
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(i));
            return fail(error);
        }
        // A log of the replaced database must not be replayed into the new one.
        QFile::remove(p.target + QStringLiteral("-wal"));
        QFile::remove(p.target + QStringLiteral("-shm"));
        QFile::remove(p.target + QStringLiteral("-journal"));
        m_actions << QStringLiteral("%1 %2").arg(replacing ? QStringLiteral("replaced") : QStringLiteral("made"), p.target);
    }
    // The temporaries have become the targets, so nothing is left for discard to remove.
    m_pending.clear();
    m_toComplete.clear();
    return true;
}

} // namespace zd
