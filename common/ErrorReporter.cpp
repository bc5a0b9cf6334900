#include "common/ErrorReporter.h"

#include "common/MessageBoxes.h"

namespace zd {

ErrorReporter::ErrorReporter() : ErrorReporter(Options{}) {}

ErrorReporter::ErrorReporter(Options options)
    : m_options(std::move(options)), m_source(m_options.programTitle)
{
}

QString ErrorReporter::errorLine(const QString& source, const QString& description)
{
    return source + QStringLiteral(":    ") + description;
}

void ErrorReporter::ShowError(const QString& description)
{
    m_lastSource = m_source;
    m_lastDescription = description;
    ++m_count;
    // The box shows even when the line could not be written.
    m_options.log.Do_Log(errorLine(m_source, description));
    if (m_options.showBox) {
        MessageBoxes::show(nullptr, m_source, description, QMessageBox::Ok, QMessageBox::NoIcon);
    }
    m_source = m_options.programTitle;
}

void ErrorReporter::report(const QString& source, const QString& description)
{
    setSource(source);
    ShowError(description);
}

} // namespace zd
