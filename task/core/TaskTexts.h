#pragma once
// The task's texts from the language database: rows "ZOLTBOT.EXE", messages
// under the form "Global", window texts under the window's name, in the
// column of [Setting] Language of the main settings file (English for any
// other value). A missing row is reported in the error log and gives the
// key itself, so that no message ever comes out blank.
#include "common/LanguageTexts.h"

#include <QString>

#include <memory>

namespace zd {
class ErrorReporter;
namespace db {
class Database;
}
} // namespace zd

namespace zd::zoltbot {

class TaskTexts {
public:
    static constexpr const char* kProgram = "Zoltbot";

    TaskTexts(db::Database& languageDb, const QString& language, ErrorReporter* reportMissing);

    QString text(const QString& form, const QString& key) const;
    QString global(const QString& key) const { return text(QStringLiteral("Global"), key); }
    // The text of a driver exit code: "msgTCPDriver" and the code ("msgTCPDriver-5").
    QString driverCode(qint32 code) const;

    const LanguageTexts& texts() const { return *m_texts; }

private:
    std::unique_ptr<LanguageTexts> m_texts;
};

} // namespace zd::zoltbot
