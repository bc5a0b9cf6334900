#pragma once
// The settings the task reads and writes in the settings files of its root:
// the transfer mode, language and traceability switch of "Zoltdesk.INI",
// the retrieve times and the update file's limits of "ConvertFMT.ini".
#include <QString>
#include <QStringList>

namespace zd::zoltbot {

struct TaskFolders;

struct TaskSettings {
    // [Setting] TransferMode: 0 everything, 1 the host PLU work only, 2 the
    // transaction and traceability work only; any other value neither.
    qint16 transferMode = 0;
    QString language;                 // [Setting] Language
    bool enableTraceability = false;  // [Setting] EnableTraceability is the number 1

    static TaskSettings read(const QString& mainIni);

    bool hostWork() const { return transferMode == 0 || transferMode == 1; }
    bool traceWork() const { return transferMode == 0 || transferMode == 2; }

    // [Global] RetrieveTime1, RetrieveTime2, ... up to the first empty one.
    static QStringList ReadRetrieveTimes(const QString& convertIni);
    // Writes the list as RetrieveTime1..n and an empty RetrieveTime(n+1),
    // which ends the list for every reader. False with the reason.
    static bool WriteRetrieveTimes(const QString& convertIni, const QStringList& times, QString* error);

    // [Global] UdpFileMaxValue: the update file's limit in whole KB (0 when
    // empty or no number).
    static qint64 ReadUpdateFileMaxKB(const QString& convertIni);
    // [Global] ClearUPDFileTime, trimmed.
    static QString ReadClearUpdateFileTime(const QString& convertIni);
};

} // namespace zd::zoltbot
