// A colour layer that clips itself and its whole subtree to its own rectangle: (0, 0) to its content
// size, taken to world space when drawn. Clipping nests: inside another clip the visible part is
// the intersection of both, and the outer clip comes back once this layer is drawn. The persistent
// game layer derives from it. The colour is fully transparent unless a subclass or caller sets one.
// Frame-loop only.
#pragma once

#include "engine/LayerColor.h"

class CClipRectLayer : public engine::LayerColor {
public:
    // A clip rectangle of width x height units; null when the size is negative.
    static CClipRectLayer* create(float width, float height);
    virtual bool init(float width, float height);

    // The clip rectangle in world units for a given parent-to-world transform.
    engine::Rect clipRectInWorld(const engine::AffineTransform& parentToWorld) const;

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

protected:
    CClipRectLayer() = default;
    using engine::LayerColor::init;
};
