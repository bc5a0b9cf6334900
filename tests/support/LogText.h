#pragma once
// What a test reads of a daily log: the suite writes its logs as UTF-16
// little-endian text behind a byte-order mark, lines ending in CR LF.
#include <QString>
#include <QStringList>

namespace zd::test {

// The text without its byte-order mark; empty when the file is missing.
// hadMark, when given, tells whether the mark was there.
QString LogFileText(const QString& path, bool* hadMark = nullptr);

// Its lines, CR LF apart, empty ones left out.
QStringList LogFileLines(const QString& path);

} // namespace zd::test
