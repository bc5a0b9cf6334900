#pragma once
// The main settings file "Zoltdesk.INI" of the root folder as the programs
// read it at start: the keys with their defaults and conversions, and the
// writing of single keys back into the file.
#include <QString>

namespace zd {

class ErrorReporter;

struct MainSettings {
    // Section Setting
    QString language = QStringLiteral("English");   // "English", "Chinese" or "Other"
    bool useMainGroup = true;
    bool showFieldChooser = true;
    int pluPageSize = 50;
    int priceDecimalPlace = 0;
    int weightDecimalPlace = 0;
    int defaultFont = 0;
    qint16 setLanguageCodepage = 0;
    qint16 langeCodepageToConvert = 0;
    qint16 setImportType = 0;
    qint16 setWeightQTYQuota = 0;
    // What Windows gave the programs: the PC's ANSI code page and language id.
    QString ansiCodePage = QStringLiteral("windows-1252");
    int systemLanguageId = 1033;
    // Section KVZTCP
    bool doLog = false;

    // Why the file exists but could not be read; empty when it was read or is
    // missing. Every key then has its default.
    QString unreadable;

    static constexpr int kDefaultPageSize = 50;
    static constexpr int kSmallestPageSizeStored = 10;

    // Reads every key above; a missing file reads as a file without keys.
    // Nothing here stops a start: a missing or unreadable number takes its
    // default.
    static MainSettings read(const QString& iniPath);

    // Selects the ANSI code page of the settings. An unknown name is reported
    // and windows-1252 stays.
    bool applyAnsiCodePage(ErrorReporter& reporter) const;

    // Texts and text boxes run right to left (Farsi through the Iran System
    // converter).
    bool rightToLeft() const { return setLanguageCodepage == 1 && langeCodepageToConvert == 2; }

    // "English", "Chinese" or "Other" as written; anything else is "English".
    static QString normalizeLanguage(const QString& value);
    // The page size the options dialog stores for a typed value.
    static int pageSizeToStore(int typed) { return typed < 1 ? kSmallestPageSizeStored : typed; }
    // Booleans are written as "True" or "False".
    static QString boolText(bool value);

    // Writes one key, creating the file or section when missing. A write that
    // fails is reported (source "WriteINI (" + section + ", " + key + ")").
    static bool writeKey(const QString& iniPath, const QString& section, const QString& key,
                         const QString& value, ErrorReporter& reporter);
};

} // namespace zd
