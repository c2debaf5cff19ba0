// RivalInfoSprite: the rival's info panel, the mirror image of the player's own (UserInfoSprite),
// built from the pair push's "opponent" object: the head picture in its frame (the rival's
// "sculpture", or the default head), the name plate with "name", and a badge for each of the
// achievements "achieve1" to "achieve3" (a missing or zero key ends the row; a number the
// achievement table lacks is logged and skipped). A push without "opponent" gives the default head,
// an empty name and no badges. The duel reads the rival's name from the name label (getpNameTTF).
//
// Owns its child nodes only. Frame-loop only. Null from create when the panel picture is missing.
#pragma once

#include "engine/Sprite.h"

#include <json/value.h>

namespace engine {
class LabelTTF;
}

class RivalInfoSprite : public engine::Sprite {
public:
    static constexpr int kFirstBadgeTag = 300; // badge k has tag 300 + k
    static constexpr int kMaxBadges = 3;
    static constexpr int kHeadTag = 10;

    static RivalInfoSprite* create(const Json::Value& pair);
    bool init(const Json::Value& pair);

    engine::LabelTTF* getpNameTTF() const { return pNameTTF; }
    int getnBadgeCount() const { return nBadgeCount; }

protected:
    RivalInfoSprite() = default;
    using engine::Sprite::init;

private:
    void addHead(const Json::Value& opponent);
    void addNamePlate(const Json::Value& opponent);
    void addBadges(const Json::Value& opponent);

    engine::LabelTTF* pNameTTF = nullptr; // not owned: a child of the name plate
    int nBadgeCount = 0;
};
