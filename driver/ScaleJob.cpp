/*
 * Creates a stream socket, then connects it; the socket object stays with the caller and is
 * connected only when true comes back.
 */
#include "ScaleJob.h"

#include <sys/socket.h>

namespace kvz {

bool ConnectToScale(CWinSocket& socket, const std::string& ip, int port, CDoLog* log, const char* connectFailed,
                    CDoLog* alsoLog)
{
    // A failure here goes to log alone; alsoLog hears only of failed connects.
    if (!socket.Create(SOCK_STREAM)) {
        KVZ_LOG(log, "scale %s:%d   create socket error: %d", ip.c_str(), port, socket.LastError());
        return false;
    }
    KVZ_LOG(log, "Connecting to the scale %s:%d", ip.c_str(), port);
    if (!socket.Connect(ip, port)) {
        KVZ_LOG(alsoLog, "scale %s:%d   %s: %d", ip.c_str(), port, connectFailed, socket.LastError());
        KVZ_LOG(log, "scale %s:%d   %s: %d", ip.c_str(), port, connectFailed, socket.LastError());
        return false;
    }
    return true;
}

} // namespace kvz
