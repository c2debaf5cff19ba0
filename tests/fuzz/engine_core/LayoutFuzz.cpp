// Layout files come with downloaded resource packs: any bytes must build a widget tree or be refused
// cleanly. Pictures named by the input are looked up along the (empty) search paths and not found.
#include "engine/Director.h"
#include "engine/GUIReader.h"
#include "engine/Log.h"
#include "engine/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (engine::Log::setStderrEnabled(false), true);
    (void)quiet;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::ui::Widget* root = engine::ui::GUIReader::widgetFromJsonText(text, "fuzz", error);
    if (root)
        (void)engine::ui::seekWidgetByName(root, "x");
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
