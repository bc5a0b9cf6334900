/*
 * Fills a LoginSettings from the "Setting" section, one independent read per field.
 */
#include "login/LoginSettings.h"

#include "common/MainSettings.h"
#include "platform/inifile.h"

namespace zd::login {

LoginSettings LoginSettings::read(const QString& iniPath)
{
    const QString section = QStringLiteral("Setting");
    LoginSettings s;
    // This replaces the struct's own default, so a missing key gives whatever normalizeLanguage
    // makes of an empty text.
    s.language = MainSettings::normalizeLanguage(
        ini::readString(iniPath, section, QStringLiteral("Language"), QString(), 255));
    s.setLanguageCodepage = ini::readInt(iniPath, section, QStringLiteral("SetLanguageCodepage"), 0);
    s.langeCodepageToConvert = ini::readInt(iniPath, section, QStringLiteral("LangeCodepageToConvert"), 0);
    return s;
}

} // namespace zd::login
