// Pictures arrive as base64 text from the server (head pictures): any bytes must decode or fail
// cleanly, and announced sizes must be checked before memory is taken.
#include "engine/Image.h"
#include "engine/Log.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] { engine::Log::setStderrEnabled(false); return true; }();
    (void)quiet;
    long long w = 0, h = 0;
    (void)engine::Image::probeSize(data, size, w, h);
    engine::Image image;
    if (image.loadFromMemory(data, size, "fuzz"))
        (void)image.getPixels().size();
    return 0;
}
