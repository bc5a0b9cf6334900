#pragma once
// Dated copies of the settings files ("*.ini", any letter case) of the
// program folder: one folder per day under "Backup/Settings", made at the
// day's first start, pruned once more than 30 days away from today, and
// copied back on request. The main settings file lies in the root folder and
// is not among them.
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace zd {
class ErrorReporter;
}

namespace zd::desk {

class SettingsBackup {
public:
    static constexpr int kKeepDays = 30;
    static constexpr int kMaxListed = 50;

    struct Entry {
        QDate date;
        QString path;
    };

    SettingsBackup(QString programFolder, ErrorReporter& reporter);

    // <program folder>/Backup/Settings
    QString backupRoot() const;

    // Copies the settings files into the folder of today (zd::Clock) unless it
    // exists: a day's backup is the state at that day's first start. Errors
    // are reported under "BackupSettings " and give false.
    bool BackupSettings();

    // Deletes the backup folders dated more than 30 days before or after
    // today. Other names are left alone. Errors are reported under
    // "DelOutdatedSettings " and give false.
    bool DelOutdatedSettings();

    // The folders of the backup root whose names count as backup dates, in
    // name order. An unreadable root gives nullopt (reason in *error).
    std::optional<QList<Entry>> listBackups(QString* error = nullptr) const;

    // Copies the settings files of one backup folder back into the program
    // folder, replacing the files there. False when a copy failed (reported
    // by the copy).
    bool RestoreSettings(const QString& backupFolder);

    // The date a name in the backup root stands for: ten characters whose
    // characters 1-4, 6-7 and 9-10 are digits, read as year, month and day
    // (the separators may be anything). A month or day out of range rolls
    // over into the next month or year.
    static std::optional<QDate> backupDate(const QString& name);

private:
    QString m_programFolder;
    ErrorReporter& m_reporter;
};

} // namespace zd::desk
