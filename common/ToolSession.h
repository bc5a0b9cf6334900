#pragma once
// What every tool program keeps for its run: its root folder and settings
// file, the language column chosen there, the language database with the
// program's own texts, and the one reporter of its failures. A tool adds the
// databases and logs of its own.
#include "common/ErrorReporter.h"
#include "common/LanguageTexts.h"
#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zd {

class ToolSession {
public:
    // program: the program's file name ("Zolttongue"); its texts are the rows
    // of "<program>.EXE". The paths are those of the process's root.
    ToolSession(QString program, ErrorReporter::Options reporterOptions);
    virtual ~ToolSession();
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    const QString& program() const { return m_program; }
    const QString& rootFolder() const { return m_root; }
    const QString& mainIniPath() const { return m_mainIni; }
    // <root>/Database/<name>, spelt as on disk.
    QString databaseFile(const char* name) const;
    // A key of the main settings file as it stands (a buffer of 255).
    QString setting(const QString& section, const QString& key) const;

    // Opens the language database (an existing file only) and takes the
    // language column from [Setting] Language; anything but the three column
    // names reads English. A failure is one line of *problems.
    bool openTexts(QStringList* problems);
    db::Database& languageDb() { return m_language; }
    const LanguageTexts& texts() const { return *m_texts; }
    // The text of form.key in the chosen language; the key itself when the
    // table has no row, so that no caption or message comes out blank.
    QString text(const QString& form, const QString& key) const;

    ErrorReporter& reporter() { return m_reporter; }

private:
    QString m_program;
    QString m_root;
    QString m_mainIni;
    db::Database m_language;
    std::unique_ptr<LanguageTexts> m_texts;
    ErrorReporter m_reporter;
};

} // namespace zd
