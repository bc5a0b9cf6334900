#pragma once
// Small file-system helpers that start-up, the settings backup, the tools
// menu and the descriptor-file readers share. Paths may use "/" or "\" as
// separator. Name patterns ("*.ini") use "*" and "?" only and match without
// regard to case. Failures go to the caller's error reporter.
#include <QString>

namespace zd {

class DailyLog;
class ErrorReporter;

class FileHelpers {
public:
    // True when the pattern ("*" any run, "?" one character) matches the
    // whole name, compared without regard to case.
    static bool matchesPattern(const QString& name, const QString& pattern);

    // True when the folder of the path holds at least one ordinary, visible
    // file whose name matches the path's last part (which may be a pattern).
    static bool FileExists(const QString& path);
    static bool IsDirectory(const QString& path);

    // Copies every ordinary file of the source folder that matches the
    // pattern into the target folder, replacing a file of the same name (a
    // replaced file is swapped in only when its copy is complete).
    static bool CopyFiles(const QString& sourceFolder, const QString& pattern,
                          const QString& targetFolder, ErrorReporter& reporter);

    // Deletes the folder with everything under it. An empty path gives false.
    static bool DelDirectory(const QString& path, ErrorReporter& reporter);

    // Creates the folder and every missing folder above it; true when the
    // folder exists afterwards.
    static bool MakeDir(const QString& path, ErrorReporter& reporter);

    // The useful lines of a text file in the ANSI code page: each trimmed,
    // blank lines and lines beginning with ";" left out, each followed by
    // CR LF. A file that cannot be read is reported and gives an empty text.
    static QString ReadFile(const QString& path, ErrorReporter& reporter);

    // Creates or replaces the file with the text and one line break, in the
    // ANSI code page. The old file is replaced only once the new one is
    // whole. False with the reason.
    static bool WriteTextToFile(const QString& text, const QString& path, QString* error = nullptr);

    // A file that holds a secret (a login) is kept readable by its owner
    // only: one that others may read or write is made so, which the log is
    // told (never its content). False when it cannot be made so; true when
    // it is its owner's only or does not exist.
    static bool KeepToOwner(const QString& path, const DailyLog* log);

    // "\" turned into "/".
    static QString slashes(const QString& path);
};

} // namespace zd
