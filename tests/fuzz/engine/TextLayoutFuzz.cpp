// Typed text and server texts end up in labels: any bytes must lay out and draw without harm.
#include "engine/FontManager.h"
#include "engine/Log.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] { engine::Log::setStderrEnabled(false); return true; }();
    (void)quiet;
    if (size < 2)
        return 0;
    // The first two bytes choose the box width and the font; the rest is the text.
    const int boxWidth = data[0] % 4 == 0 ? 0 : data[0];
    const char* font = data[1] % 2 ? "Arial" : "迷你简卡通";
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    auto& fonts = engine::FontManager::getInstance();
    const engine::TextLayout laid = fonts.layout(text, font, 12, boxWidth);
    if (laid.lines.size() != laid.lineWidths.size())
        __builtin_trap();
    if (text.size() < 64)
        (void)fonts.render(text, font, 12, boxWidth, 0, engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    return 0;
}
