#pragma once
// The reference of a sending run: the console driver alone on the exchange
// files the run left, sent again to the same simulated scales, as the
// library runs it.
#include "ScaleSimulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <set>
#include <vector>

namespace bench {

// Seconds, or -1 when no file of that number was left for those scales.
// *lines: the record number each line of those files begins with.
inline double driverAlone(const QString& folder, const std::vector<int>& scales, const QString& fileNo,
                          std::multiset<int>* lines)
{
    QStringList args{QStringLiteral("WT")};
    for (int n : scales) {
        const QString name =
            QString::fromStdString(scalesim::ScaleSimulator::address(n)) + QLatin1Char('.') + fileNo + ".DAT";
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.trimmed().size() >= 8)
                lines->insert(line.left(8).toInt());
        }
        args << name << QString::number(scalesim::ScaleSimulator::port(n));
    }
    if (args.size() == 1)
        return -1;
    QProcess kvz;
    kvz.setProgram(QDir(folder).filePath(QStringLiteral("KVZ")));
    kvz.setArguments(args);
    kvz.setWorkingDirectory(folder);
    kvz.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    kvz.start();
    kvz.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

} // namespace bench
