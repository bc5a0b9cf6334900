// Background imports in a process of its own, for tests that kill it
// midway: imports the update file named by its second argument into the
// root named by its first, as the background task does, until the file
// brings nothing new.
#include "conversion/library/ZoltPLUConvert.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QString>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    QCoreApplication app(argc, argv);
    zd::paths::setRootDir(QString::fromLocal8Bit(argv[1]));
    const QString file = QString::fromLocal8Bit(argv[2]);
    zd::morph::ZoltPLUConvert convert;
    do {
        if (!convert.ConvertTXTfile(file, 997, false, false, false))
            return 1;
    } while (zd::morph::ZoltPLUConvert::LastImport().lines > 0);
    return 0;
}
