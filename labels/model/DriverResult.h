#pragma once
// The console driver's "result" file as the designer reads it after a run:
// one line per scale, fields separated by ":" (address, first file, exit
// code, port, records). The designer reports every scale it asked for: a
// scale with a non-zero code, and a scale the file does not name (or all of
// them when the file is missing), so a failed run never reads as success.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zd::tagcraft {

struct DriverOutcome {
    QString address;
    int code = 0;      // the driver's exit code; 0 success
    bool named = true; // false: the result file does not name this scale
};

class DriverResult {
public:
    struct Parsed {
        std::vector<DriverOutcome> lines;   // the lines, in file order
        QStringList malformed;              // lines of fewer than three fields
    };
    // The lines of a result file's text; empty lines are passed over.
    static Parsed Parse(const QString& text);

    // The scales the driver is done with while it still runs: the lines of
    // its "status" text that carry the exit code as a fifth field.
    static std::vector<DriverOutcome> FinishedInStatus(const QString& text);

    // The outcome of every scale: each line of the file, then each asked
    // scale the file does not name (named false). With a missing file every
    // asked scale is not named.
    static std::vector<DriverOutcome> Outcomes(const Parsed& parsed, const QStringList& askedScales);

    // The failure lines: the address padded with blanks to 16 characters,
    // ":", the text of the failure and CR LF; empty when every scale
    // succeeded. message gives the text of a code; missing the text of a
    // scale without an outcome.
    static QString FailureLines(const std::vector<DriverOutcome>& outcomes,
                                const std::function<QString(int code)>& message, const QString& missing);

    // The port the driver is given for a scale: the fourth number of the
    // address plus 2000 (x.x.x.25 gives 2025). -1 for an address of fewer
    // than four parts or a port beyond 16 bits.
    static int GetScaleNo(const QString& address);

    // Ends a process by its id: 1 when it was ended, -1 when ending it
    // failed, 0 when there is no such process (or the id is no process's).
    static int TerminateProcessById(qint64 processId);
};

} // namespace zd::tagcraft
