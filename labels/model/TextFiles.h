#pragma once
// Whole-file helpers of the label data, all in the PC's code page (the
// AnsiCodePage setting). Failures go to the error reporter given.
#include <QString>
#include <QStringList>

#include <optional>

namespace zd {
class ErrorReporter;
}

namespace zd::tagcraft {

// True when the file's text without leading and trailing spaces is empty,
// and when the file cannot be read; line ends and tabs count as content.
bool IsFileBlank(const QString& path);

// The lines of the file (CR LF or LF ends) joined without their ends. A file
// that cannot be read is reported and gives the empty text.
QString ReadJoinedLines(const QString& path, ErrorReporter* reporter);

// The lines of the file without their ends; nullopt (with the reason) when
// it cannot be read.
std::optional<QStringList> ReadTextLines(const QString& path, QString* error);

// Creates or replaces the file with the text and one CR LF. The old file is
// replaced only once the new one is whole. A failure is reported and gives
// false.
bool WriteTextFile(const QString& path, const QString& text, ErrorReporter* reporter, const QString& source);

} // namespace zd::tagcraft
