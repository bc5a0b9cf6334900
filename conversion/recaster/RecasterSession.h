#pragma once
// The set-up tool's program-wide values: the files of its root (the
// conversion settings it edits, the main settings it only reads, the layout
// descriptor), its two database connections, its language texts and the one
// reporter of its failures. The tool keeps no log: a failure is a box.
#include "common/ErrorReporter.h"
#include "common/LanguageTexts.h"
#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zd::recaster {

class RecasterSession {
public:
    // The program's file name: its language rows are "Recaster.EXE".
    static constexpr const char* kProgram = "Recaster";
    // The lock of the one running copy, in the user's runtime folder.
    static constexpr const char* kInstanceLock = "Recaster.lock";

    // Paths under the root of the process (the parent of the program folder).
    RecasterSession();

    const QString& rootFolder() const { return m_root; }
    const QString& mainIniPath() const { return m_mainIni; }
    const QString& convertIniPath() const { return m_convertIni; }
    const QString& descriptorPath() const { return m_descriptor; }

    // Opens the language database, then the main database. A database that
    // cannot be opened is one line of *problems; the other still opens.
    void open(QStringList* problems);

    db::Database& main() { return m_main; }
    bool textsOpen() const { return m_language.isOpen(); }
    const LanguageTexts& texts() const { return *m_texts; }
    // The text of form.key in the chosen language; the key itself when the
    // table has no row, so that a message never comes out blank.
    QString text(const QString& form, const QString& key) const;

    ErrorReporter& reporter() { return m_reporter; }
    void report(const QString& source, const QString& description) { m_reporter.report(source, description); }

private:
    QString m_root;
    QString m_mainIni;
    QString m_convertIni;
    QString m_descriptor;
    db::Database m_language;
    db::Database m_main;
    std::unique_ptr<LanguageTexts> m_texts;
    ErrorReporter m_reporter;
};

} // namespace zd::recaster
