/*
 * Runs one wait for a rival, from the matching animation to either a closing text or the switch to
 * the duel. init builds the background, the animation and the two buttons; the wait then ends
 * through WaitRivalFail or WaitRivalSuccess, which both clear the animation first. Two flags keep
 * those ends apart: bPaired blocks both once a rival has come, while bEnding blocks only a second
 * failure, so a pairing can still overtake a failure text that is on its way. From there timed
 * actions carry the flow on to onEndWaitLayer or BeginToPvping.
 */
#include "pvp/CLPvpWaitRivalLayer.h"

#include "pvp/CLPvpReady.h"
#include "pvp/CLPvpSceneLayer.h"
#include "pvp/RivalInfoSprite.h"

#include "protocol/MessageCatalogue.h"

#include "app/CLAnimationManager.h"
#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "app/UserInfoSprite.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/CLStrokeLabelTTF.h"
#include "Common/RefUnits.h"

#include "engine/Animate.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"

using namespace protocol;

namespace {

constexpr const char* kFont = "Arial";

} // namespace

CLPvpWaitRivalLayer* CLPvpWaitRivalLayer::create()
{
    auto* layer = new CLPvpWaitRivalLayer();
    return engine::finishCreate(layer, layer->init());
}

bool CLPvpWaitRivalLayer::init()
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    // The very low priority number puts this layer ahead of the lobby's touch handlers; the
    // buttons use a lower number still, so they get their touches before this layer swallows them.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    // 1. The background.
    const engine::Size size = getContentSize();
    pBackground = engine::Sprite::create(kBackground);
    // The background is the one picture the layer cannot do without: the methods that add or look
    // up the texts use pBackground without a null test, so init has to fail here.
    if (!pBackground) {
        engine::logWarning("waiting: %s is missing", kBackground);
        return false;
    }
    pBackground->setPosition(size.width / 2, size.height / 2);
    addChild(pBackground, 2, kBackgroundTag);

    // 2. and 3. The matching animation and the waiting text.
    addMatching();

    // 4. The continue (hidden) and exit buttons.
    addButtons();
    return true;
}

void CLPvpWaitRivalLayer::addMatching()
{
    const engine::Size size = pBackground->getContentSize();
    CLAnimationManager* animations = CLAnimationManager::sharedAnimationManager();
    // A missing animation costs only the moving picture; the waiting text below is added either
    // way and magic stays null.
    if (engine::Animation* matching = animations->animationWithName(kMatchingAnimation, kMatchingFrameDelay)) {
        magic = animations->spriteWithAnimation(matching);
        if (magic) {
            magic->setPosition(size.width / 2, size.height / 2);
            pBackground->addChild(magic, 1);
            magic->runAction(engine::RepeatForever::create(engine::Animate::create(matching)));
        }
    } else {
        engine::logWarning("waiting: the \"%s\" animation is not configured", kMatchingAnimation);
    }
    const std::string text = CLChangeString::sharedChangeString()->GetChangeString("WaitingRival");
    pLabelTTF = CLStrokeLabelTTF::create(text, kFont, refUnits(28), refUnits(1.5f), engine::Color3B::WHITE,
                                         engine::Color3B(0, 0, 0));
    if (pLabelTTF) {
        pLabelTTF->setPosition(size.width / 2, refUnits(195));
        pBackground->addChild(pLabelTTF, 2);
    }
}

void CLPvpWaitRivalLayer::addButtons()
{
    const engine::Size size = getContentSize();
    const struct {
        const char* picture;
        float x;
        int tag;
        Button** button;
    } buttons[] = {
        {kContinuePicture, 10, kContinueTag, &pContinueBtn},
        {kExitPicture, 87.5f, kExitTag, &pExitBtn},
    };
    for (const auto& b : buttons) {
        // A button whose picture is missing is skipped and its member stays null, so later uses of
        // pContinueBtn and pExitBtn test for null. Positions are percentages of the layer: x 10
        // for continue and 87.5 for exit, both at y 93.
        Button* button = Button::createBtn(b.picture);
        if (!button) {
            engine::logWarning("waiting: %s is missing", b.picture);
            continue;
        }
        button->nPriority = kButtonPriority;
        button->setClickHandler(this, &CLPvpWaitRivalLayer::menuCallBackButton);
        button->setPosition(CLSceneManager::GetProportionPon2(size, b.x, 93));
        addChild(button, 2, b.tag);
        *b.button = button;
    }
    if (pContinueBtn)
        pContinueBtn->setVisible(false);
}

// Claiming every touch, together with the swallowing set in init, is what stops touches from
// reaching the nodes behind this layer.
bool CLPvpWaitRivalLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return true;
}

// ---------------------------------------------------------------- the buttons

void CLPvpWaitRivalLayer::menuCallBackButton(engine::Node* node)
{
    if (bButtonLock || !node)
        return;
    bButtonLock = true;
    CLNetWorkManager* session = CLNetWorkManager::shardNetWorkManager();
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // Continue joins the room number still held by the scene manager, so that number has to
    // survive the cancel. The button hides itself after sending.
    if (node->getTag() == kContinueTag) {
        Json::Value body(Json::objectValue);
        body["rno"] = manager->getnChooseRoomNo();
        session->SendRequest(CMD_PK1_JOIN, body);
        node->setVisible(false);
        return;
    }
    // Any tag other than kContinueTag counts as exit. The body is an empty object because the
    // cancel names no room.
    session->SendRequest(CMD_PK1_CANCEL, Json::Value(Json::objectValue));
    manager->SetWaitNetLayer(true);
}

void CLPvpWaitRivalLayer::ShowContinueButton()
{
    if (pContinueBtn)
        pContinueBtn->setVisible(true);
}

void CLPvpWaitRivalLayer::RemoveButtons()
{
    // The loop walks over the addresses of the two members, not their values, so the members
    // themselves become null. A later ShowContinueButton then finds nothing to show instead of a
    // removed button.
    for (Button** button : {&pContinueBtn, &pExitBtn}) {
        if (*button) {
            (*button)->removeFromParent();
            *button = nullptr;
        }
    }
}

// Can run twice in one wait, first for a failure and then for a pairing that overtakes it; nulling
// both pointers makes the second call do nothing.
void CLPvpWaitRivalLayer::stopWaiting()
{
    if (magic) {
        magic->stopAllActions();
        magic->removeFromParent();
        magic = nullptr;
    }
    if (pLabelTTF) {
        pLabelTTF->removeFromParent();
        pLabelTTF = nullptr;
    }
}

// ---------------------------------------------------------------- no rival

const char* CLPvpWaitRivalLayer::FailTextKey(int code)
{
    // Code 1 and code 2 have a text of their own. Any other code gives an empty key, which
    // WaitRivalFail turns into an empty label, so the wait still ends with the same timing but
    // without words.
    switch (code) {
    case 1: return "PairFailed";
    case 2: return "HaveNoYinhua";
    default: return "";
    }
}

void CLPvpWaitRivalLayer::WaitRivalFail(int code)
{
    // After a pairing a failure is ignored, and a second failure must not start another label and
    // another closing callback.
    if (bPaired || bEnding)
        return;
    bEnding = true;
    stopWaiting();
    const std::string key = FailTextKey(code);
    const std::string text = key.empty() ? std::string() : CLChangeString::sharedChangeString()->GetChangeString(key);
    engine::LabelTTF* label =
        engine::LabelTTF::create(text, kFont, refUnits(40), engine::Size(refUnits(528), refUnits(212)),
                                 engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    // The closing callback hangs on the label's actions, so without a label the layer has to be
    // closed directly or it would stay up for good.
    if (!label) {
        onEndWaitLayer();
        return;
    }
    // The text drops from above the screen to its middle and bounces twice before the layer goes.
    label->setPosition(refUnits(320), refUnits(960 + 106));
    pBackground->addChild(label, 5, kFailTextTag);
    // The label falls from y 1066 to 480, then moves +120, -120, +30 and -30, which brings it back
    // to 480. With the half second of rest the layer closes 1.45 s after the failure.
    label->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.3f, engine::Vec2(refUnits(320), refUnits(480))),
        engine::MoveBy::create(0.2f, engine::Vec2(0, refUnits(120))),
        engine::MoveBy::create(0.2f, engine::Vec2(0, refUnits(-120))),
        engine::MoveBy::create(0.15f, engine::Vec2(0, refUnits(30))),
        engine::MoveBy::create(0.1f, engine::Vec2(0, refUnits(-30))), engine::DelayTime::create(0.5f),
        engine::CallFunc::create(this, &CLPvpWaitRivalLayer::onEndWaitLayer)));
}

void CLPvpWaitRivalLayer::onEndWaitLayer()
{
    // The lobby is asked to close the layer so that it can drop its own view of it; removing
    // itself directly is the fallback for any other parent.
    if (auto* ready = dynamic_cast<CLPvpReady*>(getParent())) {
        ready->ShowWaitRivalLayer(false);
        return;
    }
    removeFromParent();
}

// ---------------------------------------------------------------- a rival

void CLPvpWaitRivalLayer::WaitRivalSuccess(const Json::Value& pair)
{
    // A repeated pair message would otherwise add a second set of panels and schedule a second
    // switch to the duel.
    if (bPaired)
        return;
    bPaired = true;
    stopWaiting();
    // The failure label carries the sequence that ends in onEndWaitLayer, so it has to be gone
    // before the panels move in, or the layer could close under them.
    if (engine::Node* fail = pBackground->getChildByTag(kFailTextTag)) {
        // A "no rival" answer was on its way out; the pairing wins.
        fail->removeFromParent();
    }
    bEnding = false;

    const engine::Size size = getContentSize();
    if (UserInfoSprite* own = UserInfoSprite::create()) {
        // The panel starts half a width left of the screen, at x -50 percent, and moving by one
        // full width brings it to 50 percent. The rival's panel mirrors this from 150 percent.
        own->setPosition(CLSceneManager::GetProportionPon2(size, -50, 85.187f));
        own->setScale(kPanelScale);
        addChild(own, kPanelZOrder, kUserPanelTag);
        own->runAction(engine::MoveBy::create(0.4f, engine::Vec2(size.width, 0)));
    }
    RivalInfoSprite* rival = RivalInfoSprite::create(pair);
    if (!rival) {
        // Without the rival's panel the badge and the switch still come.
        scheduleOnce([this](float) { onInfoPanelMoved(); }, 0.8f, "waiting.panels");
        return;
    }
    rival->setPosition(CLSceneManager::GetProportionPon2(size, 150, 14.9f));
    rival->setScale(kPanelScale);
    addChild(rival, kPanelZOrder, kRivalPanelTag);
    // The slide of 0.4 s and the pause of 0.4 s make 0.8 s, the same moment at which the timer
    // above fires when there is no rival panel.
    rival->runAction(engine::Sequence::create(engine::MoveBy::create(0.4f, engine::Vec2(-size.width, 0)),
                                              engine::DelayTime::create(0.4f),
                                              engine::CallFunc::create(this, &CLPvpWaitRivalLayer::onInfoPanelMoved)));
}

void CLPvpWaitRivalLayer::onInfoPanelMoved()
{
    const engine::Size size = getContentSize();
    if (engine::Sprite* badge = engine::Sprite::create(kVsBadge)) {
        badge->setPosition(CLSceneManager::GetProportionPon2(size, 50, 50));
        badge->setScale(8.1f);
        addChild(badge, kPanelZOrder, kVsBadgeTag);
        badge->runAction(engine::ScaleTo::create(0.3f, 1.0f));
    }
    // The badge needs 0.3 s to shrink from 8.1 to full size and then stands for 0.5 s. The delay
    // runs on the layer, not on the badge, so a missing badge picture does not hold up the duel.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f + 0.5f),
                                       engine::CallFunc::create(this, &CLPvpWaitRivalLayer::BeginToPvping)));
}

void CLPvpWaitRivalLayer::BeginToPvping()
{
    engine::Node* ready = getParent();
    // The PvP scene is expected two levels up, with the lobby in between; in any other tree the
    // cast gives null and no duel starts.
    auto* scene = dynamic_cast<CLPvpSceneLayer*>(ready ? ready->getParent() : nullptr);
    if (!scene) {
        engine::logWarning("waiting: not inside the PvP scene; no duel");
        return;
    }
    scene->ChangeSubLayer();
}
