// A node that owns an offscreen picture: between begin() and end() everything drawn through the
// director's renderer goes into its texture instead of the screen, and its sprite (a child) shows
// the result; end() without begin() and visitNode() outside a pass are programming errors
// (ENGINE_ASSERT). Frame-loop only.
//
// The texture is width x height units, so width x content scale factor pixels, transparent at
// first. Nodes are drawn into it with visitNode(), in the picture's own units (origin at its
// lower-left corner). Like render targets everywhere, the finished picture is stored bottom row
// first, so the sprite showing it has flipY set, and code that hands the texture to another sprite
// flips that sprite too. Renderers themselves work in image order (top row first): they draw into
// the target that way and, when a pass ends, write the pixels back into the texture that way; this
// node turns the rows over when a pass ends and back when the next begins, so passes add up.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace engine {

class RenderTexture : public Node {
public:
    // Null (logged) for a size of no pixels or one past the largest picture.
    static RenderTexture* create(float width, float height);

    // Redirects the director's renderer into the texture; pairs with end(). Nesting is allowed.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws a node (and its subtree) into the texture; only between begin() and end().
    void visitNode(Node* node);
    // Fills the texture with a colour (between begin() and end(), or on its own).
    void clear(float r, float g, float b, float a);
    void end();
    bool isDrawing() const { return m_drawing > 0; }

    Sprite* getSprite() const { return m_sprite.get(); }
    Texture2D* getTexture() const { return m_texture.get(); }

protected:
    RenderTexture() = default;

private:
    bool initWithSize(float width, float height);
    void turnRowsOver(); // swaps top and bottom rows of the texture's pixels

    RefPtr<Texture2D> m_texture;
    RefPtr<Sprite> m_sprite;
    int m_drawing = 0;
};

} // namespace engine
