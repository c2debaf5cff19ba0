// FrameReader — splits a received byte stream into the protocol's frames: four ASCII decimal
// digits giving the body length, then the body. Owns the bytes received but not yet consumed.
// One connection's reader; not shared between threads.
//
// A header that is not four digits is a protocol violation: the reader reports it and stays
// broken (the connection is dropped by its owner), so no later byte is ever misread as a header.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

class FrameReader {
public:
    enum class Status { Frame, NeedMore, BadHeader };

    // Bodies never exceed the four-digit header; `maxBuffered` bounds what a peer may leave unread.
    explicit FrameReader(size_t maxBuffered = 64 * 1024);

    void append(const char* data, size_t size);
    // Takes the next complete frame's body into `body`.
    Status next(std::string& body);
    // Bytes received and not yet returned as frames.
    size_t pending() const { return m_buffer.size() - m_offset; }
    bool overflowed() const { return pending() > m_maxBuffered; }

    // "%04d" of the body length followed by the body; an empty string for bodies over 9999 bytes.
    static std::string encode(std::string_view body);

private:
    std::string m_buffer;
    size_t m_offset = 0;
    size_t m_maxBuffered;
    bool m_broken = false;
};

} // namespace server
