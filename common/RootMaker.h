#pragma once
// Makes a root folder the suite can run in: the settings files, the three
// databases with every table, the language texts, the delivered rows and the
// administrator, the record descriptor files, the data files of the program
// folder and the working folders.
//
// Everything new is first written under a temporary name beside its target
// and put in place only when all of it was made, so a failed run leaves the
// files that were there before as they were.
#include "common/Schema.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zd::db {
class Database;
}

namespace zd {

class RootMaker {
public:
    // One row of a language text file.
    struct LanguageRow {
        QString eName;
        QString caption;
        QString english;
        QString chinese;
        QString other;
    };

    // rootDir: the root to make or complete. shareDir: the folder holding
    // "lang/*.tsv" and "desc/" (the program folder's "share").
    RootMaker(QString rootDir, QString shareDir);

    // With fresh set, databases, settings files and descriptor files are
    // replaced; without it only what is missing is made, and existing
    // databases only gain missing tables.
    void setFresh(bool fresh) { m_fresh = fresh; }

    bool make();
    const QString& errorString() const { return m_error; }
    // What make() did, one line per file or folder, for the console.
    const QStringList& actions() const { return m_actions; }

    // The "share" folder beside the running program.
    static QString defaultShareDir();

    // The default settings files: section, key and value, in file order.
    struct IniEntry {
        const char* section;
        const char* key;
        const char* value;
    };
    static const std::vector<IniEntry>& defaultMainIni();
    static const std::vector<IniEntry>& defaultRzIni();
    static const std::vector<IniEntry>& defaultScaleIni();
    // "ConvertFMT.ini", the settings of host-file imports.
    static const std::vector<IniEntry>& defaultConvertIni();
    // The file text of a settings file (CR LF line ends).
    static QByteArray iniText(const std::vector<IniEntry>& entries);

    // Reads one language text file: UTF-8, tab-separated, the header line
    // "E_NAME<TAB>Caption<TAB>English<TAB>Chinese<TAB>Other", lines starting
    // with "#" and empty lines skipped. In a text, "\n" stands for a line
    // break (CR LF), "\t" for a tab and "\\" for a backslash. Returns false
    // with a message naming file and line on a malformed file.
    static bool readLanguageFile(const QString& path, std::vector<LanguageRow>& rows, QString* error);
    // Appends the rows of every "*.tsv" of langDir (in name order). With
    // onlyMissing, a kept language database gains the texts a newer suite
    // added without losing its users' translations: a key (E_NAME and
    // Caption) it lacks gets all its rows; of a key it holds in one row, as
    // delivered, only an empty text is filled from the delivered row; a key
    // of several rows (a list) is left as it is. *added (when given) counts
    // the rows written, *filled the empty texts filled.
    static bool loadLanguageTexts(zd::db::Database& languageDb, const QString& langDir, QString* error,
                                  bool onlyMissing = false, int* added = nullptr, int* filled = nullptr);

    // Adds the administrator "admin" with an empty password in the stored
    // form, unless a user of that name exists.
    static bool addAdministrator(zd::db::Database& usersDb, QString* error);

private:
    struct Pending {
        QString temp;
        QString target;
    };

    bool makeFolders();
    // Removes what a run killed half-way left behind under temporary names.
    void removeStaleTemporaries();
    bool prepareDatabases();
    bool prepareIniFiles();
    bool prepareSharedFiles(const QString& shareFolder, const QString& rootFolder);
    bool commit();
    void discard();
    bool fail(const QString& message);
    QString target(const QString& dir, const QString& name) const;
    QString tempNameFor(const QString& target) const;
    bool buildDatabase(schema::DbFile file, const QString& path);

    QString m_root;
    QString m_share;
    bool m_fresh = false;
    QString m_error;
    QStringList m_actions;
    std::vector<Pending> m_pending;
    std::vector<std::pair<schema::DbFile, QString>> m_toComplete; // kept databases
};

} // namespace zd
