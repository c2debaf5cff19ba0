/*
 * Cuts a byte stream into frames with a small state machine: m_bodyWanted above zero means body
 * bytes are due, otherwise header bytes. Feed loops over its input and lets takeHeader or takeBody
 * consume a piece, and completed frames go to the sink before Feed returns. A bad header stops the
 * loop and drops the rest of the input.
 */
#include "net/FrameSplitter.h"

#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

int FrameSplitter::ParseHeader(const char* header)
{
    int length = 0;
    // Reads the digits from the left, so "0042" runs through 0, 0, 4 and 42. Signs and spaces are
    // refused, and four digits cannot exceed 9999, which fits the uint16_t used for body sizes.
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
    m_framingLost = false;
    m_body.clear();
}

void FrameSplitter::Feed(const char* data, size_t size, const Sink& sink)
{
    size_t at = 0;
    while (at < size && !m_framingLost) {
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
        // With "0005" and nine bytes left, 5 >= 5 holds and all nine are consumed. A zero length,
        // a bad header or an incomplete body falls through to the buffered path below.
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
    // Cleared before startBody so that the next header starts at index 0; the bytes in m_header
    // stay readable for the log.
    m_headerFill = 0;
    startBody(ParseHeader(m_header), sink);
    return take;
}

void FrameSplitter::startBody(int length, const Sink& sink)
{
    if (length < 0) {
        m_framingLost = true;
        engine::logWarning("recv frame: header \"%s\" is not four digits; the framing is lost",
                           printableHeader().c_str());
        return;
    }
    engine::logDebug("recv frame header: body length %d", length);
    // Handed over here because an m_bodyWanted of 0 means that a header is due, so takeBody would
    // never run for it.
    if (length == 0) {
        sink(std::make_unique<RecvCommand>(nullptr, 0));
        return;
    }
    m_bodyWanted = static_cast<size_t>(length);
    m_body.clear();
    m_body.reserve(m_bodyWanted);
}

std::string FrameSplitter::printableHeader() const
{
    // The header is whatever the peer sent: bytes outside printable ASCII are shown as \xNN.
    std::string text;
    for (const char c : m_header) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a real one cannot be mistaken for the start of an
        // escape.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            text += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    return text;
}

size_t FrameSplitter::takeBody(const char* data, size_t size, const Sink& sink)
{
    // Takes no more than this frame needs: with 4 bytes missing and 10 given, 4 are taken and the
    // other 6 go back to Feed as the next header.
    const size_t take = std::min(m_bodyWanted, size);
    m_body.insert(m_body.end(), data, data + take);
    m_bodyWanted -= take;
    if (m_bodyWanted == 0) {
        sink(std::make_unique<RecvCommand>(m_body.data(), static_cast<uint16_t>(m_body.size())));
        m_body.clear();
    }
    return take;
}
