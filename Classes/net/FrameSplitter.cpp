#include "net/FrameSplitter.h"

#include "engine/Log.h"

#include <algorithm>

int FrameSplitter::ParseHeader(const char* header)
{
    int length = 0;
    for (size_t i = 0; i < kHeaderSize; ++i) {
        const char c = header[i];
        if (c < '0' || c > '9')
            return -1;
        length = length * 10 + (c - '0');
    }
    return length;
}

void FrameSplitter::Reset()
{
    m_headerFill = 0;
    m_bodyWanted = 0;
    m_body.clear();
}

void FrameSplitter::Feed(const char* data, size_t size, const Sink& sink)
{
    size_t at = 0;
    while (at < size) {
        if (m_bodyWanted > 0)
            at += takeBody(data + at, size - at, sink);
        else
            at += takeHeader(data + at, size - at, sink);
    }
}

size_t FrameSplitter::takeHeader(const char* data, size_t size, const Sink& sink)
{
    // The common case: a whole header and body in this piece, read in place.
    if (m_headerFill == 0 && size >= kHeaderSize) {
        const int length = ParseHeader(data);
        if (length > 0 && size - kHeaderSize >= static_cast<size_t>(length)) {
            if (engine::Log::getLevel() <= engine::LogLevel::Debug)
                engine::logDebug("recv frame header: body length %d", length);
            sink(std::make_unique<RecvCommand>(data + kHeaderSize, static_cast<uint16_t>(length)));
            return kHeaderSize + static_cast<size_t>(length);
        }
    }
    const size_t take = std::min(kHeaderSize - m_headerFill, size);
    std::copy(data, data + take, m_header + m_headerFill);
    m_headerFill += take;
    if (m_headerFill < kHeaderSize)
        return take;
    m_headerFill = 0;
    startBody(ParseHeader(m_header), sink);
    return take;
}

void FrameSplitter::startBody(int length, const Sink& sink)
{
    engine::logDebug("recv frame header: body length %d", length);
    if (length <= 0) {
        if (length < 0)
            engine::logWarning("recv frame: header \"%.4s\" is not four digits; empty command",
                               m_header);
        sink(std::make_unique<RecvCommand>(nullptr, 0));
        return;
    }
    m_bodyWanted = static_cast<size_t>(length);
    m_body.clear();
    m_body.reserve(m_bodyWanted);
}

size_t FrameSplitter::takeBody(const char* data, size_t size, const Sink& sink)
{
    const size_t take = std::min(m_bodyWanted, size);
    m_body.insert(m_body.end(), data, data + take);
    m_bodyWanted -= take;
    if (m_bodyWanted == 0) {
        sink(std::make_unique<RecvCommand>(m_body.data(), static_cast<uint16_t>(m_body.size())));
        m_body.clear();
    }
    return take;
}
