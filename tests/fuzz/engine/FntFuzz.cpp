// Bitmap-font descriptions come from resource packages: any bytes must parse or fail cleanly.
#include "engine/BMFont.h"
#include "engine/Log.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] { engine::Log::setStderrEnabled(false); return true; }();
    (void)quiet;
    auto font = engine::BMFont::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (font) {
        for (uint32_t id = 0; id < 128; ++id)
            if (const auto* glyph = font->glyph(id))
                (void)font->kerning(id, glyph->id);
    }
    return 0;
}
