// CLAnimationManager: turns a named frame animation into an engine animation once and keeps it for
// the rest of the run (sharedAnimationManager, created on first use, never destroyed).
//
// The known names come from "Data/JsonData/Animation.json" ("data": [{"name", "frameCnt"}, ...]),
// read by init at boot. An animation's frames live in the property-list sheet named after it in
// Image/Animation/ (its texture beside it) and are named after it with _1 ... _frameCnt and .png. The cached
// animation is shared: asking for it sets its delay per frame, so the last caller's delay applies to
// every later animate action made from it. Frame-loop only.
#pragma once

#include "engine/Animation.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

#include <map>
#include <string>

class CLAnimationManager {
public:
    static constexpr const char* kConfigFile = "Data/JsonData/Animation.json";
    // No configured animation has more frames than this; larger counts are cut to it.
    static constexpr int kMaxFrames = 1000;

    static CLAnimationManager* sharedAnimationManager();

    // Reads the configuration (replacing the table); a missing file leaves it empty.
    void init();
    // The same from the file's text; `origin` names it in log lines. Bad entries are logged and skipped.
    void initFromText(const std::string& text, const std::string& origin);

    // The animation of that name with `delay` seconds per frame, or null when it is not configured.
    engine::Animation* animationWithName(const std::string& name, float delay);
    // A sprite showing the first frame of the name (the sheet must have been loaded by animationWithName first).
    engine::Sprite* spriteWithAnimationName(const std::string& name);
    // A sprite showing the animation's first frame; null for a null or empty animation.
    engine::Sprite* spriteWithAnimation(engine::Animation* animation);

    bool isConfigured(const std::string& name) const { return m_frameCounts.count(name) != 0; }
    int getFrameCount(const std::string& name) const;
    bool isCached(const std::string& name) const { return m_cache.count(name) != 0; }
    size_t getCacheSize() const { return m_cache.size(); }

    // Drops the table and the cache (tests only).
    void resetForTests();

private:
    CLAnimationManager() = default;

    std::map<std::string, int> m_frameCounts; // name -> frameCnt
    std::map<std::string, engine::RefPtr<engine::Animation>> m_cache;
};
