/*
 * Shows either the PvP lobby or the duel, passes server messages to the one on screen, and swaps
 * the first for the second behind a black fade. While bSubReady holds, OnNetMessage feeds the
 * lobby; afterwards messages take the duel's path. ChangeSubLayer starts the fade, ChangeSceneCall
 * replaces the lobby once the screen is dark, and ChangeSceneCallEnd removes the fade layer.
 * pShowNode and bSubReady describe the same state and must change together, because getReady
 * relies on both.
 */
#include "pvp/CLPvpSceneLayer.h"

#include "pvp/CLPvpReady.h"
#include "pvp/CLPvpingLayer.h"

#include "protocol/MessageCatalogue.h"

#include "app/CLFadeColorLayer.h"
#include "app/CLSceneManager.h"
#include "data/JsonModeStyle.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

using namespace protocol;

CLPvpSceneLayer* CLPvpSceneLayer::create()
{
    auto* scene = new CLPvpSceneLayer();
    return engine::finishCreate(scene, scene->init());
}

bool CLPvpSceneLayer::init()
{
    if (!CLSceneLayer::init())
        return false;
    const engine::Size size = engine::Director::getInstance().getWinSize();
    setContentSize(size);

    // 1. The background.
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setPosition(size.width / 2, size.height / 2);
        addChild(background, 0, kBackgroundTag);
    } else {
        engine::logWarning("pvp: %s is missing", kBackground);
    }

    // 2. The lobby, the first sub-layer.
    setnCTIndex(CLScene_PvpScene);
    // The lobby is required and its failure fails the whole scene, whereas a missing background is
    // only logged.
    CLPvpReady* ready = CLPvpReady::create();
    if (!ready)
        return false;
    ready->setPosition(0, 0);
    addChild(ready, 1, kReadyTag);
    pShowNode = ready;
    bSubReady = true;
    return true;
}

// Null once the duel has replaced the lobby, which is what sends OnNetMessage down the duel's
// path.
CLPvpReady* CLPvpSceneLayer::getReady() const
{
    return bSubReady ? dynamic_cast<CLPvpReady*>(pShowNode) : nullptr;
}

void CLPvpSceneLayer::OnNetMessage(int msgid, const Json::Value& body)
{
    CLPvpReady* ready = getReady();
    if (!ready) {
        OnDuelMessage(msgid, body);
        return;
    }
    switch (msgid) {
    case CMD_PK1_QUESTION:
        // The first question may come before the duel layer: it takes it when it is built.
        CLSceneManager::sharedSceneManager()->AddJsonDataToList(body);
        break;
    case CMD_PK1_HALL_REPLY: ready->SetRoom(body); break;
    case CMD_PK1_ROOMS_REPLY: ready->MainMenuSwitch(true, body); break;
    // Any result other than 0 removes the waiting layer. With result 0 the layer stays and
    // receives pair as its code.
    case CMD_PK1_JOIN_REPLY:
        // A refused join ends the wait at once; an answered one with its text.
        if (asIntModestyle(memberOf(body, "result")) != 0)
            ready->ShowWaitRivalLayer(false);
        else
            ready->WaitRivalFail(asIntModestyle(memberOf(body, "pair")));
        break;
    case CMD_PK1_CANCEL_REPLY: ready->CancelWaitRival(); break;
    case CMD_PK1_PAIR: ready->PairWithRival(body); break;
    case CMD_PK1_RANKINGLIST_REPLY: ready->ShowRankingList(body); break;
    case CMD_WEALTH_REPLY: ready->ShowWealth(); break;
    default: CLSceneLayer::OnNetMessage(msgid, body); break;
    }
}

void CLPvpSceneLayer::OnDuelMessage(int msgid, const Json::Value& body)
{
    // Tested before the duel is looked up, so the duel layer never receives a hall list.
    if (msgid == CMD_PK1_HALL_REPLY) {
        // The result screen's way back: the hall list preloads the new scene's pictures and waits
        // in the store for the new lobby.
        CLSceneManager* manager = CLSceneManager::sharedSceneManager();
        manager->AddJsonDataToList(body);
        manager->BeginLoadAdvImages(CMD_PK1_HALL_REPLY, 0);
        return;
    }
    if (auto* duel = dynamic_cast<CLPvpingLayer*>(pShowNode)) {
        duel->OnNetMessage(msgid, body);
        return;
    }
    engine::logInfo("pvp: message %d while neither the lobby nor the duel is shown; dropped", msgid);
}

// ---------------------------------------------------------------- lobby to duel

void CLPvpSceneLayer::ChangeSubLayer()
{
    if (pFadeLayer)
        return; // a switch is already under way
    const engine::Size size = engine::Director::getInstance().getWinSize();
    // The layer starts fully transparent. Until ChangeSceneCallEnd clears it, this pointer also
    // marks the switch as running. If it cannot be made, the swap happens at once without a fade.
    pFadeLayer = CLFadeColorLayer::create(engine::Color4B(0, 0, 0, 0), size.width, size.height);
    if (!pFadeLayer) {
        ChangeSceneCall();
        return;
    }
    pFadeLayer->setAnchorPoint(engine::Vec2(0, 0));
    pFadeLayer->setPosition(0, 0);
    addChild(pFadeLayer, kFadeZOrder);
    pFadeLayer->runAction(engine::Sequence::create(engine::FadeIn::create(kFadeSeconds),
                                                   engine::CallFunc::create(this, &CLPvpSceneLayer::ChangeSceneCall)));
}

void CLPvpSceneLayer::ChangeSceneCall()
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    if (bSubReady) {
        const Json::Value* stored = manager->GetJsonDataFromMsgID(CMD_PK1_PAIR);
        // The pair is copied because the stored message is removed below, after the duel is built.
        // With nothing stored, the duel gets an empty object rather than null.
        const Json::Value pair = stored ? *stored : Json::Value(Json::objectValue);
        engine::Node* duel = makeDuelLayer(pair);
        manager->RemoveJsonDataFromMsgID(CMD_PK1_PAIR);
        if (duel) {
            // The lobby goes only after the duel exists, so a failed build still has a lobby to
            // return to.
            if (pShowNode)
                pShowNode->removeFromParent();
            bSubReady = false;
            duel->setAnchorPoint(engine::Vec2(0, 0));
            duel->setPosition(0, 0);
            addChild(duel, 1);
            pShowNode = duel;
        } else if (CLPvpReady* ready = getReady()) {
            // Without a duel the lobby stays usable: the waiting and the wait overlay end.
            engine::logWarning("pvp: the duel could not be built; the lobby stays");
            ready->ShowWaitRivalLayer(false);
            manager->SetWaitNetLayer(false);
        }
    }
    // Reached after success and failure alike, so the screen brightens again over the duel or over
    // the lobby that stayed.
    if (!pFadeLayer)
        return;
    pFadeLayer->runAction(engine::Sequence::create(
        engine::FadeOut::create(kFadeSeconds), engine::CallFunc::create(this, &CLPvpSceneLayer::ChangeSceneCallEnd)));
}

// Clearing the pointer is what allows ChangeSubLayer to start another switch.
void CLPvpSceneLayer::ChangeSceneCallEnd()
{
    if (!pFadeLayer)
        return;
    pFadeLayer->removeFromParent();
    pFadeLayer = nullptr;
}

// A null result makes ChangeSceneCall keep the lobby and end the wait.
engine::Node* CLPvpSceneLayer::makeDuelLayer(const Json::Value& pair)
{
    return CLPvpingLayer::create(pair);
}
