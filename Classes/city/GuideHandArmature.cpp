/*
 * Turns an exported animation file into a sprite that holds one prepared animation per entry of
 * "animations". create reads and parses the text, createFromJson allocates the object, and
 * initFromJson checks the pictures and fills m_movements before the sprite itself is initialised.
 * playWithIndex later wraps one stored movement in an action, so it needs an object that came out
 * of one of the two create calls.
 */
#include "city/GuideHandArmature.h"

#include "data/JsonModeStyle.h"

#include "engine/Animate.h"
#include "engine/ActionsComposite.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>

namespace {

// Marks the movement action on this sprite, so that starting another movement stops that one and
// leaves other actions alone.
constexpr int kPlayActionTag = 5541;
// The largest number of frames one movement may list; longer lists are cut (outside file).
constexpr Json::ArrayIndex kMaxFrames = 512;

} // namespace

GuideHandArmature* GuideHandArmature::create(const std::string& exportJson)
{
    const std::optional<std::string> text = engine::FileUtils::getInstance().getDataFromFile(exportJson);
    if (!text) {
        engine::logWarning("GuideHandArmature: %s is missing", exportJson.c_str());
        return nullptr;
    }
    Json::Value root;
    std::string error;
    if (!parseJsonText(*text, root, &error)) {
        engine::logWarning("GuideHandArmature: %s does not parse: %s", exportJson.c_str(), error.c_str());
        return nullptr;
    }
    return createFromJson(root, exportJson);
}

GuideHandArmature* GuideHandArmature::createFromJson(const Json::Value& root, const std::string& origin)
{
    auto* hand = new GuideHandArmature();
    // A failed object is deleted directly because it has not been handed to autorelease yet.
    if (!hand->initFromJson(root, origin)) {
        delete hand;
        return nullptr;
    }
    hand->autorelease();
    return hand;
}

bool GuideHandArmature::initFromJson(const Json::Value& root, const std::string& origin)
{
    const Json::Value& images = memberOf(root, "images");
    const Json::Value& animations = memberOf(root, "animations");
    if (!images.isArray() || images.empty() || !animations.isArray() || animations.empty()) {
        engine::logWarning("GuideHandArmature: %s has no images or no animations", origin.c_str());
        return false;
    }
    m_name = asStringModeStyle(memberOf(root, "name"));
    int frameRate = asIntModestyle(memberOf(root, "frameRate"));
    // A rate of zero or less becomes 24, so the division below gets a positive number.
    if (frameRate <= 0)
        frameRate = 24;

    for (Json::ArrayIndex a = 0; a < animations.size(); ++a) {
        const Json::Value& frames = memberOf(animations[a], "frames");
        auto* movement = engine::Animation::create();
        movement->setDelayPerUnit(1.0f / static_cast<float>(frameRate));
        // Anything but an array counts as zero frames and ends in the empty-movement check below.
        const Json::ArrayIndex count = frames.isArray() ? std::min(frames.size(), kMaxFrames) : 0;
        for (Json::ArrayIndex f = 0; f < count; ++f) {
            const int image = asIntModestyle(memberOf(frames[f], "image"));
            // With 3 images, indexes 0 to 2 pass and 3 is skipped. A skipped frame shortens the
            // movement but does not by itself reject the file.
            if (image < 0 || static_cast<Json::ArrayIndex>(image) >= images.size()) {
                engine::logWarning("GuideHandArmature: %s animations[%u].frames[%u] names image %d of %u", origin.c_str(),
                            a, f, image, images.size());
                continue;
            }
            const int duration = std::max(1, asIntModestyle(memberOf(frames[f], "duration")));
            const std::string path = asStringModeStyle(images[image]);
            // A temporary one-frame animation loads the picture, and its sprite frame is then
            // added to the movement with the duration as delay units. At rate 24, a duration of 6
            // shows the picture for 6/24 = 0.25 seconds.
            auto* frame = engine::Animation::create();
            if (!frame->addSpriteFrameWithFileName(path))
                continue;
            movement->addSpriteFrame(frame->getFrames().front().spriteFrame.get(), static_cast<float>(duration));
        }
        // One empty movement rejects the whole file, so every stored movement has at least one
        // frame; the front() calls below rely on that.
        if (movement->getFrameCount() == 0) {
            engine::logWarning("GuideHandArmature: %s animations[%u] shows no picture", origin.c_str(), a);
            return false;
        }
        m_movements.emplace_back(movement);
    }
    if (!init())
        return false;
    setDisplayFrame(m_movements.front()->getFrames().front().spriteFrame.get());
    return true;
}

bool GuideHandArmature::playWithIndex(int index, bool loop)
{
    // A bad index returns before the stop below, so a movement that is already running carries on.
    if (index < 0 || index >= getMovementCount())
        return false;
    stopActionByTag(kPlayActionTag);
    engine::Animation* movement = m_movements[static_cast<size_t>(index)].get();
    engine::Action* action = engine::Animate::create(movement);
    if (loop)
        action = engine::RepeatForever::create(static_cast<engine::ActionInterval*>(action));
    // The tag goes on the outer action, after the optional wrapping, because that is the one
    // passed to runAction and found again by stopActionByTag.
    action->setTag(kPlayActionTag);
    runAction(action);
    m_playing = index;
    return true;
}
