// Arbitrary bytes into the frame splitter. The first byte picks the piece size, so the same stream
// is also cut at odd places; every way of cutting must give the same commands.
#include "net/FrameSplitter.h"

#include "engine/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> splitInPieces(const uint8_t* data, size_t size, size_t piece)
{
    FrameSplitter splitter;
    std::vector<std::string> bodies;
    const auto sink = [&](std::unique_ptr<RecvCommand> command) {
        if (command->getSize() > FrameSplitter::kMaxBodySize)
            std::abort();
        bodies.emplace_back(command->getData(), command->getSize());
    };
    for (size_t at = 0; at < size; at += piece) {
        const size_t take = size - at < piece ? size - at : piece;
        // Each piece in a buffer of its own, so a read past it is caught by the sanitizers.
        std::vector<char> copy(data + at, data + at + take);
        splitter.Feed(copy.data(), copy.size(), sink);
    }
    return bodies;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        engine::Log::setStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 17;
    const auto whole = splitInPieces(data + 1, size - 1, size);
    const auto cut = splitInPieces(data + 1, size - 1, piece);
    if (whole != cut)
        std::abort();
    size_t bytes = 0;
    for (const std::string& body : whole)
        bytes += body.size() + FrameSplitter::kHeaderSize;
    if (bytes > size - 1 + FrameSplitter::kHeaderSize * whole.size())
        std::abort();
    return 0;
}
