// CLStrokeLabelTTF: twelve outline copies in the stroke colour with the (source alpha, one) blend
// around the centre, then the text once in its colour with the normal blend, into a picture the
// size of the text plus the stroke on each side; the sprite shows that picture flipped.
#include "WidgetFixture.h"

#include "Common/CLStrokeLabelTTF.h"

#include "engine/LabelTTF.h"
#include "null/NullRenderer.h"

#include <cmath>

namespace {

using widgettest::near;

class StrokeLabelTest : public widgettest::WidgetTest {
protected:
    engine::NullRenderer* installRenderer()
    {
        auto renderer = std::make_unique<engine::NullRenderer>(64);
        engine::NullRenderer* raw = renderer.get();
        director().setRenderer(std::move(renderer));
        return raw;
    }
};

TEST_F(StrokeLabelTest, DrawsTwelveOutlineCopiesThenTheText)
{
    engine::NullRenderer* renderer = installRenderer();
    const float stroke = 2;
    CLStrokeLabelTTF* label = CLStrokeLabelTTF::create("Wait", "Arial", 28, stroke, engine::Color3B(255, 255, 255),
                                                       engine::Color3B(90, 40, 0));
    ASSERT_NE(label, nullptr);
    engine::LabelTTF* plain = engine::LabelTTF::create("Wait", "Arial", 28);
    const engine::Size text = plain->getContentSize();
    const float w = text.width + 2 * stroke;
    const float h = text.height + 2 * stroke;
    EXPECT_TRUE(near(label->getContentSize().width, w, 0.5f));
    EXPECT_TRUE(near(label->getContentSize().height, h, 0.5f));
    EXPECT_TRUE(label->isFlipY());
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_TRUE(label->getTexture()->isAntialiased());

    std::vector<engine::NullRenderer::Call> quads;
    for (const auto& call : renderer->getRecentCalls())
        if (call.kind == engine::NullRenderer::CallKind::TexturedQuad && call.renderTarget == label->getTexture())
            quads.push_back(call);
    ASSERT_EQ(quads.size(), 13u);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quads[i].blend, engine::BlendFunc::SRC_ALPHA_ONE);
        EXPECT_EQ(quads[i].color, engine::Color4B(90, 40, 0, 255));
        // The quad's lower-left is the copy's centre less half the text.
        const double a = 30.0 * i * M_PI / 180.0;
        const float cx = w / 2 + static_cast<float>(std::sin(a)) * stroke;
        const float cy = h / 2 + static_cast<float>(std::cos(a)) * stroke;
        EXPECT_TRUE(near(quads[i].transform.tx, cx - text.width / 2, 0.01f));
        EXPECT_TRUE(near(quads[i].transform.ty, cy - text.height / 2, 0.01f));
    }
    EXPECT_EQ(quads[12].blend, engine::BlendFunc::NORMAL);
    EXPECT_EQ(quads[12].color, engine::Color4B(255, 255, 255, 255));
    EXPECT_TRUE(near(quads[12].transform.tx, w / 2 - text.width / 2, 0.01f));
}

TEST_F(StrokeLabelTest, EmptyTextWithoutStrokeIsAnEmptySprite)
{
    CLStrokeLabelTTF* label = CLStrokeLabelTTF::create("", "Arial", 20, 0, engine::Color3B(), engine::Color3B());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture(), nullptr);
}

} // namespace
