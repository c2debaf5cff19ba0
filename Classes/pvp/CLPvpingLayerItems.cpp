// The duel's question-card phase, its equipped items, their effects and the role skills.
#include "pvp/CLPvpingLayer.h"

#include "pvp/DuelText.h"

#include "protocol/MessageCatalogue.h"

#include "app/CLAnimationManager.h"
#include "app/CLBattleItem.h"
#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "Common/TiShiLayer.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "data/SaturatingInt.h"
#include "data/UserInfo.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Animate.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

using namespace protocol;
using engine::Vec2;

namespace {

CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

std::string text(const char* key)
{
    return CLChangeString::sharedChangeString()->GetChangeString(key);
}

// A yes/no field read leniently: true, a non-zero number or the text "true" (or a non-zero number).
bool asFlag(const Json::Value& value)
{
    if (value.isBool())
        return value.asBool();
    if (value.isString())
        return value.asString() == "true" || asIntModestyle(value) != 0;
    return asIntModestyle(value) != 0;
}

// A null node gives null, so callers may pass the result of a failed search or cast without
// checking it first.
CLBattleItem* battleItem(engine::Node* node)
{
    return dynamic_cast<CLBattleItem*>(node);
}

// The sound of an item's effect, by item number; empty for the silent ones.
const char* effectSound(int itemNo)
{
    // The empty text is the sign animationWithPro tests for, so an item not listed here shows its
    // effect without a sound.
    switch (itemNo) {
    case 46: return "Sound/Sl_AddTimeCard.wav";
    case 47: return "Sound/Sl_Handssors.wav";
    case 48: return "Sound/Sl_AddBloodCard.wav";
    case 50: return "Sound/Sl_RefuseAnswerCard.wav";
    default: return "";
    }
}

} // namespace

// ---------------------------------------------------------------- the question-card phase

void CLPvpingLayer::CanUsePropCard(const Json::Value& message)
{
    // The points come before the "ready" test, so they are brought up to date even when no card
    // phase opens for this player.
    UpdateBlood(asIntModestyle(memberOf(message, "goal")),
                asIntModestyle(memberOf(memberOf(message, "opponent"), "goal")));
    // With "ready" set the method stops here: no count starts, and the cards and props keep the
    // state they had.
    if (asFlag(memberOf(message, "ready"))) {
        engine::logInfo("等待对方使用题卡。。。");
        return;
    }
    bCanUsePropCard = true;
    // Props and cards are not offered together. EndSchUseCard switches off the cards alone, so the
    // props stay disabled after the phase until setPropMenuEnable is called again.
    setPropMenuEnable(false);
    setCardMenuEnable(true);
    // Must be stored before StartSchUseCard, which puts this number straight into the label.
    nSchUseCardTime = asIntModestyle(memberOf(message, "times"));
    StartSchUseCard();
}

// Shows the starting number at once and leaves the counting to SchUseCardFrame, one step a second.
// Expects nSchUseCardTime to be set already.
void CLPvpingLayer::StartSchUseCard()
{
    // A phase can be announced while an earlier count still runs; dropping the old timer first
    // makes the new count begin with a full second.
    unschedule(&CLPvpingLayer::SchUseCardFrame);
    schedule(&CLPvpingLayer::SchUseCardFrame, 1.0f);
    if (pSchUseProTTF) {
        pSchUseProTTF->setString(FillTextFormat(text("SchUseCard"), {std::to_string(nSchUseCardTime)}));
        pSchUseProTTF->setVisible(true);
    }
    CLSoundManager::sharedSoundManager()->PlayEffectSound("Sound/Sl_PleaseCheckCard.wav");
}

// One tick of the phase. With "times" 3 the label shows 3 at the start, then 2, 1 and 0 after one,
// two and three seconds, and the third tick closes the phase. A start value of 0 or less closes it
// at the first tick.
void CLPvpingLayer::SchUseCardFrame(float /*dt*/)
{
    jumpItems(true);
    --nSchUseCardTime;
    if (pSchUseProTTF)
        pSchUseProTTF->setString(FillTextFormat(text("SchUseCard"), {std::to_string(nSchUseCardTime)}));
    if (nSchUseCardTime < 1)
        EndSchUseCard();
}

// Closes the phase both when the time is up and when a card was pressed. It sends nothing, and
// calling it again does no harm, since each step merely sets a state that may hold already.
void CLPvpingLayer::EndSchUseCard()
{
    setCardMenuEnable(false);
    nSchUseCardTime = 0;
    unschedule(&CLPvpingLayer::SchUseCardFrame);
    if (pSchUseProTTF)
        pSchUseProTTF->setVisible(false);
}

// ---------------------------------------------------------------- the items

void CLPvpingLayer::jumpItems(bool cards)
{
    if (!pPorpMenu)
        return;
    // The one menu holds both kinds of item, so the kind is tested for each child, and children
    // that are not battle items are passed over.
    for (engine::Node* child : pPorpMenu->getChildren()) {
        CLBattleItem* item = battleItem(child);
        if (!item || item->getbTopicCard() != cards)
            continue;
        // The two moves cancel out, so the item ends where it began. The hop lasts 0.2 s and is
        // over well before the next one-second tick starts another; overlapping hops are thus
        // avoided.
        child->runAction(engine::Sequence::create(engine::MoveBy::create(0.1f, Vec2(0, refUnits(25))),
                                                  engine::MoveBy::create(0.1f, Vec2(0, -refUnits(25)))));
    }
}

void CLPvpingLayer::setItemsEnable(bool cards, bool enable)
{
    if (!pPorpMenu)
        return;
    // A child must be both a battle item and a menu item to be switched, hence the two casts on
    // the same node.
    for (engine::Node* child : pPorpMenu->getChildren()) {
        CLBattleItem* item = battleItem(child);
        auto* menuItem = dynamic_cast<engine::MenuItem*>(child);
        if (item && menuItem && item->getbTopicCard() == cards)
            menuItem->setEnabled(enable);
    }
}

void CLPvpingLayer::setCardMenuEnable(bool enable)
{
    setItemsEnable(true, enable);
}

void CLPvpingLayer::setPropMenuEnable(bool enable)
{
    setItemsEnable(false, enable);
}

// True as soon as one prop can be pressed. Without a menu, or with no props left on it, the answer
// is false. Cards are not considered.
bool CLPvpingLayer::GetPropMenuEnable() const
{
    if (!pPorpMenu)
        return false;
    for (engine::Node* child : pPorpMenu->getChildren()) {
        CLBattleItem* item = battleItem(child);
        auto* menuItem = dynamic_cast<engine::MenuItem*>(child);
        if (item && menuItem && !item->getbTopicCard() && menuItem->isEnabled())
            return true;
    }
    return false;
}

// Kind and number must both match, and the first match is returned. The pointer belongs to the
// menu and must not be kept past the item's removal, which applyUse does when the last unit is
// spent.
engine::MenuItem* CLPvpingLayer::FindItem(int itemNo, bool card) const
{
    if (!pPorpMenu)
        return nullptr;
    for (engine::Node* child : pPorpMenu->getChildren()) {
        CLBattleItem* item = battleItem(child);
        if (item && item->getbTopicCard() == card && item->getnPropNo() == itemNo)
            return dynamic_cast<engine::MenuItem*>(child);
    }
    return nullptr;
}

void CLPvpingLayer::onPropMenuPress(engine::Ref* sender)
{
    CLBattleItem* item = battleItem(dynamic_cast<engine::Node*>(sender));
    // A sender that is no battle item, or an item with no units left, sends no request.
    if (!item || item->getnCount() <= 0)
        return;
    // The count is not lowered here. That waits for the server's message, which applyUse handles,
    // so the number on the item follows confirmed uses.
    Json::Value request(Json::objectValue);
    int msgid = CMD_PK1_USEPROP_REQ;
    if (item->getbTopicCard()) {
        msgid = CMD_PK1_USECARD_REQ;
        request["card"] = item->getnPropNo();
        // Choosing a card ends the phase at once: the cards are locked and the count stops, so no
        // second card can be pressed in the same phase.
        setCardMenuEnable(false);
        EndSchUseCard();
    } else {
        request["prop"] = item->getnPropNo();
        // One press locks the whole group of props, not just the pressed one, while the request is
        // under way.
        setPropMenuEnable(false);
    }
    scenes()->SetWaitNetLayer(true);
    if (!CLNetWorkManager::shardNetWorkManager()->SendRequest(msgid, request))
        engine::logWarning("duel: the item request could not be sent");
}

void CLPvpingLayer::UseCardSucces(const Json::Value& message)
{
    applyUse(message, true);
}

void CLPvpingLayer::UsePropSucces(const Json::Value& message)
{
    // The bar and the use text are updated for either player; what follows is for the player's own
    // prop alone.
    applyUse(message, false);
    if (!asFlag(memberOf(message, "useself")))
        return;
    // The player's own prop: its effect, then what it does to the screen.
    const int propNo = asIntModestyle(memberOf(message, "prop"));
    // One run at 0.3 s a frame, taken off the screen after 1.1 s.
    animationWithPro(propNo, 1, 0.3f, 1.1f, 1);
    // "class" chooses what the prop does, and the arguments change meaning with it: D1 reads
    // seconds from "arg2", D3 reads points from "arg1", and D2 and D4 hand "arg1" to the question
    // board. Another class leaves just the animation and the text.
    const std::string effect = asStringModeStyle(memberOf(message, "class"));
    const int arg1 = asIntModestyle(memberOf(message, "arg1"));
    if (effect == "D1") {
        // With 4 seconds left and an "arg2" of 10, both count-downs show 14 at once, without
        // waiting for the next tick.
        nSchTime = saturatingAdd(nSchTime, asIntModestyle(memberOf(message, "arg2")));
        // Both boards show the same nSchTime, and either label is null while its board does not
        // exist.
        for (engine::LabelBMFont* label : {pSchedueTTF, pSchedueTTFpvp}) {
            if (label)
                label->setString(std::to_string(nSchTime));
        }
        // A clock that had run out runs again with the added time.
        if (nSchTime > 0)
            schedule(&CLPvpingLayer::onTimeFrame, 1.0f);
    } else if (effect == "D2" && pTopicLayer) {
        // D2 and D4 make the same call and differ in its first argument. Both need the own board
        // and are skipped without it.
        pTopicLayer->GiveAnanswerIndex(false, arg1);
    } else if (effect == "D3") {
        // The server's next points replace this display; until then the own points rise.
        showPoints(saturatingAdd(nSelfCurLife, arg1), nRivalCurLife);
    } else if (effect == "D4" && pTopicLayer) {
        pTopicLayer->GiveAnanswerIndex(true, arg1);
    }
}

void CLPvpingLayer::applyUse(const Json::Value& message, bool card)
{
    const int itemNo = asIntModestyle(memberOf(message, card ? "card" : "prop"));
    // 1. The player's own use: one unit less, then cooling or the item gone.
    if (asFlag(memberOf(message, "useself"))) {
        engine::MenuItem* menuItem = FindItem(itemNo, card);
        if (CLBattleItem* item = battleItem(menuItem)) {
            // With 2 units, 1 is left and the item starts cooling. With 1 unit, 0 are left, so the
            // item leaves the menu and its number is taken from the user's data; no cooling is
            // stored then.
            const int left = item->getnCount() - 1;
            if (left > 0) {
                item->setnCount(left);
                item->setnCoolRound(asIntModestyle(memberOf(message, "cooling")));
            } else {
                // Removal may free the item, so neither `menuItem` nor `item` is used after this;
                // the next step works with the number read earlier.
                menuItem->removeFromParent();
                if (UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo())
                    user->RemovePropFromID(itemNo);
            }
        } else {
            engine::logInfo("duel: item %d is not on the bar; only its text is shown", itemNo);
        }
    }
    // 2. Who used what.
    showUseText(message, card);
}

void CLPvpingLayer::showUseText(const Json::Value& message, bool card)
{
    const int itemNo = asIntModestyle(memberOf(message, card ? "card" : "prop"));
    const bool own = asFlag(memberOf(message, "useself"));
    // An item missing from the article table still gets its line, without a name at the end.
    const CardJueseDaoju* record = JsonDataManager::shardJDManager()->GetArticleFromNo(itemNo);
    const std::string line = text(own ? "IUse" : "RUse") + text(card ? "Card" : "Prop") +
                             (record ? record->getsArtClassName() : std::string());
    // The line goes to the own board and to the rival view alike, so it can be read on whichever
    // is showing. A label whose board was not made is null and is skipped.
    engine::LabelTTF* const labels[] = {own ? pUESelfTTF : pUERivalTTF, own ? pUESelfTTFpvp : pUERivalTTFpvp};
    for (engine::LabelTTF* label : labels) {
        if (!label)
            continue;
        label->setString(line);
        if (card)
            m_pUESelfTTFanima(label);
    }
}

void CLPvpingLayer::animationWithPro(int itemNo, int cancel, float frameDelay, float cancelDelay, int repeats)
{
    const std::string sound = effectSound(itemNo);
    if (!sound.empty())
        CLSoundManager::sharedSoundManager()->PlayEffectSound(sound);
    // One effect at a time: the tag is shared by all items, so a new effect replaces the one still
    // running.
    if (getChildByTag(kEffectTag))
        removeChildByTag(kEffectTag, true);
    CLAnimationManager* animations = CLAnimationManager::sharedAnimationManager();
    engine::Animation* animation = animations->animationWithName("proAnimation" + std::to_string(itemNo), frameDelay);
    engine::Sprite* sprite = animations->spriteWithAnimation(animation);
    // Without a picture the method ends here, but the sound has been started and the earlier
    // effect is already gone.
    if (!sprite) {
        engine::logWarning("duel: no effect animation for item %d", itemNo);
        return;
    }
    const engine::Size win = getContentSize();
    sprite->setPosition(win.width / 2, win.height / 2);
    addChild(sprite, 10, kEffectTag);
    // Zero or fewer repeats means an endless effect, which then stays until animationCancle or the
    // next effect removes it.
    if (repeats <= 0)
        sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    else
        sprite->runAction(engine::Repeat::create(engine::Animate::create(animation), static_cast<unsigned>(repeats)));
    // With `cancel` 0 no removal is planned, and the sprite stays on the layer even after its last
    // repeat.
    if (cancel != 0)
        scheduleOnce(&CLPvpingLayer::animationCancle, cancelDelay);
}

// Looks the sprite up by tag instead of holding a pointer, so it does nothing when the effect has
// already been removed.
void CLPvpingLayer::animationCancle(float /*dt*/)
{
    if (getChildByTag(kEffectTag))
        removeChildByTag(kEffectTag, true);
}

// ---------------------------------------------------------------- role skills

void CLPvpingLayer::UpdateSkillStyle()
{
    // A pending skill is held in the scene manager as a role index and a role id. If either is 0
    // there is nothing to show.
    CLSceneManager* manager = scenes();
    if (manager->getnPvpRoleIndex() == 0 || manager->getnPvpRoleId() == 0)
        return;
    if (pTopicLayer) {
        pTopicLayer->animationWithPro(manager->getnPvpRoleId(), 1, 0.041f, 2);
        if (manager->getnPvpRoleMe() != 0) {
            // The player may answer the same question again.
            pTopicLayer->ReSetAnswerState();
            pTopicLayer->SetAnswersEnable(true);
            TiShiLayer::create(text("RetryToAnswer"));
        }
    }
    // Clearing both values marks the skill as handled, so the next call does not play it again.
    // This happens even when there was no board to show it on.
    manager->setnPvpRoleIndex(0);
    manager->setnPvpRoleId(0);
}
