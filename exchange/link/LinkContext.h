#pragma once
// The module state of the data-exchange library: one set per thread, shared
// by every KVZTCP object of that thread and read by the result window. It
// holds the settings read at each exchange start, the library's logs and
// error reporter, its two database connections and language texts, the text
// codec of the records, the scale table of the last exchange, the exchange
// phase and flags, and the driver of the current run.
#include "common/DailyLog.h"
#include "common/ErrorReporter.h"
#include "common/LanguageTexts.h"
#include "common/MainSettings.h"
#include "common/ScaleTextCodec.h"
#include "exchange/link/DriverRun.h"
#include "exchange/link/ScaleTargets.h"
#include "platform/db.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace zd::zoltlink {

class FrmResult;

// Phases of an exchange as the result window names them.
enum ExchangePhase : qint16 {
    PhaseOpened = 0,
    PhaseWriting = 1,
    PhaseReading = 2,
    PhaseDeleting = 3,
    PhaseFinished = 4,
    PhasePreparing = 5,
    PhaseImporting = 6,
};

class LinkContext {
public:
    static LinkContext& current();

    // "ZOLTLINK" or "ZOLTLINKBGD": the name of the texts' rows (".DLL").
    static QString libraryName();
    static bool backgroundBuild();
    // The driver waits at most this long unless the settings say otherwise.
    static constexpr int kDefaultTimeOutSeconds = 3600;

    // Where things are: the root (parent of the library's folder), the
    // library's folder (exchange files, "status", "result", the logs) and
    // the driver program in it.
    QString RootFolder() const { return m_rootFolder; }
    QString LibraryFolder() const { return m_libraryFolder; }
    QString SettingsFile() const;
    QString DriverProgram() const;

    // Reads the settings anew (each key with its own default), points the
    // logs at the library's folder and rebuilds the code-page tables and
    // the converter of the chosen mode.
    void GetDefualtSettingValues();
    const MainSettings& settings() const { return m_settings; }
    bool DoLog() const { return m_settings.doLog; }
    int KVZTimeOut() const { return m_kvzTimeOut; }

    const DailyLog& log() const { return m_log; }          // Zoltlink_<date>.log
    ErrorReporter& reporter() { return m_reporter; }      // Zoltlink_Error<date>.log
    void Do_Log(const QString& text) const { m_log.Do_Log(text); }
    void ShowError(const QString& source, const QString& description) { m_reporter.report(source, description); }
    // A line in the error log without a box, for the second and later
    // errors of one step: one box per step is enough.
    void LogError(const QString& source, const QString& description) const
    {
        m_reporter.options().log.Do_Log(ErrorReporter::errorLine(source, description));
    }

    bool OpenDBConn(bool open);
    bool OpenLngDBConn(bool open);
    db::Database& mainDb() { return m_mainDb; }
    db::Database& languageDb() { return m_languageDb; }
    // Runs a statement on the main connection; a failure is reported with
    // the statement as its source and gives nothing.
    std::optional<db::Recordset> GetDBData(const QString& sql, const QVariantList& params = {});
    bool Execute(const QString& sql, const QVariantList& params = {});

    // The library's text of form.key in the chosen language; a missing row
    // is reported and gives an empty text. The language connection is
    // opened for the look-up when it is not open.
    QString GetLangString(const QString& form, const QString& key);

    ScaleTextCodec& codec() { return m_codec; }
    void ReleaseConverter();

    ScaleTargetTable& targets() { return m_targets; }
    // The FTP model's scales; filled by the FTP exchanges.
    ScaleTargetTable& ftpTargets() { return m_ftpTargets; }
    DriverRunner& driver() { return m_driver; }

    // Exchange state.
    qint16 ExchangeState = PhaseFinished;
    bool ExchangeFinished = true;
    bool FTPFinished = false;
    bool HideResultFlag = false;
    QString DriverCommandLine;
    bool LastDriverResult = false;
    // True from an exchange's start to its end; a second exchange started
    // from an event handler meanwhile is refused.
    bool busy = false;
    quint64 exchangeId = 0;
    // What a PLU upload through the FTP scales of a list left for the upload
    // through its driver scales that follows it: per PLU meant for both
    // kinds, whether every FTP scale took it. Valid for the exchange right
    // after its own.
    struct SharedMarks {
        QString scaleList;
        quint64 exchangeId = 0;
        QHash<qint64, bool> served;
    };
    std::optional<SharedMarks> sharedMarks;

    QPointer<FrmResult> resultWindow;

private:
    LinkContext();

    QString m_rootFolder;
    QString m_libraryFolder;
    MainSettings m_settings;
    int m_kvzTimeOut = kDefaultTimeOutSeconds;
    DailyLog m_log;
    ErrorReporter m_reporter;
    db::Database m_mainDb;
    db::Database m_languageDb;
    std::unique_ptr<LanguageTexts> m_texts;
    ScaleTextCodec m_codec;
    ScaleTargetTable m_targets;
    ScaleTargetTable m_ftpTargets{true};
    DriverRunner m_driver;
};

} // namespace zd::zoltlink
