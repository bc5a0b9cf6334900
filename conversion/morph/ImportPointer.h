#pragma once
// The resume pointer of update files through one host PLU import. It is the
// background build's alone, and an update file's: a full-data file is read
// from its first line, and the standard build reads every file whole.
//
// A pointer whose rows went in while the settings file never got it is
// written there before the settings are read: read as it stands, it would
// bring those lines in again over what was edited since. The pointer the
// lines bring goes in with their rows, in the rows' own transaction, and
// reaches the settings file only after the commit (ResumePointer), so that
// the rows and the pointer move together whatever ends the program.
#include "conversion/morph/HostPluFile.h"

#include <QString>

namespace zd::db {
class Database;
}

namespace zd::morph {

class ConvertContext;
struct ImportArgs;
struct ImportKeys;

class ImportPointer {
public:
    ImportPointer(ConvertContext& context, const ImportArgs& args);

    // Before the settings' keys are read; false (and reported) when a kept
    // pointer cannot be written to the settings file: nothing is imported.
    bool settleKept();

    // Where the reading of the file starts, and whether its last line may
    // wait because the host is still writing it.
    void placeReading(const ImportKeys& keys, HostPluFile::Options& read) const;

    // What a file refused whole does to the pointer, for its message.
    QString whenRefused() const;

    // Inside the transaction of the rows; false (and reported) when it
    // cannot be kept: nothing of the import may be written then.
    bool keepWithRows(db::Database& db, qint32 pointer);

    // After the commit; when the settings file cannot be written, that is
    // reported and the next import writes it first.
    void settleAfterCommit();

private:
    ConvertContext& m_context;
    const bool m_background;
    const bool m_updateFile;    // not a full-data file
    const bool m_deleteSource;
};

} // namespace zd::morph
