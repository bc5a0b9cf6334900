#pragma once
// The files the library shares with the console driver in its own folder:
// exchange files ("<address>.<file number>.DAT", one record a line as hex
// text, lines joined by CR LF and ended by one CR LF) and the driver's
// "result" file, which is complete once its first line has text.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zd::zoltlink {

class ExchangeFiles {
public:
    static QString ExchangeFileName(const QString& address, const QString& fileNo);

    // The records joined by CR LF; the text of an exchange file without its
    // final line break.
    static QString JoinRecords(const QStringList& records);

    // Writes folder/<address>.<fileNo>.DAT: the text and one CR LF, in the
    // ANSI code page. The file is replaced only once the new one is whole.
    static bool WriteKVZScaleFile(const QString& text, const QString& address, const QString& folder,
                                  const QString& fileNo, QString* error = nullptr);

    // The same for records already encoded (see EncodeRecords).
    static bool WriteExchangeBytes(const QByteArray& bytes, const QString& address, const QString& folder,
                                   const QString& fileNo, QString* error = nullptr);
    // The file's bytes for these records: joined by CR LF, one CR LF after
    // the last, in the ANSI code page.
    static QByteArray EncodeRecords(const QStringList& records);
    static QByteArray EncodeText(const QString& text);

    // Writes the bytes to the path; the file is replaced only once the new
    // one is whole.
    static bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

    // Copies one exchange file over another, replacing it whole.
    static bool CopyExchangeFile(const QString& from, const QString& to, QString* error = nullptr);
    // The same bytes under the other name, replacing it whole, as one file
    // with two names (a hard link) where the file system allows, else as a
    // copy. For files that are only ever replaced whole, never written
    // into, as the library writes its exchange files: a later change under
    // one name then leaves the other as it was.
    static bool ShareExchangeFile(const QString& from, const QString& to, QString* error = nullptr);

    // The records the driver counts in an exchange file of these bytes: it
    // numbers every line, an empty one too, and sends up to the last line
    // that is not empty.
    static qint32 RecordLineCount(const QByteArray& bytes);

    // True when the file exists and its first line is not empty.
    static bool ChResultFile(const QString& path);

    // Lines of a text file split at CR LF or LF (a final line break adds no
    // line); 0 when the file cannot be opened.
    static qint32 TxtLineCount(const QString& path);
    static bool ReadLines(const QString& path, QStringList& lines, QString* error = nullptr);
    // What tells the file at the path from every other file: the same for
    // two names of one file (ShareExchangeFile); empty when it cannot be told.
    static QString FileIdentity(const QString& path);
};

} // namespace zd::zoltlink
