/*
 * Shares animations by name through one map that lives as long as the process.
 */
#include "engine/AnimationCache.h"

namespace engine {

AnimationCache& AnimationCache::getInstance()
{
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    // A null animation leaves an existing entry alone; a known name gets its animation replaced.
    if (animation)
        m_animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    auto found = m_animations.find(name);
    return found == m_animations.end() ? nullptr : found->second.get();
}

void AnimationCache::removeAnimation(const std::string& name)
{
    m_animations.erase(name);
}

void AnimationCache::removeAllAnimations()
{
    m_animations.clear();
}

} // namespace engine
