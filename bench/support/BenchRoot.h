#pragma once
// A fresh root for a benchmark in a temporary folder, made as the suite's
// set-up makes one, with the programs pointed at it and their message boxes
// kept in the logs, since nobody is there to close them.
#include "common/MessageBoxes.h"
#include "common/RootMaker.h"
#include "platform/paths.h"

#include <QTemporaryDir>

#include <cstdio>

namespace bench {

// False, having said why on stderr, when the root cannot be made.
inline bool makeRoot(const QTemporaryDir& dir)
{
    zd::RootMaker maker(dir.path(), QStringLiteral(ZD_BIN_DIR "/share"));
    if (!dir.isValid() || !maker.make()) {
        std::fprintf(stderr, "cannot make a root: %s\n", qPrintable(maker.errorString()));
        return false;
    }
    zd::paths::setRootDir(dir.path());
    zd::MessageBoxes::setMode(zd::MessageBoxes::Mode::LogOnly);
    return true;
}

} // namespace bench
