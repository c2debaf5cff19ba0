/*
 * Pushes a file into a socket in turns of at most kBytesPerTurn. Each sendTo goes on from m_offset
 * while m_remaining counts down to zero; success and failure alike end in release, which closes
 * the descriptor and leaves the sender inactive.
 */
#include "FileSender.h"

#include "Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/sendfile.h>
#include <unistd.h>

namespace server {

FileSender::FileSender(int fd, uint64_t size)
    : m_fd(fd)
    , m_remaining(size)
{
}

FileSender::~FileSender()
{
    release();
}

FileSender::FileSender(FileSender&& other) noexcept
    : m_fd(other.m_fd)
    , m_offset(other.m_offset)
    , m_remaining(other.m_remaining)
{
    // Without this both objects would close the same descriptor.
    other.m_fd = -1;
    other.m_remaining = 0;
}

FileSender& FileSender::operator=(FileSender&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_offset = other.m_offset;
        m_remaining = other.m_remaining;
        other.m_fd = -1;
        other.m_remaining = 0;
    }
    return *this;
}

void FileSender::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_remaining = 0;
}

FileSender::Status FileSender::sendTo(int socketFd, size_t& sent)
{
    sent = 0;
    if (m_fd < 0)
        return Status::Done;
    while (m_remaining > 0 && sent < kBytesPerTurn) {
        // sendfile updates this copy and leaves the file's own position alone; m_offset moves only
        // by what was really sent.
        off_t offset = static_cast<off_t>(m_offset);
        const size_t want = static_cast<size_t>(std::min<uint64_t>(m_remaining, kBytesPerTurn - sent));
        const ssize_t n = ::sendfile(socketFd, m_fd, &offset, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return Status::Blocked;
            // A client that hangs up is ordinary, so only other errors are logged.
            if (errno != EPIPE && errno != ECONNRESET)
                SLOG("http: sending a package file: %s", std::strerror(errno));
            release();
            return Status::Failed;
        }
        if (n == 0) {
            SLOG("http: a package file ended %llu bytes early (it changed while it was sent); the download is cut",
                static_cast<unsigned long long>(m_remaining));
            release();
            return Status::Failed;
        }
        m_offset += static_cast<uint64_t>(n);
        m_remaining -= static_cast<uint64_t>(n);
        sent += static_cast<size_t>(n);
    }
    // The turn's share is spent: a 2.5 MiB file takes at least three calls, the first two ending
    // here with 1 MiB each if the socket keeps up.
    if (m_remaining > 0)
        return Status::Blocked;
    release();
    return Status::Done;
}

} // namespace server
