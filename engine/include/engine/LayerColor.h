// A layer filled with one colour: a solid rectangle of its content size in its displayed colour and
// opacity. The colour's alpha becomes the node's opacity, so it fades like any node; but neither
// the opacity nor the colour cascades to the children by default (a transparent colour layer is the
// usual container of a screen, and what it holds must stay visible and untinted).
// setCascadeOpacityEnabled(true) and setCascadeColorEnabled(true) turn cascading on. Frame-loop only.
#pragma once

#include "engine/Layer.h"
#include "engine/Renderer.h"

namespace engine {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

protected:
    LayerColor() = default;

private:
    BlendFunc m_blend = BlendFunc::NORMAL;
};

} // namespace engine
