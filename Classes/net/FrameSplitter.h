// FrameSplitter: turns the received byte stream into frame bodies. A frame is four ASCII decimal
// digits giving the body length (0..9999) and then the body. Bytes may arrive in any pieces; the
// splitter keeps a partial frame between calls to Feed.
//
// A header that is not four decimal digits yields an empty command (size 0) and no body is read
// for it: the next four bytes are taken as the next header. "0000" also yields an empty command.
// Never reads outside the bytes it is given. One thread (the receive thread, or a test).
#pragma once

#include "net/RecvCommand.h"

#include <cstddef>
#include <functional>
#include <memory>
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
    void Reset();

    // The body length announced by four header bytes, or -1 when they are not all decimal digits.
    static int ParseHeader(const char* header);

private:
    // Consumes header bytes from data; returns how many it took.
    size_t takeHeader(const char* data, size_t size, const Sink& sink);
    size_t takeBody(const char* data, size_t size, const Sink& sink);
    void startBody(int length, const Sink& sink);

    char m_header[kHeaderSize] = {};
    size_t m_headerFill = 0;
    size_t m_bodyWanted = 0; // body bytes still missing of the frame being read
    std::vector<char> m_body;
};
