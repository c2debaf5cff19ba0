/*
 * Builds frame animations by name and shares them between callers. init or initFromText fills a
 * table of frame counts, and animationWithName uses that table to load a sheet, collect its frames
 * and cache the result. The sprite helpers then show a first frame, either by name or from a
 * finished animation. The table and the cache are separate: reading the configuration again
 * replaces only the table.
 */
#include "app/CLAnimationManager.h"

#include "data/JsonModeStyle.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>

CLAnimationManager* CLAnimationManager::sharedAnimationManager()
{
    static CLAnimationManager* manager = new CLAnimationManager();
    return manager;
}

void CLAnimationManager::init()
{
    // Cleared before reading, so a failed read cannot leave old counts behind.
    m_frameCounts.clear();
    const std::optional<std::string> text = engine::FileUtils::getInstance().getDataFromFile(kConfigFile);
    if (!text) {
        engine::logWarning("This file %s is not exist!!!", kConfigFile);
        return;
    }
    initFromText(*text, kConfigFile);
}

void CLAnimationManager::initFromText(const std::string& text, const std::string& origin)
{
    m_frameCounts.clear();
    Json::Value root;
    std::string error;
    if (!parseJsonText(text, root, &error)) {
        engine::logWarning("%s: not JSON (%s)", origin.c_str(), error.c_str());
        return;
    }
    const Json::Value& data = memberOf(root, "data");
    if (!data.isArray()) {
        engine::logWarning("%s: \"data\" is not an array", origin.c_str());
        return;
    }
    for (Json::ArrayIndex i = 0; i < data.size(); ++i) {
        const Json::Value& entry = data[i];
        const std::string name = asStringModeStyle(memberOf(entry, "name"));
        if (name.empty()) {
            engine::logWarning("%s: data[%u].name is missing", origin.c_str(), i);
            continue;
        }
        int frames = asIntModestyle(memberOf(entry, "frameCnt"));
        if (frames < 0 || frames > kMaxFrames) {
            engine::logWarning("%s: data[%u].frameCnt %d is out of range", origin.c_str(), i, frames);
            // A count of 1500 becomes 1000 and -3 becomes 0; the entry stays configured either
            // way.
            frames = std::clamp(frames, 0, kMaxFrames);
        }
        // A repeated name overwrites the earlier count, so the last entry wins.
        m_frameCounts[name] = frames;
    }
}

int CLAnimationManager::getFrameCount(const std::string& name) const
{
    auto it = m_frameCounts.find(name);
    return it == m_frameCounts.end() ? 0 : it->second;
}

engine::Animation* CLAnimationManager::animationWithName(const std::string& name, float delay)
{
    // The cache is asked before the table, so an animation already built is returned even if a
    // newer configuration no longer lists it or gives another count.
    auto cached = m_cache.find(name);
    if (cached != m_cache.end()) {
        cached->second->setDelayPerUnit(delay);
        return cached->second.get();
    }
    auto config = m_frameCounts.find(name);
    if (config == m_frameCounts.end()) {
        engine::logWarning("%s animation config be not set", name.c_str());
        return nullptr;
    }
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    // The sheet must be loaded before the loop, which looks the frames up by name in the same
    // cache.
    frames.addSpriteFramesWithFile("Image/Animation/" + name + ".plist");
    engine::Animation* animation = engine::Animation::create();
    // Frame numbers start at 1: a count of 3 for "walk" asks for walk_1.png to walk_3.png. A frame
    // that is not found is left out, so the animation can be shorter than its count, or even
    // empty.
    for (int i = 1; i <= config->second; ++i) {
        const std::string frameName = name + "_" + std::to_string(i) + ".png";
        if (engine::SpriteFrame* frame = frames.getSpriteFrameByName(frameName))
            animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(delay);
    // The RefPtr in the cache keeps the animation alive between calls; callers get a plain
    // pointer.
    m_cache[name] = animation;
    return animation;
}

engine::Sprite* CLAnimationManager::spriteWithAnimationName(const std::string& name)
{
    return engine::Sprite::createWithSpriteFrameName(name + "_1.png");
}

engine::Sprite* CLAnimationManager::spriteWithAnimation(engine::Animation* animation)
{
    // Taking the front of an empty list is undefined, so an animation without frames has to be
    // turned away here.
    if (!animation || animation->getFrames().empty())
        return nullptr;
    return engine::Sprite::createWithSpriteFrame(animation->getFrames().front().spriteFrame.get());
}

void CLAnimationManager::resetForTests()
{
    m_frameCounts.clear();
    m_cache.clear();
}
