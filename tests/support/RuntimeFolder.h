#pragma once
// A runtime folder of its own (where the single-instance locks lie) for the
// life of the object: XDG_RUNTIME_DIR points at a fresh folder and gets its
// earlier value back afterwards.
#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

namespace zd::test {

class RuntimeFolder {
public:
    RuntimeFolder() : m_saved(qgetenv("XDG_RUNTIME_DIR"))
    {
        if (m_dir.isValid())
            qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    }
    ~RuntimeFolder()
    {
        if (m_saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_saved);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

} // namespace zd::test
