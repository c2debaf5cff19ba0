// FrameSplitter: turns the received byte stream into frame bodies. A frame is four ASCII decimal
// digits giving the body length (0..9999) and then the body. Bytes may arrive in any pieces; the
// splitter keeps a partial frame between calls to Feed.
//
// "0000" yields an empty command (size 0). A header that is not four decimal digits means the
// stream has lost its framing: nothing after it can be trusted to start a frame, so the splitter
// yields nothing for it or for anything after it (IsFramingLost) until Reset. The owner treats
// that as a broken connection.
// Never reads outside the bytes it is given. One thread (the receive thread, or a test).
#pragma once

#include "net/RecvCommand.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FrameSplitter {
public:
    static constexpr size_t kHeaderSize = 4;
    static constexpr size_t kMaxBodySize = 9999;

    using Sink = std::function<void(std::unique_ptr<RecvCommand>)>;

    // Calls sink for every complete frame in data, in order.
    void Feed(const char* data, size_t size, const Sink& sink);
    // True while part of a frame (header or body) is still awaited.
    bool IsMidFrame() const { return m_headerFill > 0 || m_bodyWanted > 0; }
    // True once a header was not four decimal digits; Feed then ignores its input.
    bool IsFramingLost() const { return m_framingLost; }
    void Reset();

    // The body length announced by four header bytes, or -1 when they are not all decimal digits.
    static int ParseHeader(const char* header);

private:
    // Consumes header bytes from data; returns how many it took.
    size_t takeHeader(const char* data, size_t size, const Sink& sink);
    size_t takeBody(const char* data, size_t size, const Sink& sink);
    void startBody(int length, const Sink& sink);
    // The header bytes for the log, unprintable ones escaped.
    std::string printableHeader() const;

    char m_header[kHeaderSize] = {};
    size_t m_headerFill = 0;
    size_t m_bodyWanted = 0; // body bytes still missing of the frame being read
    bool m_framingLost = false;
    std::vector<char> m_body;
};
