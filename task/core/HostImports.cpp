/*
 * Decides which host files need importing by comparing their times with stamps kept in an ini
 * file, and hands the changed ones to the converter. Import serves all three kinds, with keysOf
 * supplying the key and message names for each. A successful full-data import resets the update
 * file's pointer and stamps, so that the next update import takes that file from its top.
 * CheckUpdateFile uses the same stamps to hold off emptying the file while it has changes not yet
 * imported. The stamps and the pointer live outside this class, so they outlast a restart.
 */
#include "task/core/HostImports.h"

#include "common/IniValues.h"
#include "conversion/script/DateText.h"
#include "platform/inifile.h"
#include "task/core/FileTimes.h"
#include "task/core/TaskLog.h"
#include "task/core/TaskSettings.h"
#include "task/core/TaskTexts.h"

#include <QFile>

#include <cmath>

namespace zd::zoltbot {
namespace {

// The spelling is part of the file format: FtpExchange reads the trace file name from a section
// spelled the same way.
const QString kCustom = QStringLiteral("ConvertCunstomData");
const QString kGlobal = QStringLiteral("Global");
const QString kResumeKey = QStringLiteral("FileLineFlag");

// The ini keys and message names of one host file. Only notConfigured and recreated may be null,
// as Import tests just these two before use.
struct FileKeys {
    const char* name;
    const char* created;
    const char* modified;
    const char* missing;        // reported when the file is not there
    const char* start;
    const char* done;
    const char* failed;
    const char* notConfigured;  // logged when no file is named (nothing for trace files)
    const char* recreated;      // logged when the file was made anew
};

// The tables are static, so the returned reference stays valid after the call.
const FileKeys& keysOf(HostFile which)
{
    static const FileKeys full{"FullDataFileName", "FullDataFileCreateTime", "FullDataFileModifyTime",
                               "msgFullDataMissing", "msgFullDataStart", "msgFullDataDone", "msgFullDataFailed",
                               "msgFullDataNoName", nullptr};
    static const FileKeys update{"UpdateDataFileName", "UpdateDataFileCreateTime", "UpdateDataFileModifyTime",
                                 "msgUpdateDataMissing", "msgUpdateDataStart", "msgUpdateDataDone",
                                 "msgUpdateDataFailed", "msgUpdateDataNoName", "msgUpdateDataRecreated"};
    static const FileKeys trace{"TraceDataFileName", "TraceDataFileCreateTime", "TraceDataFileModifyTime",
                                "msgTraceDataMissing", "msgTraceDataStart", "msgTraceDataDone", "msgTraceDataFailed",
                                nullptr, "msgTraceDataRecreated"};
    switch (which) {
    case HostFile::FullData:
        return full;
    case HostFile::UpdateData:
        return update;
    case HostFile::TraceData:
        // Leaves the switch for the return below it, so that every path returns a table.
        break;
    }
    return trace;
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Gives nothing for empty or unreadable text and leaves the fallback to the caller: ReadStamp puts
// a fixed old date there, IsSameDayAsNow answers no.
std::optional<QDateTime> parseStamp(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QDateTime iso = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (iso.isValid())
        return iso;
    // Stamps written by earlier installations in the general date form.
    double serial = 0;
    if (script::DateText::parse(t, &serial))
        return script::DateText::toDateTime(serial);
    return std::nullopt;
}

} // namespace

HostImports::HostImports(const QString& convertIni, HostConverter& converter, const FileTimes& times, TaskLog& log,
                         const TaskTexts& texts)
    : m_convertIni(convertIni), m_converter(converter), m_times(times), m_log(log), m_texts(texts)
{
}

QDateTime HostImports::ReadStamp(const QString& text)
{
    // A missing stamp thus becomes an old but valid time, from which a file's real modification
    // time differs, so the first import runs.
    return parseStamp(text).value_or(QDateTime(QDate(2007, 1, 1), QTime(0, 0)));
}

QString HostImports::StampText(const QDateTime& when)
{
    // Fractions of a second are dropped here, which is why Differs compares whole seconds. An
    // invalid time becomes an empty text.
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

bool HostImports::Differs(const QDateTime& stored, const QDateTime& current)
{
    // Comes first, so that a file system without creation times does not make the file look new at
    // each block.
    if (!current.isValid())
        return false;
    // A file changed at 12:00:00.900 is stored as 12:00:00 and must count as equal, or it would be
    // imported again and again.
    return !stored.isValid() || stored.toSecsSinceEpoch() != current.toSecsSinceEpoch();
}

qint64 HostImports::SizeInKB(qint64 bytes)
{
    const qint64 whole = bytes / 1024;
    const qint64 rest = bytes % 1024;
    // 1536 bytes are 1 KB and 512 bytes: 1 is odd, so the result is 2. 2560 bytes are 2 KB and 512
    // bytes and stay 2; 2561 bytes give 3.
    if (rest > 512 || (rest == 512 && whole % 2 == 1))
        return whole + 1;
    return whole;
}

std::optional<int> HostImports::HourOf(const QString& timeText)
{
    const QString t = timeText.trimmed();
    // A bare "8" is no time, and "24:00" fails the range below. Without an hour, CheckUpdateFile
    // does not empty the file.
    if (!t.contains(QLatin1Char(':')))
        return std::nullopt;
    bool ok = false;
    const int hour = t.section(QLatin1Char(':'), 0, 0).trimmed().toInt(&ok);
    if (!ok || hour < 0 || hour > 23)
        return std::nullopt;
    return hour;
}

bool HostImports::IsSameDayAsNow(const QString& stored, const QDateTime& now)
{
    // Uses parseStamp and not ReadStamp, so that unreadable text is no day at all rather than the
    // fallback date.
    const auto when = parseStamp(stored);
    return when && when->date() == now.date();
}

QString HostImports::readKey(const QString& name) const
{
    return IniValues::GetFromINI(kCustom, name, m_convertIni, 255);
}

void HostImports::writeKey(const QString& name, const QString& value)
{
    // Saves the write when nothing changed, for example while a file stays missing block after
    // block.
    if (readKey(name) == value)
        return;
    QString error;
    // A failed write is logged and the caller goes on. A stamp that was not written keeps its old
    // value, so the file is imported again.
    if (!ini::writeString(m_convertIni, kCustom, name, value, &error))
        m_log.ShowError(QStringLiteral("WriteToINI(%1,%2)").arg(kCustom, name), error);
}

void HostImports::resetPointer()
{
    // A pointer kept for the settings file counted the old lines too.
    m_converter.ForgetKeptPointer();
    // Both places must be reset: a pointer still held by the converter would otherwise outlive the
    // 0 written here.
    writeGlobal(kResumeKey, QStringLiteral("0"));
}

void HostImports::writeGlobal(const QString& name, const QString& value)
{
    QString error;
    if (!ini::writeString(m_convertIni, kGlobal, name, value, &error))
        m_log.ShowError(QStringLiteral("WriteToINI(%1,%2)").arg(kGlobal, name), error);
}

void HostImports::resetUpdateStamps()
{
    // The text is "2007-01-01 00:00:00", the same moment that ReadStamp gives for an empty stamp.
    const QString start = StampText(ReadStamp(QString()));
    writeKey(key(keysOf(HostFile::UpdateData).created), start);
    writeKey(key(keysOf(HostFile::UpdateData).modified), start);
}

qint16 HostImports::ImportFulldata()
{
    return Import(HostFile::FullData);
}

qint16 HostImports::ImportUpdateData()
{
    return Import(HostFile::UpdateData);
}

qint16 HostImports::ImportTraceData()
{
    return Import(HostFile::TraceData);
}

// Runs one import if the file changed. A result of 0 covers a missing name, a missing file, an
// unchanged file and a failed conversion alike; the messages tell them apart.
qint16 HostImports::Import(HostFile which)
{
    const FileKeys& keys = keysOf(which);
    m_log.clearCurrentMessage();
    const QString file = readKey(key(keys.name)).trimmed();
    if (file.isEmpty()) {
        // Unattended: no dialog asks for the name; the log says what is missing.
        if (keys.notConfigured)
            m_log.Do_Log(m_texts.global(key(keys.notConfigured)));
        return 0;
    }
    const QDateTime storedCreated = ReadStamp(readKey(key(keys.created)));
    const QDateTime storedModified = ReadStamp(readKey(key(keys.modified)));

    // Taken once, before the conversion, and these times are what is stored at the end. If the
    // host appends while the converter reads, the file's newer time differs from the stamp and the
    // next block imports it again.
    const FileStamp now = m_times.stamp(file);
    if (!now.exists) {
        m_log.Report(m_texts.global(key(keys.missing)));
        // Any file that appears later counts as changed.
        writeKey(key(keys.created), QString());
        writeKey(key(keys.modified), QString());
        return 0;
    }

    // Only the creation time tells a new file from a changed one. Where it is unknown, the
    // modification time alone decides whether to import, and the pointer is kept.
    const bool recreated = Differs(storedCreated, now.created);
    if (!recreated && !Differs(storedModified, now.modified))
        return 0;
    if (recreated && keys.recreated) {
        // Must precede the conversion: a pointer of 500 lines counted in the old file says nothing
        // about the new one.
        if (which == HostFile::UpdateData)
            resetPointer();
        m_log.Do_Log(m_texts.global(key(keys.recreated)));
    }

    m_log.Report(m_texts.global(key(keys.start)));
    bool imported = false;
    switch (which) {
    case HostFile::FullData:
        imported = m_converter.ConvertTXTfile(file, true);
        break;
    case HostFile::UpdateData:
        imported = m_converter.ConvertTXTfile(file, false);
        break;
    case HostFile::TraceData:
        imported = m_converter.ConvertTracefile(file);
        break;
    }
    if (!imported) {
        m_log.Report(m_texts.global(key(keys.failed)));
        return 0;
    }
    // A run that left anything out says so, and where it is listed: the
    // lines not imported, and apart from them the PLUs that stand in the
    // table without their records.
    const HostConverter::Refused refused =
        which == HostFile::TraceData ? HostConverter::Refused{} : m_converter.LastRefused();
    QString done = m_texts.global(key(keys.done));
    // A trace import comes here with both counts at 0, so that what an earlier PLU import left out
    // is not reported again.
    const std::pair<int, const char*> leftOut[] = {{refused.lines, "msgLinesNotImported"},
                                                   {refused.unbuilt, "msgPlusWithoutRecord"}};
    for (const auto& [count, text] : leftOut) {
        // The first arg fills the lowest place marker of the message with the count, the second
        // fills the next with the log.
        if (count > 0)
            done += QLatin1Char(' ') + m_texts.global(QString::fromLatin1(text)).arg(count).arg(refused.log);
    }
    m_log.Report(done);
    if (which == HostFile::FullData) {
        // The whole update file goes in again, on top of the new full data.
        resetPointer();
        // Needed together with the pointer: with the old stamps an unchanged update file would be
        // skipped, and with the old pointer its earlier lines would not count as new.
        resetUpdateStamps();
        m_log.Do_Log(m_texts.global(QStringLiteral("msgResumePointerReset")));
    }
    writeKey(key(keys.created), StampText(now.created));
    writeKey(key(keys.modified), StampText(now.modified));
    return 1;
}

// True says only that the file exists, also when emptying was not due, was put off or failed.
bool HostImports::CheckUpdateFile(const QDateTime& now)
{
    m_log.clearCurrentMessage();
    const QString file = readKey(key(keysOf(HostFile::UpdateData).name)).trimmed();
    if (file.isEmpty())
        return false;
    const FileStamp stamp = m_times.stamp(file);
    if (!stamp.exists)
        return false;
    const qint64 limit = TaskSettings::ReadUpdateFileMaxKB(m_convertIni);
    const auto hour = HourOf(TaskSettings::ReadClearUpdateFileTime(m_convertIni));
    // Compares rounded KB: with a limit of 100, a file of 102912 bytes (100.5 KB) rounds to 100
    // and stays, and one byte more makes it 101. Any call within the set hour qualifies.
    if (SizeInKB(stamp.size) > limit && hour && *hour == now.time().hour()) {
        // Lines the host wrote since the last import that went through would
        // be lost unread: the file waits until they are in.
        const FileKeys& keys = keysOf(HostFile::UpdateData);
        if (Differs(ReadStamp(readKey(key(keys.created))), stamp.created)
            || Differs(ReadStamp(readKey(key(keys.modified))), stamp.modified)) {
            m_log.Do_Log(m_texts.global(QStringLiteral("msgUpdateFileNotYetCleared")));
            return true;
        }
        // Emptied in place: the host keeps appending to the same file.
        QFile f(file);
        // On failure the old lines are still there, so the method returns before the pointer that
        // counts them is reset.
        if (!f.resize(0)) {
            m_log.ShowError(QStringLiteral("CheckUpdateFile()"), f.errorString());
            return true;
        }
        // The pointer counted the old lines; the new ones start at the top.
        resetPointer();
        m_log.Report(m_texts.global(QStringLiteral("msgUpdateFileCleared")));
    }
    return true;
}

QString HostImports::GetTraceDelLegacyTime() const
{
    return readKey(QStringLiteral("TraceDelLegacyTime"));
}

void HostImports::SetTraceDelLegacyTime(const QString& value)
{
    // Stored as given; the form that StampText writes is one that IsSameDayAsNow can read back.
    writeKey(QStringLiteral("TraceDelLegacyTime"), value);
}

} // namespace zd::zoltbot
