#pragma once
// The frame every exchange through the console driver runs in: open it
// (settings, both database connections, the result window when asked),
// turn the scale list into the scale table, let the procedure prepare its
// files, run the driver once for all scales, and end it (connections closed,
// phase 4, the exchange-finished flag set).
//
// An Exchange ends its exchange when it goes out of scope, whatever stopped
// the procedure, so that a result window never stays unable to close and no
// connection stays open after an error.
#include "exchange/link/LinkContext.h"

#include <QString>

#include <functional>
#include <optional>

namespace zd::zoltlink {

class Exchange {
public:
    // source: the procedure's name and arguments, as errors name it.
    Exchange(LinkContext& context, QString source);
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    LinkContext& context() { return m_context; }
    ScaleTargetTable& targets() { return m_context.targets(); }

    // Reads the settings, opens both connections and sets the phase to 0;
    // with showNow and not hidden, shows the result window. False (reported)
    // when another exchange runs on this thread or a database cannot be
    // opened; the procedure then does nothing further.
    bool InitCommunition(bool hide, bool showNow);

    // Builds the scale table. A refused list is reported; addresses that are
    // not dotted IPv4 addresses are logged. True when a driver scale was found.
    bool AnalyScaleParameter(const QString& scaleList);
    // The same for the FTP model's scale table; the exchange is then an FTP
    // one and its end sets the FTP-done flag, so that the result window
    // shows the FTP outcomes.
    bool AnalyFTPScaleParameter(const QString& scaleList);
    ScaleTargetTable& ftpTargets() { return m_context.ftpTargets(); }

    void SetPhase(qint16 phase) { m_context.ExchangeState = phase; }
    // Shows the result window unless hidden and clears the exchange-finished
    // flag while it shows this exchange.
    void ShowResultWindow(bool hide);

    // Takes a scale out of the run: its old exchange file of that number is
    // deleted so that nothing stale can be sent, and the reason is logged.
    void DropFromRun(ScaleTarget& target, const QString& fileNo, const QString& reason);

    // Writes the scale's exchange file; a failure is reported and drops the
    // scale from the run.
    bool WriteScaleFile(ScaleTarget& target, const QString& text, const QString& fileNo);
    bool WriteScaleFile(ScaleTarget& target, const QByteArray& bytes, const QString& fileNo);
    // Takes the outcome of a scale's exchange file written off this thread
    // as WriteScaleFile would: the records it holds, or (nullopt) the error
    // that kept it from being written, reported, and the scale dropped.
    bool TakeScaleFile(ScaleTarget& target, const QString& fileNo, std::optional<qint32> records,
                       const QString& error);
    // Gives a scale the exchange file already written for another scale
    // whose records are the same (one file under both names where the file
    // system allows).
    bool CopyScaleFile(const ScaleTarget& from, ScaleTarget& to, const QString& fileNo);

    // Runs the driver once over the scales in the run and keeps its outcome
    // as the last driver result. Returns that outcome.
    bool FinishCommunition(const QString& command, const QString& fileNo);
    // Deletes the exchange file of that number of every scale of the list,
    // once the driver has ended: a file that holds passwords must not stay
    // on disk after the run, whatever its outcome.
    void RemoveScaleFiles(const QString& fileNo);

    // Closes both connections, sets phase 4 and the exchange-finished flag.
    void End();

    // The scales in the run whose exit code is 0.
    bool ServedWell(const ScaleTarget& target) const { return target.InRun && target.ExitCode == 0; }

    void Report(const QString& description) { m_context.ShowError(m_source, description); }
    // The first problem of the exchange is shown, later ones only logged, so
    // that one read of many scales does not stack up boxes.
    void ReportOnce(const QString& description)
    {
        if (m_reported)
            m_context.LogError(m_source, description);
        else
            Report(description);
        m_reported = true;
    }
    const QString& source() const { return m_source; }

private:
    bool analyse(ScaleTargetTable& table, const QString& scaleList);

    LinkContext& m_context;
    QString m_source;
    bool m_opened = false;
    bool m_ended = false;
    bool m_reported = false;
    bool m_ftp = false;
};

// Lets the host's event loop run, so that windows stay alive during long
// preparations.
void YieldToEvents();

// What the scales of the last run confirmed: for each scale whose exit code
// is 0, the lines of its exchange file of that number, with the main
// connection open (opened for the call when it was closed). Scales whose
// file is missing or begins with an empty line are passed over.
void ForEachConfirmedFile(LinkContext& context, const QString& fileNo,
                          const std::function<void(const ScaleTarget&, const QStringList&)>& recordLines);

// The record number an exchange-file line begins with: its first eight
// characters when they are decimal figures.
std::optional<qint64> LineRecordNumber(const QString& line);

} // namespace zd::zoltlink
