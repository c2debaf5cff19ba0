// What the frame loop pays for text and sheets: a countdown label that changes every second hits
// the rendered-text cache after the first round; a new text pays the layout and the rasterising.
#include "engine/FontManager.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

void BM_LabelNewText(benchmark::State& state)
{
    LabelTTF* label = LabelTTF::create("0", "Arial", 30);
    // The loop drains the autorelease pool, which drops the reference create left there. This
    // extra reference keeps the label alive until the matching release.
    label->retain();
    long long n = 0;
    for (auto _ : state) {
        label->setString("Score " + std::to_string(n++)); // never seen before: lay out and draw
        benchmark::DoNotOptimize(label->getContentSize());
        // Every text is new, so the cache would grow with each iteration. Clearing it and draining
        // the pool every 256 texts bounds the memory, and that cost is spread over 256 iterations
        // of the measured time.
        if (n % 256 == 0) {
            FontManager::getInstance().clearTextCache();
            AutoreleasePool::getInstance().drain();
        }
    }
    label->release();
}
BENCHMARK(BM_LabelNewText);

void BM_LabelCachedText(benchmark::State& state)
{
    LabelTTF* label = LabelTTF::create("0", "Arial", 30);
    label->retain();
    int n = 0;
    for (auto _ : state) {
        // Only the texts "0" to "9" occur, so from the eleventh iteration on every text has been
        // set before.
        label->setString(std::to_string(n++ % 10)); // the countdown digits, drawn once each
        benchmark::DoNotOptimize(label->getContentSize());
    }
    label->release();
}
BENCHMARK(BM_LabelCachedText);

void BM_LayoutParagraph(benchmark::State& state)
{
    // Argument 0 lays out plain English with spaces. Argument 1 lays out Chinese text between two
    // long unbroken runs of letters, 40 and 30 characters.
    const std::string text = state.range(0) ? std::string(40, 'x') + " 只能选择1种角色参战哟！题卡最多只能带三种哟 " + std::string(30, 'y')
                                            : "The quick brown fox jumps over the lazy dog, again and again and again.";
    for (auto _ : state) {
        FontManager::getInstance().clearTextCache(); // measure the layout itself, not the cache
        benchmark::DoNotOptimize(FontManager::getInstance().layout(text, "Arial", 30, 520));
    }
}
BENCHMARK(BM_LayoutParagraph)->Arg(0)->Arg(1);

// Measures reading a sheet description of the given number of frames. The text and the texture are
// made once, outside the timed loop.
void BM_ParseSheet(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    std::string sheet = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (int i = 0; i < frames; ++i) {
        // Frames fill a grid of 32 per row, each 32 pixels wide and high. Frame index 33 lands at
        // x 32, y 32. The largest case, 800 frames, fills 25 rows and ends at y 800, inside the
        // 1024-pixel texture.
        const int x = (i % 32) * 32, y = (i / 32) * 32;
        sheet += "<key>sparkle" + std::to_string(i + 1) + ".png</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                 "," + std::to_string(y) + "},{32,32}}</string><key>offset</key><string>{0,0}</string><key>rotated</key>"
                 "<false/><key>sourceSize</key><string>{32,32}</string></dict>";
    }
    sheet += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
    Texture2D* texture = Texture2D::create(1024, 1024, std::vector<uint8_t>(1024 * 1024 * 4));
    // Held for the whole run, because the sheet is removed and the pool drained in every
    // iteration.
    texture->retain();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SpriteFrameCache::getInstance().addSpriteFramesWithData(sheet.data(), sheet.size(), texture, "bench"));
        // Removing the frames lets the next iteration add them afresh. The removal is part of the
        // measured time.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        AutoreleasePool::getInstance().drain();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    texture->release();
}
BENCHMARK(BM_ParseSheet)->Arg(50)->Arg(200)->Arg(800);

} // namespace

BENCHMARK_MAIN();
