#pragma once
// Reports a trapped failure the same way everywhere: one line in the
// component's log ("source:    description"), one message box titled with
// the source (unless the component runs unattended or boxes are switched to
// log-only), and the error source set back to the component's title.
//
// Components differ only in their options: the main program logs into its
// daily log under the title "Zoltdesk"; the dialog library into
// "<root>/log/Zoltcore_"; the data-exchange library into its own error log
// "Zoltlink_Error<date>.log" under the title "Zoltlink", and its background
// build without a box.
#include "common/DailyLog.h"

#include <QString>

namespace zd {

class ErrorReporter {
public:
    struct Options {
        DailyLog log;                              // where the error lines go
        QString programTitle = QStringLiteral("Zoltdesk");
        bool showBox = true;                       // false: log only, never a box
    };

    ErrorReporter();
    explicit ErrorReporter(Options options);

    static QString errorLine(const QString& source, const QString& description);

    // The current error source; the title of the next box.
    void setSource(const QString& source) { m_source = source; }
    const QString& source() const { return m_source; }

    // Reports the description under the current source, then resets the
    // source to the program title.
    void ShowError(const QString& description);
    void report(const QString& source, const QString& description);

    const Options& options() const { return m_options; }
    void setShowBox(bool show) { m_options.showBox = show; }

    // What the last report said, for callers that pass it on.
    const QString& lastSource() const { return m_lastSource; }
    const QString& lastDescription() const { return m_lastDescription; }
    int reportCount() const { return m_count; }

private:
    Options m_options;
    QString m_source;
    QString m_lastSource;
    QString m_lastDescription;
    int m_count = 0;
};

} // namespace zd
