// mkroot [--fresh] <rootdir>
// Makes a root folder for the suite, or completes one: settings files,
// databases, language texts, descriptor files and working folders. Without
// --fresh, existing databases, settings and descriptor files are kept; with
// it they are replaced. The programs folder bin/ is never removed.
#include "common/RootMaker.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: mkroot [--fresh] <rootdir>\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool fresh = false;
    QString root;
    for (const QString& a : args) {
        if (a == QLatin1String("--fresh"))
            fresh = true;
        else if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return usage();
        else if (a.startsWith(u'-'))
            return (std::fprintf(stderr, "mkroot: unknown option %s\n", qPrintable(a)), usage());
        else if (root.isEmpty())
            root = a;
        else
            return usage();
    }
    if (root.isEmpty())
        return usage();

    zd::RootMaker maker(root, zd::RootMaker::defaultShareDir());
    maker.setFresh(fresh);
    const bool ok = maker.make();
    for (const QString& line : maker.actions())
        std::printf("%s\n", qPrintable(line));
    if (!ok) {
        std::fprintf(stderr, "mkroot: %s\n", qPrintable(maker.errorString()));
        return 1;
    }
    std::printf("root ready: %s\n", qPrintable(root));
    return 0;
}
