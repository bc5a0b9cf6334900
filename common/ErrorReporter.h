#pragma once
// Reports a trapped failure the same way everywhere: one line in the
// component's log ("source:    description", the routine and its arguments
// that support reads), one message box (unless the component runs unattended
// or boxes are switched to log-only), and the error source set back to the
// component's title.
//
// The box is for the shop: it is titled with the program's name and its
// first line says in plain words what failed, with the path and the
// system's reason (see ErrorTexts); the routine stays in the log.
//
// Components differ only in their options: the main program logs into its
// daily log under the title "Zoltdesk"; the dialog library into
// "<root>/log/Zoltcore_"; the data-exchange library into its own error log
// "Zoltlink_Error<date>.log" under the title "Zoltlink", and its background
// build without a box.
#include "common/DailyLog.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace zd {

class ErrorReporter {
public:
    struct Options {
        DailyLog log;                              // where the error lines go
        QString programTitle = QStringLiteral("Zoltdesk");
        bool showBox = true;                       // false: log only, never a box
        // The title of the boxes; empty: the running program's name.
        QString boxTitle = {};
    };

    ErrorReporter();
    explicit ErrorReporter(Options options);

    static QString errorLine(const QString& source, const QString& description);

    // The current error source; the routine logged with the next report.
    void setSource(const QString& source) { m_source = source; }
    const QString& source() const { return m_source; }

    // Reports the description under the current source, then resets the
    // source to the program title.
    void ShowError(const QString& description);
    void report(const QString& source, const QString& description);
    // The same, with what failed said in plain words by the caller (a text
    // of its language table, with the path it concerns); the box reads
    // "<whatFailed>: <reason>".
    void reportFailure(const QString& source, const QString& whatFailed, const QString& reason);

    const Options& options() const { return m_options; }
    void setShowBox(bool show) { m_options.showBox = show; }
    void setBoxTitle(const QString& title) { m_options.boxTitle = title; }
    // The title the boxes carry.
    QString boxTitle() const;

    // What the last report said, for callers that pass it on.
    const QString& lastSource() const { return m_lastSource; }
    const QString& lastDescription() const { return m_lastDescription; }
    // The plain line the last report's box showed (or would have shown).
    const QString& lastPlainText() const { return m_lastPlain; }
    int reportCount() const { return m_count; }

    // While one lives, the boxes of every reporter of this thread are held
    // and become one box when it ends (or show() is called): each failure a
    // line in plain words, then the consequence for what the user asked
    // ("Nothing was imported."). A user who asked for one thing sees one box,
    // not one per routine that failed on the way. Nested ones pass their
    // lines to the outer one.
    class OneBox {
    public:
        explicit OneBox(QString consequence = {}, QWidget* parent = nullptr);
        ~OneBox();
        OneBox(const OneBox&) = delete;
        OneBox& operator=(const OneBox&) = delete;

        // Whether a failure was reported while it lived.
        bool failed() const { return !m_lines.isEmpty(); }
        const QStringList& lines() const { return m_lines; }
        void setConsequence(const QString& consequence) { m_consequence = consequence; }
        // Shows the box now, when there is a failure; once.
        void show();

    private:
        friend class ErrorReporter;
        void add(const QString& title, const QString& source, const QString& line);

        QString m_consequence;
        QWidget* m_parent;
        OneBox* m_outer;
        QString m_title;
        QString m_source;
        QStringList m_lines;
        bool m_shown = false;
    };

private:
    void deliver(const QString& description, const QString& plain);

    Options m_options;
    QString m_source;
    QString m_lastSource;
    QString m_lastDescription;
    QString m_lastPlain;
    int m_count = 0;
};

} // namespace zd
