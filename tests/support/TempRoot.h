#pragma once
// A root folder of its own for one test: made by the suite's RootMaker from
// the built share folder (texts and descriptor files), set as the root of
// the process, and removed at the end. Set ZD_KEEP_TEMP to keep it for a
// look after the test.
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace zd::test {

class TempRoot {
public:
    // Makes the root; a failure fails the current test (check ok()).
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    bool ok() const { return m_ok; }
    const QString& path() const { return m_path; }
    // <root>/<relative>
    QString file(const QString& relative) const;
    QString mainDb() const;
    QString languageDb() const;
    QString usersDb() const;
    QString mainIni() const;
    QString binDir() const;

    // Links the built program of that name into the root's bin folder: the
    // libraries start their programs from their own folder. True when the
    // link is in place.
    bool installProgram(const QString& name) const;

    // The share folder of the build (texts and descriptor files).
    static QString shareDir();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    bool m_ok = false;
};

} // namespace zd::test
