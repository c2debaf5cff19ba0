// Pictures of the shop, drawn by the SDL renderer without a window and written into the build tree
// (build/shop-<what>.png, with the frame size added on the second frame), to look at: each page, the
// buy layer, the real-money confirmation and the real-money catalogue. Each test checks that the
// file was written and is not one flat colour.
#include "ShopFixture.h"

#include "sdl/SdlPlatform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>

namespace shoptest {
namespace {

class ShopScreenshot : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        engine::SdlPlatformConfig config;
        config.headless = true;
        const engine::Size frame = testsupport::testFrame();
        config.frameWidth = static_cast<int>(frame.width);
        config.frameHeight = static_cast<int>(frame.height);
        platform = engine::SdlPlatform::create(config);
    }
    void TearDown() override
    {
        // The renderer belongs to the director; it goes before the platform does.
        director().reset();
        platform.reset();
        ShopTest::TearDown();
    }

    void shoot(const std::string& what)
    {
        ASSERT_NE(platform, nullptr);
        step(0);
        const std::string path = std::string(SHELVIO_BINARY_DIR) + "/shop-" + what + testsupport::testFrameSuffix() + ".png";
        std::filesystem::remove(path);
        ASSERT_TRUE(platform->saveScreenshot(path));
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
        EXPECT_GT(different, 100) << path;
    }

    std::unique_ptr<engine::SdlPlatform> platform;
};

TEST_F(ShopScreenshot, EachPage)
{
    const char* names[] = {"", "cards", "currency", "roles", "props"};
    for (int page = 1; page <= 4; ++page) {
        ShopLayer* shop = openShop(page);
        ASSERT_NE(shop, nullptr);
        if (page == 4) {
            // One goods turned to its back.
            ShopPage* props = shop->getpCurPage();
            props->openView(props->goodsFace(1)->getChildByTag(1 + ShopGoodsTable::kExplainTagOffset));
            advance(0.4f);
        }
        shoot(names[page]);
        shop->menuCallBackButton(shop->getpCloseBtn());
        advance(0.6f);
    }
}

TEST_F(ShopScreenshot, TheBuyLayer)
{
    ShopLayer* shop = openShop(4);
    ASSERT_NE(shop, nullptr);
    shop->getpCurPage()->touchGoods(0);
    auto* layer = dynamic_cast<ShopBuyLayer*>(buyLayer());
    ASSERT_NE(layer, nullptr);
    layer->plusBtnCall(nullptr);
    layer->plusBtnCall(nullptr);
    advance(0.5f);
    shoot("buy");
}

TEST_F(ShopScreenshot, TheRealMoneyConfirmation)
{
    ShopLayer* shop = openShop(2);
    ASSERT_NE(shop, nullptr);
    shop->getpCurPage()->touchGoods(1);
    ASSERT_NE(MiBiBuyLayer::current(), nullptr);
    advance(0.5f);
    shoot("realmoney");
}

TEST_F(ShopScreenshot, TheRealMoneyCatalogue)
{
    deliver(R"({"msgid":110,"result":0,"Shop5":[[63,3,6],[64,3,30],[65,3,68],[66,3,128],[67,3,328]]})");
    advance(0.5f);
    shoot("catalogue110");
}

} // namespace
} // namespace shoptest
