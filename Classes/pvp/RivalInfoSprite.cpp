/*
 * Builds a panel with the rival's head, name and achievement badges from one JSON object. The
 * background comes first in init, because the three add steps hang their parts on it, and each
 * step gets the same opponent value. Only a missing background makes init fail; a step whose own
 * picture is missing leaves its part out and the others still run.
 */
#include "pvp/RivalInfoSprite.h"

#include "app/CLSceneManager.h"
#include "app/UserInfoSprite.h"
#include "Common/RefUnits.h"
#include "data/JsonModeStyle.h"

#include "engine/LabelTTF.h"
#include "engine/Log.h"

#include <cstdio>

RivalInfoSprite* RivalInfoSprite::create(const Json::Value& pair)
{
    auto* panel = new RivalInfoSprite();
    return engine::finishCreate(panel, panel->init(pair));
}

bool RivalInfoSprite::init(const Json::Value& pair)
{
    if (!initWithFile(UserInfoSprite::kBackground)) {
        engine::logWarning("rival panel: %s is missing", UserInfoSprite::kBackground);
        return false;
    }
    const Json::Value& opponent = memberOf(pair, "opponent");
    if (!opponent.isObject())
        engine::logWarning("rival panel: the pair push names no opponent");
    addHead(opponent);
    addNamePlate(opponent);
    addBadges(opponent);
    return true;
}

void RivalInfoSprite::addHead(const Json::Value& opponent)
{
    engine::Sprite* frame = engine::Sprite::create(UserInfoSprite::kHeadFrame);
    if (!frame)
        return;
    const engine::Size panel = getContentSize();
    const engine::Size size = frame->getContentSize();
    frame->setPosition(size.width / 2 + refUnits(188), panel.height / 2);
    addChild(frame, 1);
    engine::Sprite* head = nullptr;
    const std::string picture = asStringModeStyle(memberOf(opponent, "sculpture"));
    if (!picture.empty())
        head = CLSceneManager::sharedSceneManager()->Showbase64Image(picture);
    // Reached both when no picture was sent and when the sent one gave no sprite, so one fallback
    // covers the two cases.
    if (!head)
        head = engine::Sprite::create(UserInfoSprite::kDefaultHead);
    if (head) {
        head->setPosition(size.width / 2, size.height / 2);
        frame->addChild(head, 1, kHeadTag);
    }
}

void RivalInfoSprite::addNamePlate(const Json::Value& opponent)
{
    // The name label is made only once the plate exists, so getpNameTTF gives null when either
    // could not be made.
    engine::Sprite* plate = engine::Sprite::create(UserInfoSprite::kNamePlate);
    if (!plate)
        return;
    plate->setPosition(refUnits(86), refUnits(90));
    addChild(plate, 1);
    pNameTTF = engine::LabelTTF::create(asStringModeStyle(memberOf(opponent, "name")), "Arial", refUnits(24));
    if (!pNameTTF)
        return;
    pNameTTF->setColor(engine::Color3B(200, 100, 50));
    const engine::Size size = plate->getContentSize();
    pNameTTF->setPosition(size.width / 2, size.height / 2);
    plate->addChild(pNameTTF, 1);
}

void RivalInfoSprite::addBadges(const Json::Value& opponent)
{
    nBadgeCount = 0;
    for (int k = 1; k <= kMaxBadges; ++k) {
        char key[16];
        std::snprintf(key, sizeof key, "achieve%d", k);
        const int achNo = asIntModestyle(memberOf(opponent, key));
        if (achNo == 0)
            break;
        engine::Sprite* badge = UserInfoSprite::CreateAchievementBadge(achNo, "rival panel");
        if (!badge)
            continue;
        // Place and tag follow the badges made so far, not k, so a skipped number leaves no gap:
        // if achieve2 makes no badge, achieve3 takes x = 42 + 53 = 95 and tag 301.
        badge->setPosition(refUnits(42 + 53.0f * nBadgeCount), refUnits(38));
        addChild(badge, 2, kFirstBadgeTag + nBadgeCount);
        ++nBadgeCount;
    }
}
