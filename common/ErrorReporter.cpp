/*
 * Turns a reported failure into a log line and, unless boxes are off, a message box. The public
 * report methods set or keep the current source, build the plain text through the installed
 * ErrorTexts and hand both to deliver(), which logs first and resets the source last. A
 * thread-local pointer to the innermost OneBox decides whether the text is shown at once or
 * collected, and nested boxes form a chain through their outer pointers.
 */
#include "common/ErrorReporter.h"

#include "common/ErrorTexts.h"
#include "common/MessageBoxes.h"

#include <QCoreApplication>

#include <exception>

namespace zd {
namespace {
// The innermost box that holds the failures of this thread.
thread_local ErrorReporter::OneBox* t_oneBox = nullptr;
} // namespace

ErrorReporter::ErrorReporter() : ErrorReporter(Options{}) {}

// m_source reads the title from m_options, because the parameter has already been moved from; this
// needs m_options to be declared before m_source.
ErrorReporter::ErrorReporter(Options options)
    : m_options(std::move(options)), m_source(m_options.programTitle)
{
}

QString ErrorReporter::errorLine(const QString& source, const QString& description)
{
    return source + QStringLiteral(":    ") + description;
}

QString ErrorReporter::boxTitle() const
{
    if (!m_options.boxTitle.isEmpty())
        return m_options.boxTitle;
    const QString program = QCoreApplication::applicationName();
    return program.isEmpty() ? m_options.programTitle : program;
}

void ErrorReporter::ShowError(const QString& description)
{
    deliver(description, ErrorTexts::installed().boxText(m_source, description));
}

void ErrorReporter::report(const QString& source, const QString& description)
{
    setSource(source);
    ShowError(description);
}

void ErrorReporter::reportFailure(const QString& source, const QString& whatFailed, const QString& reason)
{
    setSource(source);
    deliver(reason, ErrorTexts::installed().line(whatFailed, reason));
}

void ErrorReporter::deliver(const QString& description, const QString& plain)
{
    m_lastSource = m_source;
    m_lastDescription = description;
    m_lastPlain = plain;
    ++m_count;
    // The box shows even when the line could not be written.
    m_options.log.Do_Log(errorLine(m_source, description));
    // With boxes off the failure does not reach a OneBox either, so its failed() stays false.
    if (m_options.showBox) {
        if (t_oneBox)
            t_oneBox->add(boxTitle(), m_source, plain);
        else
            MessageBoxes::showFailure(nullptr, boxTitle(), plain, m_source);
    }
    m_source = m_options.programTitle;
}

// ------------------------------------------------------------------ OneBox

ErrorReporter::OneBox::OneBox(QString consequence, QWidget* parent)
    : m_consequence(std::move(consequence)), m_parent(parent), m_outer(t_oneBox)
{
    // Boxes link up like a stack: each remembers the one that was innermost before it and puts it
    // back when it ends.
    t_oneBox = this;
}

ErrorReporter::OneBox::~OneBox()
{
    if (t_oneBox == this)
        t_oneBox = m_outer;
    // No modal box while an exception passes: its handler reports it.
    if (std::uncaught_exceptions() == 0)
        show();
}

void ErrorReporter::OneBox::add(const QString& title, const QString& source, const QString& line)
{
    if (m_title.isEmpty())
        m_title = title;
    if (m_source.isEmpty())
        m_source = source;
    // One failure seen by several routines on its way up is one line.
    if (!line.isEmpty() && !m_lines.contains(line))
        m_lines << line;
}

void ErrorReporter::OneBox::show()
{
    // Without failures the box is not marked as shown, so a later call can still show what is
    // added by then.
    if (m_shown || m_lines.isEmpty())
        return;
    m_shown = true;
    // Unlinked before the box appears, so that failures reported from here on go to the outer box
    // or get their own.
    if (t_oneBox == this)
        t_oneBox = m_outer;
    // The consequence joins a copy, which leaves lines() with the failures alone.
    QStringList lines = m_lines;
    if (!m_consequence.isEmpty() && !lines.contains(m_consequence))
        lines << m_consequence;
    if (m_outer) {
        for (const QString& line : lines)
            m_outer->add(m_title, m_source, line);
        return;
    }
    MessageBoxes::showFailure(m_parent, m_title, lines.join(QLatin1Char('\n')), m_source);
}

} // namespace zd
