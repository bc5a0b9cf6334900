#pragma once
// The settings the login library reads for itself from the main settings
// file, exactly as the INI layer reports them (no clean-up).
#include <QString>

namespace zd::login {

struct LoginSettings {
    QString language = QStringLiteral("English"); // "English", "Chinese" or "Other"
    int setLanguageCodepage = 0;
    int langeCodepageToConvert = 0;

    // A missing file or key gives the defaults above; a number that does not
    // begin the value reads as 0.
    static LoginSettings read(const QString& iniPath);

    // Texts and text boxes run right to left.
    bool rightToLeft() const { return setLanguageCodepage == 1 && langeCodepageToConvert == 2; }
};

} // namespace zd::login
