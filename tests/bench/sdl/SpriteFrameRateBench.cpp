// Offscreen frames per second of a 500-sprite scene drawn by the engine through the SDL renderer,
// against SDL's own copy (SDL_RenderCopy) of the same 500 textures at the same places, measured in
// the same run; the ratio engine / SDL copy is printed at the end (target: at least 0.5).
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "sdl/SdlRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr int kSprites = 500;
constexpr int kFrameW = 640;
constexpr int kFrameH = 960;
constexpr int kSide = 48;

// Top-left corner of a picture in SDL's coordinates, with y growing downwards. The engine
// benchmark converts it.
struct Placement {
    float x = 0;
    float y = 0;
};

// 500 small pictures with soft edges (alpha blending matters) and their places.
struct Fixture {
    // Four bytes per pixel, red, green, blue and alpha, so 48 x 48 x 4 = 9,216 bytes per picture.
    // The picture at an index belongs to the place at the same index.
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<Placement> places;
    Fixture()
    {
        // A fixed seed gives the same pictures and places in every run, which keeps results
        // comparable.
        std::mt19937 random(42);
        for (int i = 0; i < kSprites; ++i) {
            std::vector<uint8_t> px(kSide * kSide * 4);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    // Rows follow one another, so the pixel at x 2, y 1 starts at byte (48 + 2) *
                    // 4 = 200.
                    uint8_t* p = &px[(y * kSide + x) * 4];
                    p[0] = uint8_t(random());
                    // Wraps at 256, so picture 300 gets 44.
                    p[1] = uint8_t(i);
                    p[2] = uint8_t(x * 5);
                    // A border four pixels wide is half transparent: x 3 and x 44 belong to it, x
                    // 4 to x 43 do not, unless y lies in the border.
                    const bool edge = x < 4 || y < 4 || x >= kSide - 4 || y >= kSide - 4;
                    p[3] = edge ? 128 : 255;
                }
            pixels.push_back(std::move(px));
            // The remainder keeps each picture wholly inside the frame: x is at most 591 and y at
            // most 911, so the last pixels fall on 639 and 959.
            places.push_back({float(random() % (kFrameW - kSide)), float(random() % (kFrameH - kSide))});
        }
    }
};

// Built on the first call, which both benchmarks make during setup, so its cost stays out of the
// timed loops.
const Fixture& fixture()
{
    static const Fixture f;
    return f;
}

std::map<std::string, double> g_framesPerSecond;

void BM_EngineSprites(benchmark::State& state)
{
    engine::Director& director = engine::Director::getInstance();
    director.reset();
    auto renderer = engine::SdlRenderer::createOffscreen(kFrameW, kFrameH);
    director.setFrameSize(engine::Size(kFrameW, kFrameH));
    // The design size equals the frame size and the scale factor is 1, so one scene unit is one
    // pixel and both benchmarks draw at the same size.
    director.setDesignResolutionSize(kFrameW, kFrameH, engine::ResolutionPolicy::ExactFit);
    director.setContentScaleFactor(1);
    director.setRenderer(std::move(renderer));
    engine::Scene* scene = engine::Scene::create();
    std::vector<engine::RefPtr<engine::Texture2D>> textures;
    for (int i = 0; i < kSprites; ++i) {
        textures.emplace_back(engine::Texture2D::create(kSide, kSide, fixture().pixels[i]));
        engine::Sprite* sprite = engine::Sprite::createWithTexture(textures.back().get());
        // With the anchor at the corner, the position names the lower left corner of the sprite. A
        // place with y 100 becomes 960 - 48 - 100 = 812 from the bottom, which puts the top edge
        // at 860, or 100 below the top of the frame.
        sprite->setAnchorPoint(engine::Vec2(0, 0));
        // The same place as the SDL copy: y up from the bottom.
        sprite->setPosition(engine::Vec2(fixture().places[i].x, float(kFrameH - kSide) - fixture().places[i].y));
        scene->addChild(sprite);
    }
    director.runWithScene(scene);
    director.mainLoop(1.0f / 60); // uploads the textures
    for (auto _ : state)
        director.mainLoop(1.0f / 60);
    // The rate flag divides the iterations by the measured time, and one iteration is one frame.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    director.reset();
}

void BM_SdlRenderCopy(benchmark::State& state)
{
    // The same kind of offscreen renderer as in the engine benchmark, used here only for its SDL
    // handle. It has to outlive the textures made from that handle.
    auto renderer = engine::SdlRenderer::createOffscreen(kFrameW, kFrameH);
    SDL_Renderer* sdl = renderer->getSdlRenderer();
    std::vector<SDL_Texture*> textures;
    for (int i = 0; i < kSprites; ++i) {
        SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        // The last argument is the length of one row in bytes, 48 * 4 = 192.
        SDL_UpdateTexture(t, nullptr, fixture().pixels[i].data(), kSide * 4);
        // Without blending the half-transparent borders would be copied as if opaque, which is
        // less work than the engine's drawing does.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures.push_back(t);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (int i = 0; i < kSprites; ++i) {
            const SDL_Rect dst{int(fixture().places[i].x), int(fixture().places[i].y), kSide, kSide};
            SDL_RenderCopy(sdl, textures[i], nullptr, &dst);
        }
        // SDL may collect draw calls and run them later. Flushing hands them over within the
        // iteration that made them.
        SDL_RenderFlush(sdl);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Runs before the renderer goes out of scope, while the textures still have a live renderer.
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
}

// Keeps the frames per second of each benchmark for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto fps = run.counters.find("fps");
            if (fps != run.counters.end())
                g_framesPerSecond[run.run_name.function_name] = fps->second.value;
        }
    }
};

} // namespace

BENCHMARK(BM_EngineSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SdlRenderCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that was filtered out has no entry, so the lookup yields 0 and the ratio line is
    // not printed.
    const double engineFps = g_framesPerSecond["BM_EngineSprites"];
    const double copyFps = g_framesPerSecond["BM_SdlRenderCopy"];
    if (engineFps > 0 && copyFps > 0)
        std::printf("500 sprites offscreen: engine %.1f frames/s, SDL_RenderCopy %.1f frames/s, ratio %.2f (target >= 0.5)\n",
                    engineFps, copyFps, engineFps / copyFps);
    benchmark::Shutdown();
    return 0;
}
