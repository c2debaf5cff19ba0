// The shared store of named frame animations; holds one reference to each. Frame-loop only.
#pragma once

#include "engine/Animation.h"
#include "engine/RefPtr.h"

#include <string>
#include <unordered_map>

namespace engine {

class AnimationCache {
public:
    static AnimationCache& getInstance();

    void addAnimation(Animation* animation, const std::string& name); // replaces an earlier one
    Animation* getAnimation(const std::string& name) const;          // null when unknown
    Animation* animationByName(const std::string& name) const { return getAnimation(name); }
    void removeAnimation(const std::string& name);
    void removeAllAnimations();
    size_t size() const { return m_animations.size(); }

private:
    AnimationCache() = default;

    std::unordered_map<std::string, RefPtr<Animation>> m_animations;
};

} // namespace engine
