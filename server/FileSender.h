// FileSender — the file part of an HTTP reply on its way out: an open file and how much of it is
// still to go, sent straight from the page cache to the socket (sendfile) as the socket takes it.
// So a download holds no copy of the file in the server's memory, however big the file is and
// however slowly the client reads. Owns the file descriptor. Event-loop thread only.
//
// Move-only. An empty sender (default-made, moved from, or done) is not active().
#pragma once

#include <cstddef>
#include <cstdint>

namespace server {

class FileSender {
public:
    enum class Status {
        Done,    // every byte is in the socket; the file is closed
        Blocked, // the socket takes no more now (or this turn's share is sent); call again when writable
        Failed,  // a send error, or the file ended early (it shrank while it was sent); the file is closed
    };

    // At most this much goes out in one call, so that one fast download cannot hold the event loop
    // while other connections wait.
    static constexpr size_t kBytesPerTurn = 1 << 20;

    FileSender() = default;
    // Takes `fd`, open for reading at offset 0, and sends its first `size` bytes.
    FileSender(int fd, uint64_t size);
    ~FileSender();
    FileSender(FileSender&& other) noexcept;
    FileSender& operator=(FileSender&& other) noexcept;
    FileSender(const FileSender&) = delete;
    FileSender& operator=(const FileSender&) = delete;

    bool active() const { return m_fd >= 0; }
    uint64_t remaining() const { return m_remaining; }

    // Sends what `socketFd` (non-blocking) takes now, up to kBytesPerTurn; `sent` gets the count.
    [[nodiscard]] Status sendTo(int socketFd, size_t& sent);

private:
    void release();

    int m_fd = -1;
    uint64_t m_offset = 0;
    uint64_t m_remaining = 0;
};

} // namespace server
