/*
 * Runs an exchange with scales as up to three runs of an external driver and turns the files it
 * leaves into one state per scale and step. SendToScale and ReceiveFromScale check the addresses,
 * raise the running flag, prepare the files and call runStep for each step. runStep starts the
 * process through RunDriver, follows it while it works and then settles the states. m_progress is
 * the shared record: the steps write it, changed() hands it to the listener, finish() closes it
 * and OutcomeText turns it into the popup's report. Stop() may be called during the wait; it just
 * sets a flag that the wait and the step loops look at.
 */
#include "labels/model/LabelExchange.h"

#include "common/ChildWait.h"
#include "labels/model/DesignerServices.h"
#include "labels/model/DriverResult.h"
#include "labels/model/FieldTypes.h"
#include "labels/model/FormatData.h"
#include "labels/model/LabelDocument.h"
#include "labels/model/TextData.h"
#include "platform/paths.h"
#include "scaledialogs/ScaleAddress.h"

#include "ScaleTimeout.h"

#include <QFile>
#include <QProcess>

#include <algorithm>

namespace zd::tagcraft {

// The order is part of the logic: the index into this table is also the index into
// ScaleState::steps, and a sending lets a scale into step n only if step n-1 is Done. Entry 0 must
// stay the label formats, because a receiving makes both other steps depend on it.
const LabelExchange::Step LabelExchange::kSteps[3] = {
    {"34", "msgSendFormatToScale", "msgRecvFormatFromScale", "~tmpSendFormat.dat"},
    {"38", "msgSendTextToScale", "msgRecvTextFromScale", "~tmpSendText.dat"},
    {"3D", "msgSendShopnameToScale", "msgRecvShopnameFromScale", "~tmpSendShopName.dat"},
};

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// The driver's exit code of a scale it had not finished when it was asked
// to end.
constexpr int kDriverStopped = -16;
// A read may ask for one record this many times before it gives up.
constexpr int kReadTries = 5;

// The exchange files have fixed names in the program folder: while one
// exchange waits for its driver, no other may start.
class RunningFlag {
public:
    // Both members are references, so the flag and the callback must outlive this object. A
    // callback replaced during the exchange is therefore the one told of its end.
    RunningFlag(bool& flag, const std::function<void()>& changed) : m_flag(flag), m_changed(changed)
    {
        // Set before the callback, so a listener that asks isRunning() from inside it already gets
        // the new value; the destructor keeps the same order.
        m_flag = true;
        if (m_changed)
            m_changed();
    }
    ~RunningFlag()
    {
        m_flag = false;
        if (m_changed)
            m_changed();
    }
    // A copy would clear the flag at its own end, while the exchange is still running.
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& m_flag;
    const std::function<void()>& m_changed;
};

// The record lines of a work file: the driver sends each one.
int recordLines(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened counts as no records, which leaves a sending's bound with the
    // wait for the connection alone.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int lines = 0;
    // Splitting at the line feed leaves an empty last piece after a closing line end, and trimming
    // takes off the carriage return. "a\r\nb\r\n" gives "a\r", "b\r" and "", so 2 records.
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            ++lines;
    }
    return lines;
}

// Stopped and NotSent count as failures here too, so an exchange the user broke off ends with the
// failure popup. finish() has to take Stopped out again where it looks for real failures.
bool failed(LabelExchange::State state)
{
    using State = LabelExchange::State;
    return state != State::Waiting && state != State::Running && state != State::Done;
}
} // namespace

bool LabelExchange::Progress::anyFailed() const
{
    for (const ScaleState& scale : scales) {
        for (const StepState& step : scale.steps) {
            if (failed(step.state))
                return true;
        }
    }
    return false;
}

// The driver's path is worked out once, here, while path() asks for the program folder at each
// call. The services are kept by reference and must outlive this object.
LabelExchange::LabelExchange(DesignerServices& services)
    : m_services(services), m_driver(paths::join(services.folders().program, QStringLiteral("KVZ")))
{
}

QString LabelExchange::ExchangeFileName(const QString& address, const QString& file)
{
    return address + u'.' + file + QStringLiteral(".DAT");
}

QString LabelExchange::ReceivedFileName(const QString& address, int port, const QString& file)
{
    return address + u'.' + QString::number(port) + u'.' + file + QStringLiteral(".DAT");
}

// Example with a time-out of 5000 ms: sending 2 records to 3 scales gives 1 + 2 * 2 = 5 waits, so
// 25000 + 1000 + 300 = 26300 ms. Reading 1 record from 1 scale gives 1 + 2 * 5 * 1 = 11 waits, so
// 56100 ms. A read counts at least one record, a write may count none, and the sums are done in 64
// bits.
qint64 LabelExchange::RunBoundMs(bool read, int records, int scales, qint64 scaleTimeoutMs)
{
    const qint64 waits = read ? 1 + 2 * qint64(kReadTries) * std::max(records, 1) : 1 + 2 * qint64(std::max(records, 0));
    return waits * scaleTimeoutMs + 1000 + 100 * qint64(std::max(scales, 1));
}

QString LabelExchange::path(const QString& name) const
{
    return paths::join(m_services.folders().program, name);
}

QString LabelExchange::text(const char* key) const
{
    return m_services.GetLangString(QStringLiteral("frmMain"), QString::fromLatin1(key));
}

void LabelExchange::removeFiles(const QStringList& files)
{
    // A file that is not there is no error.
    for (const QString& f : files)
        QFile::remove(f);
}

// The listener is called directly and gets a reference to the live record, so it must copy
// whatever it wants to keep beyond the call.
void LabelExchange::changed()
{
    if (m_progressChanged)
        m_progressChanged(m_progress);
}

void LabelExchange::finish()
{
    // A step that never came because the user stopped the exchange: stopped,
    // unless a step it needs had already failed for that scale, which would
    // never have been given it anyway.
    for (ScaleState& scale : m_progress.scales) {
        // Example of a sending stopped during the first step: a scale whose formats Failed gets
        // NotSent for texts and shop names, one whose formats were Done gets Stopped for both. A
        // step that is itself Stopped does not set this flag, so the steps after it read Stopped
        // as well.
        bool neededFailed = false;
        for (int step = 0; step < 3; ++step) {
            StepState& state = scale.steps[step];
            if (state.state == State::Waiting && m_stopAsked)
                state.state = neededFailed ? State::NotSent : State::Stopped;
            // A sending needs every step before; a receiving only the label
            // formats.
            if (m_progress.sending || step == 0)
                neededFailed = neededFailed || (failed(state.state) && state.state != State::Stopped);
        }
    }
    m_progress.step = -1;
    changed();
}

// Does not end the driver itself: the wait in RunDriver polls the flag and the step loops test it
// before the next step. With no exchange running the call has no effect.
void LabelExchange::Stop()
{
    if (m_running)
        m_stopAsked = true;
}

// All or nothing: the first bad address is reported and empties the whole list, so no scale is
// served from a partly valid choice. The result holds the checked form of each address, in the
// order given, and the callers use that form for file names and for matching outcomes.
QStringList LabelExchange::checkedAddresses(const QStringList& scales, const QString& source)
{
    QStringList out;
    for (const QString& s : scales) {
        const std::optional<QString> address = kitlib::CheckScaleAddress(s);
        if (!address || DriverResult::GetScaleNo(*address) < 0) {
            m_services.reporter().report(source, QStringLiteral("\"%1\" is no IPv4 address of a scale.").arg(s));
            return {};
        }
        out << *address;
    }
    return out;
}

LabelExchange::Run LabelExchange::RunDriver(const QStringList& arguments, qint64 boundMs,
                                            const std::function<void()>& tick)
{
    // Noted before the start, so runs() also lists a run whose driver did not start.
    m_runs << arguments;
    m_services.Do_Log(QStringLiteral("KVZ ") + arguments.join(u' '));
    // The outcome of an earlier run must never pass for this run's: a driver
    // that ends without writing one leaves no file, which reads as failure.
    const QString result = m_services.resultPath();
    if (QFile::exists(result) && !QFile::remove(result)) {
        m_services.reporter().report(QStringLiteral("RunDriver"),
                                     QStringLiteral("The outcome file %1 of an earlier run cannot be removed.").arg(result));
        return Run::NotStarted;
    }
    QProcess process;
    process.setProgram(m_driver);
    process.setArguments(arguments);
    process.setWorkingDirectory(m_services.folders().program);
    // Nobody reads the driver's output; sending it to the null device keeps it from piling up in a
    // pipe.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Started before the process, so the time the start takes is handed on to the wait as well.
    QElapsedTimer started;
    started.start();
    process.start();
    if (!process.waitForStarted())
        return Run::NotStarted;

    ChildWaitOptions wait;
    // A positive setTimeoutMs value replaces the computed bound for each run, however many records
    // or scales it has.
    wait.boundMs = m_timeoutMs > 0 ? m_timeoutMs : boundMs;
    wait.stopAsked = [this] { return m_stopAsked; };
    wait.tick = tick;
    switch (WaitForChild(process, started, wait)) {
    case ChildEnd::Finished:
        return Run::Finished;
    case ChildEnd::Stopped:
        m_services.Do_Log(QStringLiteral("KVZ was stopped by the user."));
        return Run::Stopped;
    case ChildEnd::TimedOut:
        break;
    }
    m_services.Do_Log(QStringLiteral("KVZ did not end within %1 ms and was ended.").arg(wait.boundMs));
    return Run::TimedOut;
}

// The numbers in scales are indexes into m_progress.scales, not positions in the argument list.
// States are set twice: provisionally from the status file while the driver works, then finally
// from its outcomes once it has ended.
bool LabelExchange::runStep(int step, const QStringList& arguments, const QList<int>& scales, qint64 boundMs)
{
    m_progress.step = step;
    for (int i : scales)
        m_progress.scales[i].steps[step].state = State::Running;
    changed();

    // While the driver works, a scale it is done with shows its outcome.
    const QString status = paths::join(m_services.folders().program, QStringLiteral("status"));
    // A status file left by the run before would mark scales as finished before this run has
    // reached them.
    QFile::remove(status);
    const Run run = RunDriver(arguments, boundMs, [&] {
        QFile file(status);
        if (!file.open(QIODevice::ReadOnly))
            return;
        bool any = false;
        for (const DriverOutcome& o : DriverResult::FinishedInStatus(QString::fromLatin1(file.readAll()))) {
            for (int i : scales) {
                // A scale that has left Running is passed over, so each finished scale is taken
                // once and the listener is not called again at every tick for the same news.
                StepState& state = m_progress.scales[i].steps[step];
                if (m_progress.scales[i].address != o.address || state.state != State::Running)
                    continue;
                state = o.code == 0 ? StepState{State::Done, 0} : StepState{State::Failed, o.code};
                any = true;
            }
        }
        if (any)
            changed();
    });
    if (run == Run::NotStarted)
        return false;
    QStringList asked;
    for (int i : scales)
        asked << m_progress.scales[i].address;
    // A driver asked to end names the scales it had finished; a silent one
    // leaves none, and neither must count as served.
    const std::vector<DriverOutcome> outcomes = m_services.ReadDriverOutcomes(asked, run == Run::Finished);
    for (int i : scales) {
        StepState& state = m_progress.scales[i].steps[step];
        // Starts from what the run's end says and so overwrites what the ticks showed; just a
        // named outcome can change it. In a run that timed out, a scale with code 0 becomes Done,
        // while one with code -16 or with no named outcome stays TimedOut.
        state = {run == Run::Finished ? State::NoOutcome : run == Run::Stopped ? State::Stopped : State::TimedOut, 0};
        for (const DriverOutcome& o : outcomes) {
            if (o.address != m_progress.scales[i].address || !o.named)
                continue;
            if (o.code == 0)
                state = {State::Done, 0};
            else if (o.code != kDriverStopped)
                state = {State::Failed, o.code};
            break;
        }
    }
    // After a driver that had to be ended, a later step counts as not sent
    // until a scale the driver did finish is given it; after a stop no later
    // step runs, and finish() names what each scale missed.
    if (run == Run::TimedOut) {
        // This covers every scale of the exchange, also those that did not take part in this step.
        // Since finish() rewrites only Waiting, these marks survive a later stop.
        for (ScaleState& scale : m_progress.scales) {
            for (int later = step + 1; later < 3; ++later)
                scale.steps[later].state = State::NotSent;
        }
    }
    changed();
    return true;
}

// The code becomes part of the text's key: Failed with code -5 looks up "msgTCPDriver-5" in form
// "Global".
QString LabelExchange::StateText(const StepState& step, bool sending,
                                 const std::function<QString(const QString& form, const QString& key)>& text)
{
    const auto main = [&](const char* key) { return text(QStringLiteral("frmMain"), QString::fromLatin1(key)); };
    switch (step.state) {
    case State::Waiting:
        return main("msgStepWaiting");
    case State::Running:
        return main(sending ? "msgStepSending" : "msgStepReading");
    case State::Done:
        return main("msgStepDone");
    case State::Failed:
        return text(QStringLiteral("Global"), QStringLiteral("msgTCPDriver") + QString::number(step.code));
    case State::NoOutcome:
        return text(QStringLiteral("Global"), QStringLiteral("msgNoDriverResult"));
    case State::TimedOut:
        return main("msgUnknownError");
    case State::Stopped:
        return main("msgStepStopped");
    case State::NotSent:
        break;
    }
    return main(sending ? "msgStepNotSent" : "msgStepNotRead");
}

QString LabelExchange::OutcomeText(const Progress& progress,
                                   const std::function<QString(const QString& form, const QString& key)>& text)
{
    const auto main = [&](const char* key) { return text(QStringLiteral("frmMain"), QString::fromLatin1(key)); };
    QString report;
    for (int step = 0; step < 3; ++step) {
        if (step > 0)
            report += kCrLf;
        report += main(progress.sending ? kSteps[step].sendHeading : kSteps[step].receiveHeading);
        // all_of is true for an empty list, so the test below also asks for at least one scale
        // before it reports success.
        const bool allDone = std::all_of(progress.scales.begin(), progress.scales.end(), [&](const ScaleState& s) {
            return s.steps[step].state == State::Done;
        });
        if (allDone && !progress.scales.empty()) {
            report += main("msgAllSuccessful") + kCrLf;
            continue;
        }
        report += kCrLf;
        for (const ScaleState& scale : progress.scales)
            report += scale.address.leftJustified(16, u' ') + u':' +
                      StateText(scale.steps[step], progress.sending, text) + kCrLf;
    }
    return report;
}

// Nothing is sent until all work files are written and each scale has its copies, so a failure in
// the preparation leaves every scale untouched. Such a failure, like a refused call, returns an
// Outcome of kind Nothing.
LabelExchange::Outcome LabelExchange::SendToScale(const LabelDocument& doc, const QStringList& scales)
{
    if (m_running || scales.isEmpty())
        return {};
    const QStringList addresses = checkedAddresses(scales, QStringLiteral("SendToScale"));
    if (addresses.isEmpty())
        return {};
    // Declared before the cleanup below and so destroyed after it: the files are gone before the
    // flag falls and the listener hears that another exchange may start.
    RunningFlag running(m_running, m_runningChanged);
    m_runs.clear();
    m_stopAsked = false;
    m_progress = Progress{};
    m_progress.sending = true;
    for (const QString& address : addresses)
        m_progress.scales.push_back(ScaleState{address, {}});

    // The names are collected before anything is written, so an export or copy that breaks off
    // halfway is cleaned up too.
    QStringList files;
    for (const Step& step : kSteps)
        files << path(QString::fromLatin1(step.workFile));
    for (const QString& address : addresses) {
        for (const Step& step : kSteps)
            files << path(ExchangeFileName(address, QString::fromLatin1(step.file)));
    }
    // Whatever happens, no work or exchange file stays behind.
    struct Cleanup {
        QStringList files;
        ~Cleanup() { removeFiles(files); }
    } cleanup{files};

    // A document the label data cannot hold has been reported: nothing goes out.
    if (!FormatData::ExportFormatData(doc, path(QString::fromLatin1(kSteps[0].workFile))) ||
        !TextData::ExportTextData(doc, path(QString::fromLatin1(kSteps[1].workFile)), TEXT) ||
        !TextData::ExportTextData(doc, path(QString::fromLatin1(kSteps[2].workFile)), SHOPNAME))
        return {};

    for (const QString& address : addresses) {
        for (const Step& step : kSteps) {
            const QString target = path(ExchangeFileName(address, QString::fromLatin1(step.file)));
            // QFile::copy does not overwrite, so a leftover file of the same name would make it
            // fail.
            QFile::remove(target);
            if (!QFile::copy(path(QString::fromLatin1(step.workFile)), target)) {
                m_services.reporter().report(QStringLiteral("SendToScale"),
                                             QStringLiteral("The exchange file %1 could not be written.").arg(target));
                return {};
            }
        }
    }
    // Shows the listener all scales as Waiting before the first driver run.
    changed();

    const qint64 scaleTimeout = kvz::ScaleTimeout().count();
    for (int step = 0; step < 3 && !m_stopAsked; ++step) {
        // The scales that took every step before this one.
        QList<int> taking;
        QStringList args{QStringLiteral("WTL")};
        for (int i = 0; i < static_cast<int>(m_progress.scales.size()); ++i) {
            ScaleState& scale = m_progress.scales[i];
            // Example: of three scales the second fails step 0. Step 1 then takes indexes 0 and 2
            // and marks the second NotSent; in step 2 its step 1 is not Done, so it is left out
            // again. One failure thus carries through to the end.
            if (step > 0 && scale.steps[step - 1].state != State::Done) {
                if (scale.steps[step].state == State::Waiting)
                    scale.steps[step].state = State::NotSent;
                continue;
            }
            taking << i;
            args << path(ExchangeFileName(scale.address, QString::fromLatin1(kSteps[step].file)))
                 << QString::number(DriverResult::GetScaleNo(scale.address));
        }
        // Going on instead of leaving the loop lets the later steps mark their scales NotSent as
        // well.
        if (taking.isEmpty())
            continue;
        // Every scale gets a copy of the same work file, so one count holds for all of them.
        const int records = recordLines(path(QString::fromLatin1(kSteps[step].workFile)));
        if (!runStep(step, args, taking, RunBoundMs(false, records, taking.size(), scaleTimeout)))
            return {Outcome::Kind::DriverNotStarted, text("msgCreateDriverError"), QString(), 0};
    }
    finish();

    // A failure gives popup kind 0 and keeps the popup open; success gives kind 1.
    const bool anyFailed = m_progress.anyFailed();
    return {Outcome::Kind::Popup,
            OutcomeText(m_progress, [this](const QString& form, const QString& key) {
                return m_services.GetLangString(form, key);
            }),
            text(anyFailed ? "msgSendToScaleFailed" : "msgSendToScaleResult"), anyFailed ? 0 : 1, anyFailed};
}

LabelExchange::Outcome LabelExchange::ReceiveFromScale(const QString& scale, const ImportFiles& import)
{
    if (m_running || scale.isEmpty())
        return {};
    const QStringList addresses = checkedAddresses({scale}, QStringLiteral("ReceiveFromScale"));
    if (addresses.isEmpty())
        return {};
    RunningFlag running(m_running, m_runningChanged);
    m_runs.clear();
    m_stopAsked = false;
    const QString address = addresses.front();
    const int port = DriverResult::GetScaleNo(address);
    m_progress = Progress{};
    m_progress.sending = false;
    m_progress.scales.push_back(ScaleState{address, {}});

    QStringList files;
    for (const Step& step : kSteps)
        files << path(ReceivedFileName(address, port, QString::fromLatin1(step.file)));
    // A file of an earlier run must never pass for one of this run.
    removeFiles(files);
    struct Cleanup {
        QStringList files;
        ~Cleanup() { removeFiles(files); }
    } cleanup{files};
    changed();

    // One bound serves all three steps: it is computed for a single record, which makes 11 waits.
    const qint64 bound = RunBoundMs(true, 1, 1, kvz::ScaleTimeout().count());
    // The reference stays valid because the list of scales is not changed again during this
    // exchange.
    std::array<StepState, 3>& steps = m_progress.scales.front().steps;
    for (int step = 0; step < 3 && !m_stopAsked; ++step) {
        // Texts and shop names belong to the label formats: without those
        // there is nothing to put them in.
        if (step > 0 && steps[0].state != State::Done) {
            steps[step].state = State::NotSent;
            continue;
        }
        // The file number, address and port given here lead to the names built by ReceivedFileName
        // above, where the import looks for the files. {0} is the index of the one scale.
        if (!runStep(step,
                     {QStringLiteral("RDF"), QString::fromLatin1(kSteps[step].file), address, QString::number(port)},
                     {0}, bound))
            return {Outcome::Kind::DriverNotStarted, text("msgCreateDriverError"), QString(), 0};
    }
    finish();

    // The import must finish with the files before it returns, as the cleanup removes them when
    // this method ends. The exchange still counts as running meanwhile. After a stop that follows
    // the first step, the formats are still imported, with empty names for the steps that are not
    // Done.
    if (steps[0].state == State::Done && import)
        import(files[0], steps[1].state == State::Done ? files[1] : QString(),
               steps[2].state == State::Done ? files[2] : QString(), m_services.GetScaleModelIndex(address));
    // A complete receiving shows no popup; its result is what the import was given.
    if (!m_progress.anyFailed())
        return {};
    return {Outcome::Kind::Popup,
            OutcomeText(m_progress, [this](const QString& form, const QString& key) {
                return m_services.GetLangString(form, key);
            }),
            text("msgRecvFromScaleFailed"), 0, true};
}

} // namespace zd::tagcraft
