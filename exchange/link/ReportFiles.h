#pragma once
// The settings and file helpers of the report path: the report reads that
// turn files read from RZ210 scales into CSV files, and the traceability
// export. Their CSV files go to the folder named by "SavingCSVFilesFolder" of
// section "Global" of the root's "Scale.ini", or to the root's "CSV" folder
// when that value is blank; header lines come from section "RZFileDesc".
//
// CSV files carry the date and time to the second in their names and a file
// that exists is never replaced: a second file of the same second gets a
// number after its stamp.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zd::zoltlink {

struct RZSettings {
    QString RootFolder;
    QString ProgramFolder;     // the library's folder: the driver's data files
    QString DefaultCSVFolder;  // <root>/CSV
    QString ScaleIniPath;      // <root>/Scale.ini
};

class ReportFiles {
public:
    // Fixes the folders (the library's folder and its parent, the root) and
    // creates the root's "CSV" folder (that one level) when neither a folder
    // nor a file of that name exists. A folder that cannot be made is said
    // in *error; the settings are still given.
    static RZSettings LoadRZSettings(QString* error = nullptr);

    // The value of the key, cleaned of blanks at both ends and of NUL, tab,
    // CR and LF characters; empty when the file, section or key is missing.
    static QString ReadINIValue(const QString& section, const QString& key, const QString& file);

    // The folder of the report CSV files, used as it stands: neither created
    // nor checked.
    static QString CSVFolder(const RZSettings& settings);

    // The bare names of the folder's regular files whose names match the
    // pattern ("*" and "?", without regard to case), in name order; the
    // folder's subfolders are not searched. Unreadable entries are passed over.
    static QStringList sDirTraversalDir(const QString& folder, const QString& pattern);

    // The text cut after its last character that is neither NUL nor a blank.
    static QString RTrimNulls(const QString& text);

    // "YYYYMMDDHHMMSS".
    static QString TimeStamp(const QDateTime& when);

    // Writes the text and one CR LF, in the ANSI code page, as the new file
    // folder/<stem>.<extension>; when that name is taken, as
    // <stem>_2.<extension>, <stem>_3.<extension> and so on. The file appears
    // whole or not at all. Gives the path written, or an empty text with the
    // reason in *error.
    static QString WriteScaleFile(const QString& text, const QString& folder, const QString& stem,
                                  const QString& extension, QString* error = nullptr);
};

} // namespace zd::zoltlink
