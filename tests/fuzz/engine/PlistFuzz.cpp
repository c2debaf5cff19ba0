// Sprite-sheet descriptions come from resource packages: any bytes must parse or fail cleanly.
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <cstdint>
#include <vector>

// Hands the same bytes to the shared sprite frame cache twice, first with a ready 64 by 64 texture
// and then with none, and removes the frames afterwards because the cache outlives each run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] { engine::Log::setStderrEnabled(false); return true; }();
    (void)quiet;
    static engine::Texture2D* texture = [] {
        engine::Texture2D* t = engine::Texture2D::create(64, 64, std::vector<uint8_t>(64 * 64 * 4));
        // The static pointer holds no reference by itself, so this one, never given back, keeps
        // the texture for later runs.
        t->retain();
        return t;
    }();
    auto& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithData(reinterpret_cast<const char*>(data), size, texture, "fuzz");
    cache.addSpriteFramesWithData(reinterpret_cast<const char*>(data), size, nullptr, "fuzz");
    cache.removeSpriteFrames();
    return 0;
}
