// A picture of the city, drawn by the SDL renderer without a window and written into the build tree
// (build/city-screen.png, build/city-screen-720x1280.png on the second frame), to look at; the test checks that the file was written and that the
// drawing shows the map rather than an empty frame.
#include "CityFixture.h"

#include "Common/Button.h"
#include "sdl/SdlPlatform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>

namespace citytest {
namespace {

using Screenshot = CityTest;

TEST_F(Screenshot, TheCityIsDrawnIntoTheBuildTree)
{
    engine::SdlPlatformConfig config;
    config.headless = true;
    const engine::Size frame = testsupport::testFrame();
    config.frameWidth = static_cast<int>(frame.width);
    config.frameHeight = static_cast<int>(frame.height);
    std::unique_ptr<engine::SdlPlatform> platform = engine::SdlPlatform::create(config);
    ASSERT_NE(platform, nullptr);
    deliver(R"({"msgid":501,"result":0,"news":[{"text":"Welcome to the city"}]})");
    CLMainSceneLayer* scene = buildCity(2);
    ASSERT_NE(scene, nullptr);
    scene->herebackCall(scene->getpMainBtn());
    advance(6.0f);

    const std::string path = std::string(SHELVIO_BINARY_DIR) + "/city-screen" + testsupport::testFrameSuffix() + ".png";
    std::filesystem::remove(path);
    ASSERT_TRUE(platform->saveScreenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);

    // Not one flat colour: the map, the buildings and the bars differ.
    SDL_Surface* image = IMG_Load(path.c_str());
    ASSERT_NE(image, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(image);
    ASSERT_NE(rgba, nullptr);
    const auto* pixels = static_cast<const uint32_t*>(rgba->pixels);
    const uint32_t first = pixels[0];
    int different = 0;
    for (int i = 0; i < rgba->w * rgba->h; i += 97)
        different += pixels[i] != first ? 1 : 0;
    SDL_FreeSurface(rgba);
    EXPECT_GT(different, 100);

    // The renderer belongs to the director; it goes before the platform does.
    director().reset();
}

} // namespace
} // namespace citytest
