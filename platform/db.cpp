/*
 * Wraps SQLite for Qt code. A Database owns the connection and compiles SQL into Statements, which
 * bind parameters, step through rows and convert columns; query copies all rows into a Recordset
 * that lives on without the connection. Failures come back as return values, with the text left in
 * the Database's last error. Transaction nests by means of a depth counter in the Database, and
 * ReadTransaction holds one state of the file over several reads. TextFinder does the ASCII
 * case-blind search behind the SQL function contains_text. Statements and transactions refer to
 * their Database, which must outlive their use.
 */
#include "platform/db.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QUrl>
#include <QTime>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zd::db {

// ---------------------------------------------------------------- Recordset

Recordset::Recordset(QStringList fields, std::vector<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

// -1 for an unknown name, which value() turns into an empty QVariant.
int Recordset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Recordset::setAbsolutePosition(int position)
{
    // Positions count from 1, the index from 0. With 3 rows, position 2 gives index 1, 0 gives
    // index 0, and 9 gives 3, just past the last row.
    m_pos = qBound(0, position - 1, recordCount());
}

int Recordset::pageCount() const
{
    // Rounds up: 21 rows at 10 a page give (21 + 9) / 10 = 3 pages, and no rows give 0. The page
    // size must not be zero.
    return (recordCount() + m_pageSize - 1) / m_pageSize;
}

int Recordset::absolutePage() const
{
    // Page 0 means that no row is current.
    if (eof() || m_pos < 0)
        return 0;
    return m_pos / m_pageSize + 1;
}

void Recordset::setAbsolutePage(int page)
{
    if (page < 1)
        page = 1;
    // Computed in 64 bits, since a large page number times the page size can exceed an int. Page 3
    // at 10 a page starts at index 20; with only 15 rows the position becomes 15, the end.
    const qint64 start = qint64(page - 1) * m_pageSize;
    m_pos = start >= recordCount() ? recordCount() : static_cast<int>(start);
}

// Off the rows, or with a bad index, the answer is an empty QVariant, so callers need not test
// first.
QVariant Recordset::value(int index) const
{
    if (eof() || m_pos < 0 || index < 0 || index >= fieldCount())
        return {};
    return m_rows[m_pos].value(index);
}

QVariant Recordset::value(const QString& name) const
{
    return value(fieldIndex(name));
}

qint64 Recordset::integer(const QString& name, qint64 def) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return def;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    // Text such as "12.7" is no whole number, so it is read as a double and cut to 12. Text that
    // is no number at all gives the default.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<qint64>(d) : def;
}

double Recordset::number(const QString& name, double def) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return def;
    bool ok = false;
    // Goes through the text form, so numbers stored as text convert the same way as numeric
    // columns.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : def;
}

// ---------------------------------------------------------------- values

QVariant storable(const QVariant& value)
{
    // SQLite has no boolean or date type. Dates become text with the year first and fixed widths,
    // so comparing the text also compares the time; fractions of a second are dropped.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value;
    }
}

namespace {

// Returns SQLite's result code, which the caller passes to bound().
int bindOne(sqlite3_stmt* stmt, int index, const QVariant& raw)
{
    const QVariant v = storable(raw);
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the local byte array is
        // gone when this returns.
        return sqlite3_bind_blob64(stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT);
    }
    default: {
        const QString s = v.toString();
        // The length is in bytes, two for each UTF-16 unit. Types without a case of their own are
        // stored as their text.
        return sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

QVariant readColumn(sqlite3_stmt* stmt, int index)
{
    // The type is asked before the value is fetched, because fetching may convert the column and
    // its type is undefined after that.
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_TEXT: {
        const auto* data = static_cast<const char16_t*>(sqlite3_column_text16(stmt, index));
        // Asked after the text16 call, so that it measures the converted text; it counts bytes,
        // hence the division by two. The QString copies the characters, which SQLite keeps only
        // until the next step.
        const int bytes = sqlite3_column_bytes16(stmt, index);
        return QVariant(QString::fromUtf16(data, bytes / 2));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, index)));
    }
    default:
        // NULL becomes an empty QVariant, for which integer() and number() give their default.
        return QVariant();
    }
}

} // namespace

// ---------------------------------------------------------------- Statement

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_failed(other.m_failed)
{
    // Leaves one owner of the handle, so that it is finalized once.
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // The statement held so far is finalized first, or its handle would be lost.
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_failed = other.m_failed;
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        // sqlite3_reset alone keeps the old parameter values.
        sqlite3_clear_bindings(m_stmt);
    }
    m_failed = false;
}

// Every bind passes its result through here. A failure is remembered, and step() then refuses to
// run the statement with a parameter missing.
bool Statement::bound(int rc)
{
    if (rc == SQLITE_OK)
        return true;
    m_failed = true;
    m_db->setError(QStringLiteral("bind"));
    return false;
}

// Parameters count from 1, as in SQLite.
bool Statement::bindValue(int index1, const QVariant& value)
{
    return m_stmt && bound(bindOne(m_stmt, index1, value));
}

bool Statement::bind(const QVariantList& params)
{
    if (!m_stmt)
        return false;
    reset();
    // SQLite would take a parameter that was not given as NULL without a word, so the counts must
    // agree exactly. The message is set by hand because SQLite itself has reported no error here.
    if (params.size() != sqlite3_bind_parameter_count(m_stmt)) {
        m_failed = true;
        m_db->m_lastError = QStringLiteral("statement takes %1 parameters, %2 given")
                                .arg(sqlite3_bind_parameter_count(m_stmt))
                                .arg(params.size());
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (!bindValue(i + 1, params[i]))
            return false;
    }
    return true;
}

// False means either that the rows are at an end or that the step failed; failed() tells the two
// apart. After a failure nothing more runs until reset().
bool Statement::step()
{
    if (!m_stmt || m_failed)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_failed = true;
        m_db->setError(QStringLiteral("step"));
    }
    return false;
}

bool Statement::exec(const QVariantList& params)
{
    if (!bind(params))
        return false;
    while (step()) {
    }
    const bool ok = !m_failed;
    // Ends the execution, so that the statement does not hold its locks until it is destroyed.
    sqlite3_reset(m_stmt);
    return ok;
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int index) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, index)) : QString();
}

QVariant Statement::column(int index) const
{
    return m_stmt ? readColumn(m_stmt, index) : QVariant();
}

// Ask this before reading the column by another method, as a conversion can change what SQLite
// reports.
Statement::Kind Statement::columnKind(int index) const
{
    if (!m_stmt)
        return Kind::Null;
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER: return Kind::Integer;
    case SQLITE_FLOAT: return Kind::Real;
    case SQLITE_TEXT: return Kind::Text;
    case SQLITE_BLOB: return Kind::Blob;
    default: return Kind::Null;
    }
}

// NULL reads as 0 here, and also in columnDouble; columnKind distinguishes it.
qint64 Statement::columnInt64(int index) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, index) : 0;
}

double Statement::columnDouble(int index) const
{
    return m_stmt ? sqlite3_column_double(m_stmt, index) : 0.0;
}

QString Statement::columnText(int index) const
{
    if (!m_stmt || sqlite3_column_type(m_stmt, index) == SQLITE_NULL)
        return QString();
    const auto* data = static_cast<const char16_t*>(sqlite3_column_text16(m_stmt, index));
    return QString::fromUtf16(data, sqlite3_column_bytes16(m_stmt, index) / 2);
}

// The view points into SQLite's memory. It ends with the next step or reset, or when the column is
// read in another form, so copy what must last longer.
QByteArrayView Statement::columnUtf8(int index) const
{
    if (!m_stmt)
        return {};
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    return data ? QByteArrayView(data, sqlite3_column_bytes(m_stmt, index)) : QByteArrayView();
}

Statement::Value Statement::value(int index) const
{
    Value v;
    if (!m_stmt)
        return v;
    // The column's value object is read on this connection's own thread
    // only, which is all that SQLite asks of it.
    sqlite3_value* value = sqlite3_column_value(m_stmt, index);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        v.kind = Kind::Integer;
        v.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        v.kind = Kind::Real;
        v.real = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The kind is settled before the text is fetched, since fetching may convert the value. A
        // blob's bytes come out through the same view, which is borrowed as in columnUtf8.
        v.kind = sqlite3_value_type(value) == SQLITE_TEXT ? Kind::Text : Kind::Blob;
        const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
        v.utf8 = data ? QByteArrayView(data, sqlite3_value_bytes(value)) : QByteArrayView();
        break;
    }
    default:
        break;
    }
    return v;
}

bool Statement::bindInt64(int index1, qint64 value)
{
    return m_stmt && bound(sqlite3_bind_int64(m_stmt, index1, value));
}

// Without a copy, the caller keeps the bytes unchanged until the parameter is bound anew or the
// statement is gone.
bool Statement::bindUtf8(int index1, QByteArrayView utf8, Copy copy)
{
    // An empty view still binds the empty text, never Null.
    static const char empty = 0;
    const char* data = utf8.data() ? utf8.data() : &empty;
    return m_stmt
        && bound(sqlite3_bind_text64(m_stmt, index1, data, static_cast<sqlite3_uint64>(utf8.size()),
                                     copy == Copy::Yes ? SQLITE_TRANSIENT : SQLITE_STATIC, SQLITE_UTF8));
}

// For parameters bound one at a time. They keep their values after the run, so a loop need only
// bind those that change; after a failure, reset() must come first.
bool Statement::run()
{
    if (!m_stmt || m_failed)
        return false;
    while (step()) {
    }
    const bool ok = !m_failed;
    sqlite3_reset(m_stmt);
    return ok;
}

// ---------------------------------------------------------------- Database

Database::~Database()
{
    close();
}

void Database::setError(const QString& context)
{
    // SQLite describes its most recent failure, so this has to follow the failed call directly.
    // The context is used only when there is no connection to ask.
    m_lastError = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : context;
}

namespace {

// Takes the group's and others' rights from the database and its -wal and
// -shm files where this user may; SQLite makes new -wal and -shm files with
// the database's own mode.
void keepToOwner(const QString& path)
{
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        const QByteArray name = QFile::encodeName(file);
        struct stat info {};
        // Touches only regular files of this user that have some group or other right: mode 0644
        // has 044 in those places and becomes 0600.
        if (::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0
            && info.st_uid == ::geteuid())
            ::chmod(name.constData(), info.st_mode & 0700);
    }
}

// contains_text(text, part), see TextFinder. The name queries over every
// PLU use it: LIKE matches its pattern character by character from every
// place of every name, several times slower.
void containsText(sqlite3_context* context, int, sqlite3_value** argv)
{
    // Returning without a result makes the SQL result NULL, as with SQL's own operators.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    // NULL was ruled out above, so a null pointer here means that memory ran out.
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // The part folded once is kept with the statement while its value stays.
    if (const auto* kept = static_cast<const TextFinder*>(sqlite3_get_auxdata(context, 1))) {
        sqlite3_result_int(context, kept->foundIn(QByteArrayView(text, size)) ? 1 : 0);
        return;
    }
    const auto* part = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!part) {
        sqlite3_result_error_nomem(context);
        return;
    }
    auto* finder = new TextFinder(QByteArrayView(part, sqlite3_value_bytes(argv[1])));
    sqlite3_result_int(context, finder->foundIn(QByteArrayView(text, size)) ? 1 : 0);
    // Comes after the finder's last use: SQLite may delete the object at once when it cannot keep
    // it. Otherwise it deletes it when the statement ends or the part changes.
    sqlite3_set_auxdata(context, 1, finder, [](void* p) { delete static_cast<TextFinder*>(p); });
}

// Opens the file by this name with these flags, waiting up to 15 seconds
// for another connection's lock; on failure nothing stays open and error
// says why, naming the file.
sqlite3* openHandle(const QByteArray& name, int flags, const QString& path, QString* error)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(name.constData(), &handle, flags, nullptr) != SQLITE_OK) {
        *error = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("cannot open database");
        *error += QStringLiteral(" (%1)").arg(path);
        // A failed open usually still yields a handle, which holds the error text and has to be
        // closed.
        sqlite3_close(handle);
        return nullptr;
    }
    sqlite3_busy_timeout(handle, 15000);
    // Functions belong to one connection, so each newly opened one registers it again.
    sqlite3_create_function_v2(handle, "contains_text", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, containsText, nullptr, nullptr, nullptr);
    return handle;
}

} // namespace

bool Database::CreateOwnerOnly(const QString& path)
{
    // O_EXCL makes this fail when the file exists, so an existing database is never touched and
    // false does not always mean trouble.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool Database::open(const QString& path, bool create)
{
    close();
    m_path = path;
    // Made empty and owner-only before SQLite writes a byte into it.
    if (create)
        CreateOwnerOnly(path);
    // Done before opening for files that already exist, and repeated at the end because switching
    // to WAL can bring the -wal and -shm files into being.
    keepToOwner(path);
    // A connection belongs to the thread that uses it (the suite shares none
    // between threads), so SQLite need not lock it on every call.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    // Without this flag a missing file is an error instead of a new, empty database.
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    m_db = openHandle(path.toUtf8(), flags, path, &m_lastError);
    if (!m_db)
        return false;
    // A Jet file that is not an SQLite file fails here, not at first use.
    if (!exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !exec(QStringLiteral("PRAGMA synchronous=NORMAL"))) {
        const QString err = m_lastError;
        close();
        m_lastError = err + QStringLiteral(" (%1)").arg(path);
        return false;
    }
    keepToOwner(path);
    return true;
}

namespace {

// A database in WAL mode whose log is gone was closed by its last writer.
// A read-only connection would still leave an empty log and shared-memory
// file beside it; opened as immutable it needs neither.
bool closedWalDatabase(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    // The header's byte at offset 18 is 2 in WAL mode. A -wal file still present may hold commits
    // not yet in the main file, which an immutable connection would not see.
    return header.size() == 20 && header.startsWith(QByteArrayView("SQLite format 3\0", 16)) && header.at(18) == 2 &&
           !QFile::exists(path + QStringLiteral("-wal"));
}

} // namespace

bool Database::openReadOnly(const QString& path)
{
    close();
    m_path = path;
    // The URL form escapes characters such as ? and # in the path, so that only the added
    // parameter is read as one. An ordinary path is passed on as it is.
    const QByteArray name = closedWalDatabase(path)
                                ? QUrl::fromLocalFile(path).toEncoded() + QByteArrayLiteral("?immutable=1")
                                : path.toUtf8();
    m_db = openHandle(name, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, path, &m_lastError);
    if (!m_db)
        return false;
    // Lets copyFrom refuse early with a message of its own.
    m_readOnly = true;
    // SQLite reads the header only at the first statement: a file that is
    // not a database fails here, not later.
    if (!scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid()) {
        const QString err = m_lastError;
        close();
        m_lastError = err + QStringLiteral(" (%1)").arg(path);
        return false;
    }
    return true;
}

// Replaces the whole content of this database with that of the source.
bool Database::copyFrom(Database& source)
{
    if (!m_db || !source.m_db) {
        m_lastError = QStringLiteral("database not open");
        return false;
    }
    if (m_readOnly) {
        m_lastError = QStringLiteral("database opened for reading only (%1)").arg(m_path);
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(m_db, "main", source.m_db, "main");
    if (!backup) {
        setError(QStringLiteral("backup"));
        return false;
    }
    // All pages in one step: one write transaction on this database, and
    // the destination's busy time-out waits for its other writers.
    const int rc = sqlite3_backup_step(backup, -1);
    // Must be called after a failed step too, as it frees the backup; the step's own code is kept
    // for the message.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        m_lastError = QString::fromUtf8(sqlite3_errstr(rc));
        return false;
    }
    // The kept column names described the content just replaced.
    m_columns.clear();
    return true;
}

void Database::close()
{
    if (m_db) {
        // The v2 form allows statements that are still alive: SQLite frees the connection when the
        // last of them is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // The object can be opened again, so nothing of the old connection may carry over.
    m_savepointDepth = 0;
    m_readOnly = false;
    m_columns.clear();
}

void Database::forgetColumnsIfSchemaChange(const QByteArray& sql)
{
    if (m_columns.isEmpty())
        return;
    qsizetype i = 0;
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n'))
        ++i;
    // Five letters are enough: CREATE TABLE gives CREAT, and DROP is compared with its blank.
    // Shorter text gives a shorter word and matches none.
    const QByteArrayView word = QByteArrayView(sql).sliced(i, qMin<qsizetype>(5, sql.size() - i));
    if (word.compare("CREAT", Qt::CaseInsensitive) == 0 || word.compare("ALTER", Qt::CaseInsensitive) == 0
        || word.compare("DROP ", Qt::CaseInsensitive) == 0)
        m_columns.clear();
}

// Compiles only the first statement of the text; execScript is for several. On failure the result
// is a Statement for which isValid() is false.
Statement Database::prepare(const QString& sql)
{
    if (!m_db) {
        m_lastError = QStringLiteral("database is not open");
        return {};
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    forgetColumnsIfSchemaChange(utf8);
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        setError(QStringLiteral("prepare"));
        sqlite3_finalize(stmt);
        return {};
    }
    return Statement(this, stmt);
}

bool Database::exec(const QString& sql, const QVariantList& params)
{
    Statement st = prepare(sql);
    if (!st.isValid())
        return false;
    return st.exec(params);
}

bool Database::execScript(const QString& sql)
{
    if (!m_db) {
        m_lastError = QStringLiteral("database is not open");
        return false;
    }
    // A script may change any table.
    m_columns.clear();
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(err ? err : "error");
        // The message was allocated by SQLite and must go back to it.
        sqlite3_free(err);
        return false;
    }
    return true;
}

// No value means failure, while a Recordset without rows means that nothing matched.
std::optional<Recordset> Database::query(const QString& sql, const QVariantList& params)
{
    Statement st = prepare(sql);
    if (!st.isValid() || !st.bind(params))
        return std::nullopt;
    QStringList fields;
    for (int i = 0; i < st.columnCount(); ++i)
        fields << st.columnName(i);
    std::vector<QVariantList> rows;
    while (st.step()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row << st.column(i);
        rows.push_back(std::move(row));
    }
    // The loop also ends on an error, and the rows read up to then are dropped rather than passed
    // off as complete.
    if (st.failed())
        return std::nullopt;
    return Recordset(std::move(fields), std::move(rows));
}

// The default stands for a failure or for no row at all. A row whose first column is NULL gives an
// empty QVariant instead.
QVariant Database::scalar(const QString& sql, const QVariantList& params, const QVariant& def)
{
    Statement st = prepare(sql);
    if (!st.isValid() || !st.bind(params))
        return def;
    if (!st.step())
        return def;
    return st.column(0);
}

bool Database::inTransaction() const
{
    // SQLite leaves autocommit mode for as long as a transaction is open, however it was begun.
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

qint64 Database::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool Database::tableExists(const QString& table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND name = ? COLLATE NOCASE"),
                  {table}, 0)
               .toLongLong() > 0;
}

QStringList Database::readColumns(const QString& table)
{
    ++m_columnReads;
    QStringList out;
    auto rs = query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    if (!rs)
        return out;
    for (const auto& row : rs->rows())
        out << row.value(0).toString();
    // A table that is not there yet is looked up again next time.
    if (!out.isEmpty())
        m_columns.insert(table.toUpper(), out);
    return out;
}

// Kept under the upper-case name, so "plu" and "PLU" share one entry.
QStringList Database::columns(const QString& table)
{
    const auto it = m_columns.constFind(table.toUpper());
    return it != m_columns.constEnd() ? *it : readColumns(table);
}

// Returns the column in the table's own spelling, or an empty string when there is none: " price "
// finds a column named Price.
QString Database::checkedColumn(const QString& table, const QString& column)
{
    const QString wanted = column.trimmed();
    const auto find = [&wanted](const QStringList& names) {
        for (const QString& c : names) {
            if (c.compare(wanted, Qt::CaseInsensitive) == 0)
                return c;
        }
        return QString();
    };
    const auto it = m_columns.constFind(table.toUpper());
    if (it != m_columns.constEnd()) {
        const QString found = find(*it);
        if (!found.isEmpty())
            return found;
    }
    // Not among the kept names: the table may have gained the column since.
    return find(readColumns(table));
}

Database::ChangeStamp Database::changeStamp()
{
    ChangeStamp stamp;
    if (!m_db)
        return stamp;
    // data_version sees the commits of other connections, the change count
    // those of this one.
    bool ok = false;
    const qint64 version = scalar(QStringLiteral("PRAGMA data_version")).toLongLong(&ok);
    if (!ok)
        return stamp;
    stamp.dataVersion = version;
    // Meaningful only against an earlier stamp of this same connection, since both numbers are
    // counted per connection.
    stamp.ownChanges = sqlite3_total_changes64(m_db);
    return stamp;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db) : m_db(db)
{
    // Depth 0 begins a real transaction; deeper ones become savepoints named by their depth, so
    // the first nested one is zd_sp1. Nested objects must end in the reverse order of their start.
    m_outer = db.m_savepointDepth == 0;
    m_name = QStringLiteral("zd_sp%1").arg(db.m_savepointDepth);
    // The outer transaction takes the write lock at once, so two programs that
    // both write wait for each other instead of failing halfway.
    const bool ok = m_outer ? db.exec(QStringLiteral("BEGIN IMMEDIATE"))
                            : db.exec(QStringLiteral("SAVEPOINT ") + m_name);
    // The depth rises only on success and falls once, in commit or rollback. When the start
    // failed, commit() returns false and the destructor does nothing.
    if (ok) {
        m_active = true;
        ++db.m_savepointDepth;
    }
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

// Committing a nested transaction only folds its changes into the one around it, whose rollback
// still undoes them.
bool Transaction::commit()
{
    if (!m_active)
        return false;
    const bool ok = m_outer ? m_db.exec(QStringLiteral("COMMIT"))
                            : m_db.exec(QStringLiteral("RELEASE ") + m_name);
    if (!ok) {
        // A failed COMMIT can leave the transaction open, so it is undone here and the write lock
        // is not kept.
        rollback();
        return false;
    }
    m_active = false;
    --m_db.m_savepointDepth;
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    // The statements below may overwrite the error that led to the rollback, so it is put back
    // afterwards.
    const QString err = m_db.m_lastError;
    if (m_outer) {
        m_db.exec(QStringLiteral("ROLLBACK"));
    } else {
        m_db.exec(QStringLiteral("ROLLBACK TO ") + m_name);
        // ROLLBACK TO undoes the changes but leaves the savepoint in place; RELEASE removes it.
        m_db.exec(QStringLiteral("RELEASE ") + m_name);
    }
    m_db.m_lastError = err;
    m_active = false;
    --m_db.m_savepointDepth;
}

// Joins a transaction that is already open. The one it begins itself does not raise the depth, so
// a Transaction started inside it would try a second BEGIN and fail.
ReadTransaction::ReadTransaction(Database& db) : m_db(db)
{
    // A deferred BEGIN: the first read takes the file's state and keeps it.
    if (!db.inTransaction())
        m_began = db.exec(QStringLiteral("BEGIN"));
    m_active = m_began || db.inTransaction();
}

ReadTransaction::~ReadTransaction()
{
    // Ends only what it began, and only if SQLite has not already rolled it back after an error.
    if (m_began && m_db.inTransaction())
        m_db.exec(QStringLiteral("COMMIT"));
}

namespace {

// Must fold exactly as folded() does, because foundIn compares its result with the folded part.
// Bytes of multi-byte UTF-8 characters lie outside A to Z and pass unchanged.
char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

} // namespace

TextFinder::TextFinder(QByteArrayView part)
    : m_part(folded(part)), m_searcher(m_part.constData(), m_part.constData() + m_part.size())
{
}

QByteArray TextFinder::folded(QByteArrayView text)
{
    // Qt folds ASCII letters only.
    return text.toByteArray().toLower();
}

// Folds the text byte by byte while comparing, so no copy is made per row. In "Cola Zero" the part
// "ZERO", kept as "zero", is found at 5, where 5 + 4 still fits the 9 bytes.
bool TextFinder::foundIn(QByteArrayView text) const
{
    const qsizetype n = m_part.size();
    // An empty part is in every text; the test also protects the reading of part[0] below.
    if (n == 0)
        return true;
    const char* part = m_part.constData();
    const char* data = text.data();
    for (qsizetype at = 0; at + n <= text.size(); ++at) {
        if (foldAscii(data[at]) != part[0])
            continue;
        qsizetype k = 1;
        while (k < n && foldAscii(data[at + k]) == part[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

// For repeated searches in one text that the caller has already put through folded(); an unfolded
// text would miss its capitals. Positions are bytes, not characters.
qsizetype TextFinder::indexInFolded(QByteArrayView foldedText, qsizetype from) const
{
    if (from < 0 || from > foldedText.size())
        return -1;
    const char* end = foldedText.data() + foldedText.size();
    const char* at = m_searcher(foldedText.data() + from, end).first;
    // The end normally means not found. An empty part is found right at from, which may itself be
    // the end: in "cola" from 4 the answer is 4, not -1.
    return at == end && !m_part.isEmpty() ? -1 : at - foldedText.data();
}

} // namespace zd::db
