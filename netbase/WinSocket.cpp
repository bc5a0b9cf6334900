/*
 * One POSIX socket descriptor is held here, with -1 standing for none. Connecting creates a socket
 * if needed, makes it non-blocking so that poll can bound the wait, and puts it back to blocking
 * for the transfers that follow. Receiving polls before it reads, while sending depends on the
 * send time-out set at creation. The last error number is overwritten by later failures but not
 * cleared by a success, so it means something only after a failed call.
 */
#include "WinSocket.h"

#include "NormalizeIP.h"
#include "ScaleTimeout.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace kvz {

namespace {

int TimeoutMs()
{
    return static_cast<int>(ScaleTimeout().count());
}

} // namespace

CWinSocket::~CWinSocket()
{
    Close();
}

bool CWinSocket::Create(int type)
{
    Close();
    // SOCK_CLOEXEC keeps programs started through exec from inheriting the connection.
    fd_ = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        lastError_ = errno;
        return false;
    }
    const int ms = TimeoutMs();
    timeval tv {};
    tv.tv_sec = ms / 1000;
    // The microsecond part has to stay below one million, hence the split: 1500 ms becomes 1 s and
    // 500000 us.
    tv.tv_usec = (ms % 1000) * 1000;
    // A failure to set them leaves the system's defaults; every wait below is
    // bounded by poll anyway.
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return true;
}

bool CWinSocket::SetBlocking(bool blocking)
{
    const int flags = ::fcntl(fd_, F_GETFL, 0);
    if (flags < 0) {
        lastError_ = errno;
        return false;
    }
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (::fcntl(fd_, F_SETFL, wanted) < 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

bool CWinSocket::Connect(const std::string& address, int port)
{
    if (fd_ < 0 && !Create(SOCK_STREAM))
        return false;
    // In non-blocking mode connect returns at once with EINPROGRESS, and the poll below does the
    // waiting.
    if (!SetBlocking(false))
        return false;

    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    const std::string normalized = zd::netutil::NormalizeIP(address);
    if (::inet_pton(AF_INET, normalized.c_str(), &target.sin_addr) != 1) {
        lastError_ = EINVAL;
        return false;
    }

    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0 && errno != EINPROGRESS) {
        lastError_ = errno;
        Close();
        return false;
    }
    pollfd p {fd_, POLLOUT, 0};
    // A negative member means that no connect wait was set; 0 is a real setting and makes poll
    // return at once.
    const int waitMs = connectTimeoutMs_ >= 0 ? connectTimeoutMs_ : TimeoutMs();
    int ready;
    do {
        ready = ::poll(&p, 1, waitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        lastError_ = ready == 0 ? ETIMEDOUT : errno;
        Close();
        return false;
    }
    // Writable also means "failed": the outcome is in SO_ERROR.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) < 0 || error != 0) {
        // When getsockopt itself failed, error is still 0 and errno has the reason.
        lastError_ = error != 0 ? error : errno;
        Close();
        return false;
    }
    // Without this, a full send buffer would make send fail with EAGAIN instead of waiting.
    if (!SetBlocking(true)) {
        Close();
        return false;
    }
    return true;
}

int CWinSocket::Send(const std::uint8_t* data, int count)
{
    if (count <= 0)
        return 0;
    if (fd_ < 0) {
        lastError_ = ENOTCONN;
        return -1;
    }
    int sent = 0;
    while (sent < count) {
        // MSG_NOSIGNAL turns a broken connection into an EPIPE error; otherwise SIGPIPE would by
        // default end the process. A partial send moves the start forward and the loop sends the
        // rest. An error midway returns -1 even though earlier bytes have gone out, and the socket
        // stays open.
        const ssize_t n = ::send(fd_, data + sent, static_cast<std::size_t>(count - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            lastError_ = n < 0 ? errno : ECONNRESET;
            return n < 0 ? -1 : 0;
        }
        sent += static_cast<int>(n);
    }
    return sent;
}

int CWinSocket::Receive(std::uint8_t* buffer, int capacity)
{
    return Receive(buffer, capacity, ScaleTimeout());
}

int CWinSocket::Receive(std::uint8_t* buffer, int capacity, std::chrono::milliseconds wait)
{
    if (fd_ < 0) {
        lastError_ = ENOTCONN;
        return -1;
    }
    if (capacity <= 0)
        return -1;
    pollfd p {fd_, POLLIN, 0};
    // Poll takes a negative time as "wait for ever", so a negative wait is raised to 0.
    const int waitMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count()));
    int ready;
    do {
        ready = ::poll(&p, 1, waitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
        lastError_ = ETIMEDOUT;
        return -1;
    }
    if (ready < 0) {
        lastError_ = errno;
        return -1;
    }
    ssize_t n;
    do {
        // Poll can report data that is then not there. MSG_DONTWAIT makes that case return EAGAIN,
        // with the socket kept, instead of blocking past the caller's wait.
        n = ::recv(fd_, buffer, static_cast<std::size_t>(capacity), MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0)
        return static_cast<int>(n);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        lastError_ = errno;
        return -1;
    }
    // An error or the scale closing the connection: nothing more can come.
    lastError_ = n < 0 ? errno : ECONNRESET;
    Close();
    return -1;
}

void CWinSocket::Close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        // With -1 stored, a second Close, such as the destructor's, does nothing. Otherwise it
        // could close a descriptor number the system has since given to something else.
        fd_ = -1;
    }
}

} // namespace kvz
