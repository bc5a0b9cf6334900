#pragma once
// The host files the task imports in each interval block: the full-data
// file, the update-data file (which the host appends to) and the trace data
// file. A file is imported when its creation or modification time differs
// from the stamps kept in [ConvertCunstomData] of "ConvertFMT.ini". The
// stamps are written only after a successful import (or for a missing file),
// so a failed import is tried again at the next block.
//
// The update-data file's resume pointer ([Global] FileLineFlag, which the
// conversion library advances) starts again at 0 when the file was made
// anew, after every full-data import, and when the task empties the file
// because it grew past its limit.
#include <QDateTime>
#include <QString>

#include <optional>

namespace zd::zoltbot {

class FileTimes;
class TaskLog;
class TaskTexts;

// The conversion library's calls (ZoltmorphBGD.ZoltPLUConvert), behind an
// interface so that a test can stand in for the library.
class HostConverter {
public:
    virtual ~HostConverter() = default;
    // The library's own result: false when the file is missing or the
    // import could not run.
    virtual bool ConvertTXTfile(const QString& file, bool fullData) = 0;
    virtual bool ConvertTracefile(const QString& file) = 0;
    // Removes the trace rows past their age; their number.
    virtual qint32 DelLegacyTrace() = 0;
    // Of the last PLU import: its lines not imported, its PLUs stored
    // without a scale record, and the log that lists both.
    struct Refused {
        int lines = 0;
        QString log;
        int unbuilt = 0;
    };
    virtual Refused LastRefused() const { return {}; }
    // The update file's pointer starts again at 0: one that the last import
    // kept with its rows for the settings file no longer counts. False when
    // that could not be recorded.
    virtual bool ForgetKeptPointer() { return true; }
    // At the task's start: a pointer an import kept with its rows but the
    // settings file never got (the task was killed between the two) is
    // written there. False when it cannot be.
    virtual bool SettleKeptPointer() { return true; }
};

enum class HostFile { FullData, UpdateData, TraceData };

class HostImports {
public:
    HostImports(const QString& convertIni, HostConverter& converter, const FileTimes& times, TaskLog& log,
                const TaskTexts& texts);

    // 1 when the file was imported, else 0.
    qint16 ImportFulldata();
    qint16 ImportUpdateData();
    qint16 ImportTraceData();
    qint16 Import(HostFile which);

    // Empties the update-data file when it is larger than [Global]
    // UdpFileMaxValue KB and the hour of [Global] ClearUPDFileTime is the
    // current hour. True when the file exists.
    bool CheckUpdateFile(const QDateTime& now);

    // When the out-of-date trace rows were last removed.
    QString GetTraceDelLegacyTime() const;
    void SetTraceDelLegacyTime(const QString& value);

    // Rules, for the tests as well.
    // The date and time of a stamp text; an empty text is 1 January 2007.
    static QDateTime ReadStamp(const QString& text);
    static QString StampText(const QDateTime& when);
    // Whether two times differ by one second or more; an unknown time
    // (the file system keeps none) never differs.
    static bool Differs(const QDateTime& stored, const QDateTime& current);
    // Whole KB, a half rounded to the even neighbour.
    static qint64 SizeInKB(qint64 bytes);
    // The hour of a time text ("8:00:00" and "08:00:00" are both hour 8).
    static std::optional<int> HourOf(const QString& timeText);
    // Whether the stored text is a date and time of the current calendar day.
    static bool IsSameDayAsNow(const QString& stored, const QDateTime& now);

private:
    QString readKey(const QString& key) const;
    void writeKey(const QString& key, const QString& value);
    void writeGlobal(const QString& key, const QString& value);
    // The update file's pointer starts again at 0.
    void resetPointer();
    void resetUpdateStamps();

    QString m_convertIni;
    HostConverter& m_converter;
    const FileTimes& m_times;
    TaskLog& m_log;
    const TaskTexts& m_texts;
};

} // namespace zd::zoltbot
