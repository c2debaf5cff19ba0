/*
 * Plays the frames of an Animation on a node that can display them. create turns the frame delays
 * into start fractions, startWithTarget finds the node's display side, and update picks the frame
 * for t. The fractions are fixed at creation while the frames are read live, so the animation's
 * frame list must stay as it was.
 */
#include "engine/Animate.h"

#include "engine/Animation.h"
#include "engine/FrameDisplay.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"

#include <algorithm>

namespace engine {

Animate* Animate::create(Animation* animation)
{
    if (!animation) {
        logError("Animate: no animation");
        return nullptr;
    }
    auto* action = new Animate();
    action->m_animation = animation;
    const unsigned loops = std::max(1u, animation->getLoops());
    action->setDuration(animation->getDuration() * static_cast<float>(loops));
    const float units = animation->getTotalDelayUnits();
    float acc = 0;
    for (const auto& frame : animation->getFrames()) {
        // Pushed before the delay is added, so the first entry is 0: delays of 1, 1 and 2 give 0,
        // 0.25 and 0.5.
        action->m_splitTimes.push_back(units > 0 ? acc / units : 0);
        acc += frame.delayUnits;
    }
    action->autorelease();
    return action;
}

Animate* Animate::clone() const
{
    return create(m_animation.get());
}

// Builds a new Animation with the frames in reverse order, each keeping its own delay; the shared
// original is not touched.
Animate* Animate::reverse() const
{
    Animation* back = Animation::create();
    const auto& frames = m_animation->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        back->addSpriteFrame(it->spriteFrame.get(), it->delayUnits);
    back->setDelayPerUnit(m_animation->getDelayPerUnit());
    back->setLoops(m_animation->getLoops());
    back->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return create(back);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_display = dynamic_cast<FrameDisplay*>(target);
    // No frame has this index, so the first update is sure to display one.
    m_lastFrameIndex = -1;
    m_lastLoop = 0;
    m_originalFrame.reset();
    if (!m_display) {
        logWarning("Animate: the node (tag %d) shows no sprite frames; nothing to do", target->getTag());
        return;
    }
    if (m_animation->getRestoreOriginalFrame())
        m_originalFrame = m_display->currentAnimationFrame();
}

void Animate::stop()
{
    if (m_target && m_display && m_animation->getRestoreOriginalFrame() && m_originalFrame)
        m_display->displayAnimationFrame(m_originalFrame.get());
    m_display = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t)
{
    if (!m_target || !m_display || m_splitTimes.empty())
        return;
    const unsigned loops = std::max(1u, m_animation->getLoops());
    float within = t;
    unsigned loop = 0;
    if (loops > 1 && t < 1) {
        // Splits t into round and progress within it: with 2 loops, t = 0.6 gives 1.2, so round 1
        // at 0.2. At t = 1 this is skipped, and the last frame stays instead of the first.
        const float scaled = t * static_cast<float>(loops);
        loop = static_cast<unsigned>(scaled);
        within = scaled - static_cast<float>(loop);
    }
    if (loop != m_lastLoop) {
        m_lastLoop = loop;
        m_lastFrameIndex = -1; // a new round starts from the first frame
    }
    // The last frame whose start has come.
    const auto it = std::upper_bound(m_splitTimes.begin(), m_splitTimes.end(), within);
    // upper_bound finds the first later start, so the frame is the one before it; max covers a t
    // below 0.
    const int index = std::max(0, static_cast<int>(it - m_splitTimes.begin()) - 1);
    if (index == m_lastFrameIndex)
        return;
    m_lastFrameIndex = index;
    const auto& frames = m_animation->getFrames();
    m_display->displayAnimationFrame(frames[static_cast<size_t>(index)].spriteFrame.get());
}

} // namespace engine
