#pragma once
// What one dialog call of the library needs, made afresh by every Show and
// dropped when its window closes: the root folder, the main settings, the
// daily log "<root>/log/Zoltcore_<date>.log" that also receives every
// statement, the error reporter, the three database connections, the
// language texts of this library and the rights of the user who called it.
#include "common/DailyLog.h"
#include "common/DbConnections.h"
#include "common/ErrorReporter.h"
#include "common/LanguageTexts.h"
#include "common/MainSettings.h"
#include "common/Users.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace zd::kitlib {

class KitSession {
public:
    // The user's name comes from the program that shows the dialog; the
    // rights check runs for that user.
    explicit KitSession(const QString& userName = QString());
    ~KitSession();
    KitSession(const KitSession&) = delete;
    KitSession& operator=(const KitSession&) = delete;

    // The component name of this library's rows in tbl_LANGUAGE and the title
    // under which it keeps window positions.
    static constexpr const char* kComponent = "Kitlib";

    const QString& rootFolder() const { return m_rootFolder; }
    const MainSettings& settings() const { return m_settings; }
    const QString& userName() const { return m_userName; }
    // Tahoma, Arabic character set and right-to-left text boxes.
    bool rightToLeft() const { return m_settings.rightToLeft(); }
    // True when the three databases opened.
    bool isOpen() const { return m_open; }

    const DailyLog& log() const { return m_log; }
    ErrorReporter& reporter() { return m_reporter; }
    DbConnections& connections() { return m_connections; }
    db::Database& mainDb() { return m_connections.main(); }

    // Every statement is logged as "QueryZoltDB " + its text with the bound
    // values shown; a failure is reported and gives nothing.
    std::optional<db::Recordset> QueryZoltDB(const QString& sql, const QVariantList& params = {});
    // The same without a report: for look-ups whose failure only means
    // "nothing found".
    std::optional<db::Recordset> QueryQuietly(const QString& sql, const QVariantList& params = {});

    // The text of the form's key in the chosen language; a missing row is
    // reported and gives an empty text.
    QString GetLangString(const QString& form, const QString& key);
    // False only when the user is forbidden the form's function.
    bool GetSecurityPermission(const QString& form, const QString& key);
    const LanguageTexts& texts() const { return m_texts; }

private:
    QString m_rootFolder;
    QString m_userName;
    MainSettings m_settings;
    DailyLog m_log;
    ErrorReporter m_reporter;
    DbConnections m_connections;
    bool m_open = false;
    LanguageTexts m_texts;
    UserRights m_rights;
};

} // namespace zd::kitlib
