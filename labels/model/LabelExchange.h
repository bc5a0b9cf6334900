#pragma once
// Sending a label document to scales and receiving label formats, texts and
// shop names from one scale, through the suite's console driver KVZ of the
// program folder. Each exchange runs three steps, one driver run each:
// label formats (scale file 34), texts (38), shop names (3D). The driver
// runs with the program folder as its working folder, where its "result"
// and the exchange files lie; the wait for it keeps the window's events
// going and ends a driver that runs too long through its process.
//
// What the user chose and what comes out are the window's: the exchange
// takes checked addresses and gives the popup's text, title and kind.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zd::tagcraft {

class DesignerServices;
class LabelDocument;

class LabelExchange {
public:
    // The driver's whole time for one step before it is ended.
    static constexpr int kDriverTimeoutMs = 30000;

    struct Step {
        const char* file;         // scale file number, as the driver takes it
        const char* sendHeading;  // form "frmMain"
        const char* receiveHeading;
        const char* workFile;     // written from the document before a sending
    };
    static const Step kSteps[3];

    struct Outcome {
        enum class Kind {
            Nothing,          // cancelled, refused or no document: nothing to show
            Popup,            // show the popup with message, title and kind
            DriverNotStarted, // show "msgCreateDriverError" (form frmMain) in an error box
        };
        Kind kind = Kind::Nothing;
        QString message;
        QString title;
        int popupKind = 1; // 0 error, 1 information
    };

    explicit LabelExchange(DesignerServices& services);

    // The driver program; <program folder>/KVZ unless set.
    void setDriverProgram(const QString& path) { m_driver = path; }
    const QString& driverProgram() const { return m_driver; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    // True while a driver runs; a second exchange is then refused.
    bool isRunning() const { return m_running; }
    // Told when an exchange begins and ends, so the window can set its commands.
    void setRunningChanged(std::function<void()> changed) { m_runningChanged = std::move(changed); }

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

    // "<address>.34.DAT": the file the driver writes to a scale.
    static QString ExchangeFileName(const QString& address, const QString& file);
    // "<address>.<port>.34.DAT": the file the driver leaves from a scale.
    static QString ReceivedFileName(const QString& address, int port, const QString& file);

private:
    enum class Run { Finished, NotStarted, TimedOut };
    Run RunDriver(const QStringList& arguments);
    QString path(const QString& name) const;
    QString text(const char* key) const;
    // The addresses in plain dotted decimal; an address that is none is
    // reported and ends the exchange (empty list).
    QStringList checkedAddresses(const QStringList& scales, const QString& source);
    static void removeFiles(const QStringList& files);

    DesignerServices& m_services;
    QString m_driver;
    int m_timeoutMs = kDriverTimeoutMs;
    bool m_running = false;
    std::function<void()> m_runningChanged;
    QList<QStringList> m_runs;
};

} // namespace zd::tagcraft
