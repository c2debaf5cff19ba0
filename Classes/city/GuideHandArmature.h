// GuideHandArmature: the animated pointing hand of the novice guidance, built from the armature
// file the art pipeline exports ("Image/Animation/hand_anima.ExportJson": {"kind":"armature",
// "name", "frameRate", "images": [paths], "animations": [{"name", "loop", "frames": [{"image",
// "duration", ...}]}]}). It is a sprite that shows the frames of one movement in turn, each for
// `duration` ticks of 1 / frameRate seconds; the per-frame offsets, scales and rotations of the file
// are not played (the hand only changes pictures).
//
// A missing or malformed file, or a movement whose pictures are missing, is logged with the file
// name and gives null from create; the guidance then runs without a hand. Frame-loop only.
#pragma once

#include "engine/Animation.h"
#include "engine/Sprite.h"

#include <json/value.h>

#include <string>

class GuideHandArmature : public engine::Sprite {
public:
    static constexpr const char* kHandFile = "Image/Animation/hand_anima.ExportJson";
    static constexpr const char* kHandName = "hand_anima";

    // The armature of that file; null (logged) when it cannot be read.
    static GuideHandArmature* create(const std::string& exportJson = kHandFile);
    // The same from the file's parsed text; `origin` names it in log lines.
    static GuideHandArmature* createFromJson(const Json::Value& root, const std::string& origin);

    // Plays movement `index` (0 is the first), looped forever or once. False when there is none.
    bool playWithIndex(int index, bool loop = true);
    const std::string& getArmatureName() const { return m_name; }
    int getMovementCount() const { return static_cast<int>(m_movements.size()); }
    int getPlayingIndex() const { return m_playing; }

private:
    GuideHandArmature() = default;
    bool initFromJson(const Json::Value& root, const std::string& origin);

    std::string m_name;
    std::vector<engine::RefPtr<engine::Animation>> m_movements;
    int m_playing = -1;
};
