/*
 * Cuts a byte stream into frames of four decimal digits and a body of that length. append gathers
 * bytes as they arrive; next hands out one frame a call, so it must be repeated until it gives
 * something other than Frame.
 */
#include "FrameReader.h"

#include <cstdio>

namespace server {

FrameReader::FrameReader(size_t maxBuffered)
    : m_maxBuffered(maxBuffered)
{
}

void FrameReader::append(const char* data, size_t size)
{
    // Drop what was consumed before growing, so the buffer stays near one frame in size.
    if (m_offset > 0 && m_offset * 2 >= m_buffer.size()) {
        m_buffer.erase(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(data, size);
}

FrameReader::Status FrameReader::next(std::string& body)
{
    if (m_broken)
        return Status::BadHeader;
    if (pending() < 4)
        return Status::NeedMore;
    size_t length = 0;
    for (size_t i = 0; i < 4; ++i) {
        const char c = m_buffer[m_offset + i];
        if (c < '0' || c > '9') {
            // After a bad header the start of the next frame is unknown, so every later call fails
            // too.
            m_broken = true;
            return Status::BadHeader;
        }
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    // For "0012" this waits until 16 bytes are there; m_offset has not moved, so the header is
    // read again next time.
    if (pending() < 4 + length)
        return Status::NeedMore;
    body.assign(m_buffer, m_offset + 4, length);
    m_offset += 4 + length;
    if (m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    }
    return Status::Frame;
}

std::string FrameReader::encode(std::string_view body)
{
    // Four digits hold no more. A real frame is never empty, as it has its header.
    if (body.size() > 9999)
        return {};
    char header[8];
    std::snprintf(header, sizeof header, "%04zu", body.size());
    std::string frame(header, 4);
    frame.append(body);
    return frame;
}

} // namespace server
