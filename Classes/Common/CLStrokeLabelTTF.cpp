/*
 * Draws an outlined text into an off-screen picture and becomes a sprite that shows it. One
 * temporary label serves all passes: it is moved and recoloured between begin and end. The outline
 * goes first, so that the text lies on top.
 */
#include "Common/CLStrokeLabelTTF.h"

#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"

#include <cmath>

CLStrokeLabelTTF* CLStrokeLabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                                           float strokeWidth, const engine::Color3B& textColour,
                                           const engine::Color3B& strokeColour)
{
    auto* label = new CLStrokeLabelTTF();
    return engine::finishCreate(label, label->init(text, fontName, fontSize, strokeWidth, textColour, strokeColour));
}

bool CLStrokeLabelTTF::init(const std::string& text, const std::string& fontName, float fontSize, float strokeWidth,
                            const engine::Color3B& textColour, const engine::Color3B& strokeColour)
{
    if (!Sprite::init())
        return false;
    // With a stroke of 0, all outline copies land exactly under the text.
    if (!std::isfinite(strokeWidth) || strokeWidth < 0)
        strokeWidth = 0;

    // 1. The label and a target with room for the outline.
    engine::LabelTTF* label = engine::LabelTTF::create(text, fontName, fontSize);
    if (!label)
        return false;
    // The label never gets a parent, so this reference keeps it alive through the passes and lets
    // go on every return.
    engine::RefPtr<engine::LabelTTF> keep(label);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The stroke needs room on both sides: a 100 x 30 text with stroke 2 gets a 104 x 34 picture.
    const float w = label->getContentSize().width + 2 * strokeWidth;
    const float h = label->getContentSize().height + 2 * strokeWidth;
    if (w <= 0 || h <= 0)
        return true; // nothing to draw
    engine::RenderTexture* target = engine::RenderTexture::create(w, h);
    if (!target) {
        engine::logWarning("CLStrokeLabelTTF: no picture of %g x %g for \"%s\"", w, h, text.c_str());
        return true;
    }

    // 2. and 3. Twelve copies in the stroke colour, added up by their alpha.
    const engine::BlendFunc oldBlend = label->getBlendFunc();
    label->setColor(strokeColour);
    label->setBlendFunc(engine::BlendFunc::SRC_ALPHA_ONE);
    target->begin();
    for (int i = 0; i < kStrokeCopies; ++i) {
        // Angles start at the top and go towards the right: copy 0 is shifted by (0, strokeWidth),
        // copy 3 at 90 degrees by (strokeWidth, 0).
        const double a = (30.0 * i) * M_PI / 180.0;
        label->setPosition(w / 2 + static_cast<float>(std::sin(a)) * strokeWidth,
                           h / 2 + static_cast<float>(std::cos(a)) * strokeWidth);
        target->visitNode(label);
    }

    // 4. The text itself in the middle.
    label->setBlendFunc(oldBlend);
    label->setColor(textColour);
    label->setPosition(w / 2, h / 2);
    target->visitNode(label);
    target->end();

    // 5. The sprite shows the picture, which is stored bottom row first.
    engine::Texture2D* texture = target->getTexture();
    texture->setAntiAliasTexParameters();
    setTexture(texture);
    setFlipY(true);
    return true;
}
