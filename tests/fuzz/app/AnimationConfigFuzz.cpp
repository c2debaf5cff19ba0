// Arbitrary bytes as the animation configuration file, then a look-up of every configured name
// (no sheet exists, so each animation comes back without frames) and of an unknown one.
#include "app/CLAnimationManager.h"

#include "engine/Log.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        engine::Log::setLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    CLAnimationManager* animations = CLAnimationManager::sharedAnimationManager();
    animations->resetForTests();
    animations->initFromText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    int frames = animations->getFrameCount("loading");
    if (frames < 0 || frames > CLAnimationManager::kMaxFrames)
        __builtin_trap();
    if (animations->animationWithName("loading", 0.1f) == nullptr && animations->isConfigured("loading"))
        __builtin_trap();
    // The input may configure this name too; only an unconfigured name must come back empty.
    const bool unknownConfigured = animations->isConfigured("\x01unknown");
    if (animations->animationWithName("\x01unknown", 0.1f) != nullptr && !unknownConfigured)
        __builtin_trap();
    animations->resetForTests();
    return 0;
}
