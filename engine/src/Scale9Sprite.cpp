#include "engine/Scale9Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <algorithm>

namespace engine {

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets)
{
    if (!file.empty() && file[0] == '#')
        return createWithSpriteFrameName(file.substr(1), capInsets);
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture)
        return nullptr;
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    return createWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(name), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    if (!frame)
        return nullptr;
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithTexture(frame->getTexture(), frame->getRect(), capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rectInUnits, const Rect& capInsets)
{
    if (!Node::init() || !texture)
        return false;
    m_texture = texture;
    m_rect = rectInUnits;
    m_capInsets = capInsets;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(rectInUnits.size);
    return true;
}

std::vector<Scale9Sprite::Slice> Scale9Sprite::slices() const
{
    std::vector<Slice> out;
    const Size& original = m_rect.size;
    if (!m_texture || original.width <= 0 || original.height <= 0)
        return out;
    Rect centre = m_capInsets;
    if (centre.size.width <= 0 || centre.size.height <= 0)
        centre = Rect(original.width / 3, original.height / 3, original.width / 3, original.height / 3);
    // Source columns and rows in units of the picture (rows from the top).
    const float left = std::clamp(centre.origin.x, 0.0f, original.width);
    const float middleW = std::clamp(centre.size.width, 0.0f, original.width - left);
    const float right = original.width - left - middleW;
    const float top = std::clamp(centre.origin.y, 0.0f, original.height);
    const float middleH = std::clamp(centre.size.height, 0.0f, original.height - top);
    const float bottom = original.height - top - middleH;

    // Destination columns and rows; caps shrink together when the box is smaller than they are.
    const Size& box = getContentSize();
    const float capsW = left + right, capsH = top + bottom;
    const float shrinkW = capsW > box.width && capsW > 0 ? box.width / capsW : 1;
    const float shrinkH = capsH > box.height && capsH > 0 ? box.height / capsH : 1;
    const float dstW[3] = {left * shrinkW, std::max(0.0f, box.width - capsW * shrinkW), right * shrinkW};
    const float dstH[3] = {top * shrinkH, std::max(0.0f, box.height - capsH * shrinkH), bottom * shrinkH};
    const float srcX[3] = {0, left, left + middleW};
    const float srcW[3] = {left, middleW, right};
    const float srcY[3] = {0, top, top + middleH};
    const float srcH[3] = {top, middleH, bottom};

    const float f = Texture2D::getContentScaleFactor();
    float dstTop = box.height;
    for (int row = 0; row < 3; ++row) {
        float dstX = 0;
        for (int col = 0; col < 3; ++col) {
            if (dstW[col] > 0 && dstH[row] > 0 && srcW[col] > 0 && srcH[row] > 0) {
                Slice slice;
                slice.sourcePixels = Rect((m_rect.origin.x + srcX[col]) * f, (m_rect.origin.y + srcY[row]) * f,
                                          srcW[col] * f, srcH[row] * f);
                slice.destination = Rect(dstX, dstTop - dstH[row], dstW[col], dstH[row]);
                out.push_back(slice);
            }
            dstX += dstW[col];
        }
        dstTop -= dstH[row];
    }
    return out;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& toWorld)
{
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    for (const Slice& slice : slices())
        renderer.drawTexturedQuad(m_texture.get(), slice.sourcePixels, slice.destination.size,
                                  toWorld * AffineTransform::translation(slice.destination.origin.x, slice.destination.origin.y),
                                  color, BlendFunc::NORMAL, false, false);
}

} // namespace engine
