/*
 * Builds one slot of the prop bar from the profile's entry for a prop number, then keeps its
 * count, cool-down and dimming in step as questions pass. init copies the number and count and
 * stacks background, picture, count label and stars as children. Later setnCoolRound sets a wait,
 * each setEnabled(true) shortens it by one and decides from the wait and the count whether the
 * slot can be tapped, and setOpacity shows the outcome on the children.
 */
#include "pve/CLFightPropItem.h"

#include "app/CLSceneManager.h"
#include "Common/CardSprite.h"
#include "Common/RefUnits.h"
#include "data/JsonDataManager.h"
#include "data/CLPlayerManager.h"
#include "data/UserInfo.h"
#include "data/playerCardJueseInfo.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

#include <algorithm>


CLFightPropItem* CLFightPropItem::create(int propNo, engine::Ref* target, Callback callback, bool topicCard)
{
    auto* item = new CLFightPropItem();
    return engine::finishCreate(item, item->init(propNo, target, std::move(callback), topicCard));
}

bool CLFightPropItem::init(int propNo, engine::Ref* target, Callback callback, bool topicCard)
{
    if (!engine::MenuItem::init())
        return false;
    UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    pPropInfo = user ? user->GetPropFromId(propNo) : nullptr;
    if (!pPropInfo)
        return false;
    nPropNo = propNo;
    nCount = pPropInfo->getnNum();
    // An entry may still exist with a count of 0, so the count is tested as well before any node
    // is built.
    if (nCount <= 0)
        return false;
    pCallTarget = target;
    setCallback(std::move(callback));
    bTopicCard = topicCard;

    // The background gives the item its size; the prop's picture sits in its centre.
    engine::Sprite* background = engine::Sprite::create(kBackground);
    // Everything below is placed by this size, so a missing background fails init; a missing
    // record or prop picture does not.
    if (!background)
        return false;
    const engine::Size size = background->getContentSize();
    setContentSize(size);
    background->setPosition(size.width / 2, size.height / 2);
    addChild(background, 0);
    const CardJueseDaoju* record = JsonDataManager::shardJDManager()->GetArticleFromNo(propNo);
    if (record) {
        if (engine::Sprite* picture = engine::Sprite::create("Image/BackPack/" + record->getsArt_Class() + ".png")) {
            picture->setScale(0.5f);
            picture->setPosition(size.width / 2, size.height / 2);
            addChild(picture, 1);
        }
    } else {
        engine::logWarning("prop bar: no item record %d", propNo);
    }
    pNumLabel = engine::LabelTTF::create("X" + std::to_string(nCount), "Verdana_Bold", refUnits(30));
    pNumLabel->setPosition(CLSceneManager::GetProportionPon2(size, 55, 66));
    addChild(pNumLabel, 2);
    if (bTopicCard && record) {
        // The star count comes from a data file that a package may replace: a card shows a bounded row.
        const int stars = std::min(record->getnArtClassValue(), CardSprite::kMaxStars);
        for (int k = 1; k <= stars; ++k) {
            engine::Sprite* star = engine::Sprite::create(kCardStar);
            if (!star)
                break;
            const float width = star->getContentSize().width;
            // Centres lie half a star plus k - 1 whole stars past refUnits(48): stars 20 wide sit
            // at 10, 30 and 50 beyond it, edge to edge.
            star->setPosition(refUnits(48) + width * 0.5f * (2 * k - 1), size.height - refUnits(55));
            addChild(star, 2);
        }
    }
    return true;
}

void CLFightPropItem::setnCount(int count)
{
    // The item's own count changes even when the profile has no entry; whether the item can be
    // tapped is settled at the next setEnabled(true).
    nCount = count;
    if (pNumLabel)
        pNumLabel->setString(std::to_string(count));
    // The profile's entry keeps the same count, so that the next stage and the backpack show it;
    // it is looked up again because the profile may have rebuilt its lists since.
    UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    if (playerCardJueseInfo* entry = user ? user->GetPropFromId(nPropNo) : nullptr) {
        entry->setnNum(count);
        pPropInfo = entry;
    }
}

void CLFightPropItem::setEnabled(bool enabled)
{
    if (!enabled) {
        engine::MenuItem::setEnabled(false);
        setOpacity(kDisabledOpacity);
        return;
    }
    // Every call with true uses up a round, so call it once per question: after setnCoolRound(2)
    // the first call leaves 1 and the item dimmed, the second reaches 0 and enables it if any are
    // left.
    if (nCoolRound > 0)
        --nCoolRound;
    const bool usable = nCoolRound == 0 && nCount > 0;
    engine::MenuItem::setEnabled(usable);
    setOpacity(usable ? 255 : kDisabledOpacity);
}

void CLFightPropItem::setOpacity(uint8_t opacity)
{
    engine::MenuItem::setOpacity(opacity);
    for (engine::Node* child : getChildren())
        child->setOpacity(opacity);
}
