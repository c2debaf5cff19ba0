/*
 * Opens, connects, configures and closes one socket descriptor. Connect and the option calls run a
 * lambda under WithDescriptor's shared lock, which yields 0 or an errno value; the code after it
 * maps that value and passes it through Report to OnDisconnect. Reporting happens once the shared
 * lock is released, so an override may call CloseSocket, which needs the same lock exclusively.
 */
#include "net/SocketBase.h"

#include "net/SocketAddress.h"

#include "engine/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool setBlocking(int fd, bool blocking)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is changed.
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, wanted) == 0;
}

// Waits for a connect in progress; returns its errno (0 when connected).
int waitForConnect(int fd, std::chrono::milliseconds timeout)
{
    pollfd entry{fd, POLLOUT, 0};
    int ready = 0;
    // A fixed deadline bounds the total wait when signals interrupt poll: with a timeout of 8000
    // ms and a signal after 3000, the next poll gets about 5000.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Clamped to 0 because a negative timeout would make poll wait without limit.
        ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return ETIMEDOUT;
    if (ready < 0)
        return errno;
    // Poll also returns when the connect has failed, so SO_ERROR decides: 0 when connected, else
    // the errno of the attempt.
    int pending = 0;
    socklen_t length = sizeof(pending);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0)
        return errno;
    return pending;
}

} // namespace

SocketBase::SocketBase(bool ipv6, int type, int protocol) : m_ipv6(ipv6)
{
    const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) {
        // Saved before the calls below can change errno.
        const int err = errno;
        m_createError = SocketException::MapCreateError(err);
        engine::logError("socket: cannot create (%s)",
                         SocketException(m_createError, err).GetMessage().c_str());
        return;
    }
    m_socket = fd;
}

// Takes ownership: the destructor closes the descriptor.
SocketBase::SocketBase(int descriptor, bool ipv6) : m_socket(descriptor), m_ipv6(ipv6) {}

SocketBase::~SocketBase()
{
    CloseSocket();
}

void SocketBase::OnDisconnect(const SocketException&) {}

void SocketBase::Report(SocketException::ErrorCodes code, int systemError)
{
    OnDisconnect(SocketException(code, systemError));
}

bool SocketBase::Connect(const IPAddress& address, int port, std::chrono::milliseconds timeout)
{
    engine::logDebug("before connect");
    const SocketAddress target(address, port);
    const int err = WithDescriptor([&](int fd) {
        // True after CloseSocket or a failed creation; EBADF is then reported as errBadDescriptor.
        if (fd < 0)
            return EBADF;
        setBlocking(fd, false);
        int rc = ::connect(fd, target.GetAddress(), target.GetLength());
        // Copied at once, because the later setBlocking call can overwrite errno.
        int result = rc == 0 ? 0 : errno;
        if (result == EINPROGRESS)
            result = waitForConnect(fd, timeout);
        setBlocking(fd, true);
        return result;
    });
    if (err == 0) {
        engine::logDebug("connect success");
        return true;
    }
    const auto code = SocketException::MapConnectError(err);
    engine::logWarning("connect error: %s:%d %s", address.GetAddressString().c_str(), port,
                       SocketException(code, err).GetMessage().c_str());
    Report(code, err);
    return false;
}

void SocketBase::CloseSocket()
{
    // A second closer waits here, then finds -1 and returns, so the descriptor is closed once.
    std::lock_guard<std::mutex> closing(m_closeMutex);
    const int fd = m_socket.load();
    if (fd < 0)
        return;
    // A blocked recv or send on another thread returns once the socket is shut down.
    ::shutdown(fd, SHUT_RDWR);
    // Waits until the calls inside WithDescriptor have left. Taken before the shutdown, it would
    // wait behind a blocked receive that nothing wakes.
    std::unique_lock<std::shared_mutex> lock(m_ioMutex);
    ::close(fd);
    // Stored while the lock is still exclusive, so the next WithDescriptor call sees -1 and not a
    // number the system may have reused.
    m_socket = -1;
}

bool SocketBase::SetSocketOption(int level, int option, int value)
{
    const int err = WithDescriptor([&](int fd) {
        if (fd < 0)
            return EBADF;
        return ::setsockopt(fd, level, option, &value, sizeof(value)) == 0 ? 0 : errno;
    });
    if (err == 0)
        return true;
    Report(SocketException::MapOptionError(err), err);
    return false;
}

bool SocketBase::GetSocketOption(int level, int option, int& value)
{
    const int err = WithDescriptor([&](int fd) {
        if (fd < 0)
            return EBADF;
        socklen_t length = sizeof(value);
        return ::getsockopt(fd, level, option, &value, &length) == 0 ? 0 : errno;
    });
    if (err == 0)
        return true;
    Report(SocketException::MapOptionError(err), err);
    return false;
}

bool SocketBase::IOControl(unsigned long request, int& argument)
{
    const int err = WithDescriptor([&](int fd) {
        if (fd < 0)
            return EBADF;
        return ::ioctl(fd, request, &argument) == 0 ? 0 : errno;
    });
    if (err == 0)
        return true;
    Report(SocketException::MapOptionError(err), err);
    return false;
}
