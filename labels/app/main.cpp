// The label designer.
#include "labels/app/TagcraftProgram.h"
#include "platform/paths.h"

#include <QApplication>

// Builds the program object on the program directory, then enters the event loop unless Main
// returns false, which exits with 0.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tagcraft"));
    zd::tagcraft::TagcraftProgram program(zd::paths::programDir());
    if (!program.Main())
        return 0;
    return app.exec();
}
