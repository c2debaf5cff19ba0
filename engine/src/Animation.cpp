/*
 * Builds timed lists of sprite frames and answers which frame belongs to a given time. Frames are
 * added with a length in delay units while a running total of units is kept, and a lookup
 * multiplies units by the seconds per unit.
 */
#include "engine/Animation.h"

#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace engine {

Animation* Animation::create()
{
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops)
{
    Animation* animation = create();
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits)
{
    if (!frame)
        return;
    // Written as a negated test so that NaN, like a negative length, becomes 0.
    if (!(delayUnits >= 0))
        delayUnits = 0;
    m_frames.push_back(Frame{frame, delayUnits});
    m_totalDelayUnits += delayUnits;
}

bool Animation::addSpriteFrameWithFileName(const std::string& path)
{
    Texture2D* texture = TextureCache::getInstance().addImage(path);
    if (!texture) {
        logError("Animation: frame picture %s missing", path.c_str());
        return false;
    }
    addSpriteFrame(SpriteFrame::create(texture, Rect(Vec2(), texture->getContentSizeInPixels())));
    return true;
}

SpriteFrame* Animation::frameAtTime(float elapsed) const
{
    if (m_frames.empty())
        return nullptr;
    if (m_delayPerUnit <= 0 || m_totalDelayUnits <= 0)
        return elapsed <= 0 ? m_frames.front().spriteFrame.get() : m_frames.back().spriteFrame.get();
    // Each frame ends just before its boundary: with 0.5 per unit and lengths 1, 2 and 1 the
    // boundaries are 0.5, 1.5 and 2, so 0.5 gives the second frame and 2 or later the last.
    float start = 0;
    for (const Frame& frame : m_frames) {
        start += frame.delayUnits * m_delayPerUnit;
        if (elapsed < start)
            return frame.spriteFrame.get();
    }
    return m_frames.back().spriteFrame.get();
}

} // namespace engine
