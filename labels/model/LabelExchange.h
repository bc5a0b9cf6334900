#pragma once
// Sending a label document to scales and receiving label formats, texts and
// shop names from one scale, through the suite's console driver KVZ of the
// program folder. Each exchange runs three steps, one driver run each:
// label formats (scale file 34), texts (38), shop names (3D). The driver
// runs with the program folder as its working folder, where its "result"
// and the exchange files lie; the wait for it keeps the window's events
// going.
//
// A step of a sending goes to every scale that took the step before: a
// scale that failed the label format is sent no texts or shop names, the
// others are. The driver's own time-outs bound each of its waits, so a
// scale that does not answer ends with its own outcome; the bound of a run
// only ends a driver that no longer keeps to them. The user may stop the
// exchange: the driver then names the scales it had finished and no later
// step runs.
//
// What the user chose and what comes out are the window's: the exchange
// takes checked addresses, tells the window where it stands after every
// change, and gives the popup's text, title and kind.
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace zd::tagcraft {

class DesignerServices;
class LabelDocument;

class LabelExchange {
public:
    struct Step {
        const char* file;         // scale file number, as the driver takes it
        const char* sendHeading;  // form "frmMain"
        const char* receiveHeading;
        const char* workFile;     // written from the document before a sending
    };
    static const Step kSteps[3];

    // Where one scale stands in one step.
    enum class State {
        Waiting,    // the step has not come yet
        Running,    // the driver works on it
        Done,       // the driver's outcome 0
        Failed,     // another outcome of the driver (code)
        NoOutcome,  // the driver named no outcome for the scale
        TimedOut,   // the driver did not end within the run's bound and was ended
        Stopped,    // the user stopped the exchange before the scale had the step
        NotSent,    // an earlier step did not reach the scale
    };
    struct StepState {
        State state = State::Waiting;
        int code = 0; // the driver's exit code for Failed
    };
    struct ScaleState {
        QString address;
        std::array<StepState, 3> steps;
    };
    struct Progress {
        bool sending = true;
        int step = -1; // the step running (0-2); -1 before the first and after the last
        std::vector<ScaleState> scales;
        bool anyFailed() const;
    };

    struct Outcome {
        enum class Kind {
            Nothing,          // cancelled, refused or no document: nothing to show
            Popup,            // show the popup with message, title and kind
            DriverNotStarted, // show "msgCreateDriverError" (form frmMain) in an error box
        };
        Kind kind = Kind::Nothing;
        QString message;
        QString title;
        int popupKind = 1;  // 0 error, 1 information
        bool stays = false; // the popup stays until the user closes it
    };

    explicit LabelExchange(DesignerServices& services);

    // The driver program; <program folder>/KVZ unless set.
    void setDriverProgram(const QString& path) { m_driver = path; }
    const QString& driverProgram() const { return m_driver; }
    // A bound of every driver run in place of the one worked out from the
    // driver's time-outs; 0 for that one.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    // How long one driver run may take: the driver's own bound for the
    // step's records on one scale (the scales are served side by side), and
    // a second for starting it and a tenth of one for each scale. A write
    // connects, then sends each record and waits for its answer; a read
    // connects and may ask for a record five times before it gives up.
    static qint64 RunBoundMs(bool read, int records, int scales, qint64 scaleTimeoutMs);

    // True while a driver runs; a second exchange is then refused.
    bool isRunning() const { return m_running; }
    // Told when an exchange begins and ends, so the window can set its commands.
    void setRunningChanged(std::function<void()> changed) { m_runningChanged = std::move(changed); }
    // Told after every change of where the exchange stands.
    void setProgressChanged(std::function<void(const Progress&)> changed) { m_progressChanged = std::move(changed); }
    const Progress& progress() const { return m_progress; }

    // Stops the running exchange: its driver is asked to end and no later
    // step runs.
    void Stop();
    bool stopAsked() const { return m_stopAsked; }

    // Sends the document's label format, texts and shop names to the scales
    // (addresses in the order chosen). Every exchange and work file is
    // removed at the end, whatever happened.
    Outcome SendToScale(const LabelDocument& doc, const QStringList& scales);

    // Receives from one scale. When the label formats arrived, import gets
    // the three received files (an empty name for a step that failed) and
    // the scale's model row, before the received files are removed.
    using ImportFiles = std::function<void(const QString& formatFile, const QString& textFile,
                                           const QString& shopNameFile, int modelIndex)>;
    Outcome ReceiveFromScale(const QString& scale, const ImportFiles& import);

    // The argument lists of the driver runs of the last exchange, in order.
    const QList<QStringList>& runs() const { return m_runs; }

    // The report of an exchange: per step its heading, then "all
    // successful" when every scale has it, else one line per scale: the
    // address padded to 16 characters, ":" and what became of it.
    // text(form, key) gives the language texts.
    static QString OutcomeText(const Progress& progress,
                               const std::function<QString(const QString& form, const QString& key)>& text);
    // What became of a scale in a step, or where it stands: "done", the
    // driver's text of its code, "not sent", ...
    static QString StateText(const StepState& step, bool sending,
                             const std::function<QString(const QString& form, const QString& key)>& text);

    // "<address>.34.DAT": the file the driver writes to a scale.
    static QString ExchangeFileName(const QString& address, const QString& file);
    // "<address>.<port>.34.DAT": the file the driver leaves from a scale.
    static QString ReceivedFileName(const QString& address, int port, const QString& file);

private:
    enum class Run { Finished, NotStarted, TimedOut, Stopped };
    // tick: called every 100 ms while the driver runs.
    Run RunDriver(const QStringList& arguments, qint64 boundMs, const std::function<void()>& tick = {});
    // Runs one step for the scales still in it and sets their states.
    // False when the exchange must end: the driver did not start.
    bool runStep(int step, const QStringList& arguments, const QList<int>& scales, qint64 boundMs);
    void changed();
    // Ends the progress: no step runs any more.
    void finish();
    QString path(const QString& name) const;
    QString text(const char* key) const;
    // The addresses in plain dotted decimal; an address that is none is
    // reported and ends the exchange (empty list).
    QStringList checkedAddresses(const QStringList& scales, const QString& source);
    static void removeFiles(const QStringList& files);

    DesignerServices& m_services;
    QString m_driver;
    int m_timeoutMs = 0;
    bool m_running = false;
    bool m_stopAsked = false;
    std::function<void()> m_runningChanged;
    std::function<void(const Progress&)> m_progressChanged;
    Progress m_progress;
    QList<QStringList> m_runs;
};

} // namespace zd::tagcraft
