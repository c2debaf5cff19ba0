// Arbitrary bytes as the head picture text the host hands over: decoded, sniffed and made into a
// sprite, or refused. Both the bytes as text and their base64 encoding are tried.
#include "app/CLSceneManager.h"
#include "data/ZBase64.h"

#include "engine/Log.h"
#include "engine/Ref.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        engine::Log::setLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string raw(reinterpret_cast<const char*>(data), size);
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    for (const std::string& text : {raw, ZBase64::Encode(raw)}) {
        if (engine::Sprite* sprite = manager->Showbase64Image(text)) {
            if (!sprite->getTexture() || sprite->getTexture()->getPixelWidth() <= 0)
                __builtin_trap();
        }
    }
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
