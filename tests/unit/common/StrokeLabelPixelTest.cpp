// The outlined text through the offscreen SDL renderer: the text in its colour, the outline in its
// own colour around it, and the picture the right way up (the bar of a "T" on top).
#include "../sdl/PixelProbe.h"

#include "Common/CLStrokeLabelTTF.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

namespace {

using pixeltest::Rgba;

constexpr int kW = 320;
constexpr int kH = 240;
const Rgba kWhite{255, 255, 255, 255};

class StrokeLabelPixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director& director = engine::Director::getInstance();
        director.reset();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(std::string(SHELVIO_BINARY_DIR) + "/Resources");
        auto renderer = engine::SdlRenderer::createOffscreen(kW, kH);
        ASSERT_NE(renderer, nullptr);
        m_renderer = renderer.get();
        director.setFrameSize(engine::Size(kW, kH));
        director.setDesignResolutionSize(kW, kH, engine::ResolutionPolicy::ExactFit);
        director.setContentScaleFactor(1);
        director.setRenderer(std::move(renderer));
        m_scene = engine::Scene::create();
        director.runWithScene(m_scene);
        director.mainLoop(0);
    }
    void TearDown() override
    {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
    }
    void draw()
    {
        engine::Director::getInstance().mainLoop(1.0f / 60);
        m_frame = m_renderer->readFramePixels();
    }
    int countNear(Rgba colour, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += pixeltest::pixelAt(m_frame, kW, kH, x, y).near(colour, 60) ? 1 : 0;
        return n;
    }

    engine::SdlRenderer* m_renderer = nullptr; // owned by the director
    engine::Scene* m_scene = nullptr;          // owned by the director
    std::vector<uint8_t> m_frame;
};

TEST_F(StrokeLabelPixelTest, OutlineAroundTextTheRightWayUp)
{
    CLStrokeLabelTTF* label = CLStrokeLabelTTF::create("T", "Arial", 80, 4, engine::Color3B(255, 255, 255),
                                                       engine::Color3B(255, 0, 0));
    ASSERT_NE(label, nullptr);
    label->setPosition(160, 120);
    m_scene->addChild(label);
    draw();

    EXPECT_GT(countNear(kWhite, 0, 0, kW, kH), 100);
    int topWhite = -1;
    for (int y = kH - 1; y >= 0 && topWhite < 0; --y)
        if (countNear(kWhite, 0, y, kW, y + 1) > 0)
            topWhite = y;
    ASSERT_GE(topWhite, 0);
    EXPECT_LE(topWhite, 120 + static_cast<int>(label->getContentSize().height / 2));

    // The bar of the T: the upper half of the glyph holds far more white than the lower half.
    const int bottom = 120 - static_cast<int>(label->getContentSize().height / 2);
    const int upper = countNear(kWhite, 0, 120, kW, topWhite + 1);
    const int lower = countNear(kWhite, 0, bottom, kW, 120);
    EXPECT_GT(upper, lower);

    // The outline copies drawn into the label's transparent picture must leave red pixels around it.
    const Rgba kRed{255, 0, 0, 255};
    EXPECT_GT(countNear(kRed, 0, 0, kW, kH), 50);
}

} // namespace
