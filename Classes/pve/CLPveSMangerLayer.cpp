/*
 * Offers the player a paid way past a shop manager, with a meaning that depends on the status
 * given to create. With status 3, OK asks for the waiting time to be removed and Cancel leaves for
 * the shelves; with any other status, OK asks for a direct pass and Cancel just closes the dialog.
 * init picks the text and wires the two buttons, and the handlers read the stored shelf and status
 * again to choose their request.
 */
#include "pve/CLPveSMangerLayer.h"
#include "pve/CLPveSprite.h"

#include "pve/CLPveSceneLayer.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "Common/TiShiLayer.h"
#include "data/CLPlayerManager.h"
#include "data/UserInfo.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

using namespace protocol;

namespace {

// The text with its first "%d" replaced by the number.
std::string withNumber(std::string text, int number)
{
    // A text without "%d" comes back unchanged, and a second "%d" would stay as it is: "Use %d
    // now" with 20 gives "Use 20 now".
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

} // namespace

CLPveSMangerLayer* CLPveSMangerLayer::create(int shelfNo, int status)
{
    auto* layer = new CLPveSMangerLayer();
    return engine::finishCreate(layer, layer->init(shelfNo, status));
}

bool CLPveSMangerLayer::init(int shelfNo, int status)
{
    const engine::Size win = engine::Director::getInstance().getWinSize();
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 100), win.width, win.height))
        return false;
    iShelfNo = shelfNo;
    iStatusNo = status;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    CLChangeString* strings = CLChangeString::sharedChangeString();
    engine::Sprite* dialog = PlaceStageDialog(this, "Image/PveLayer/FastProcess.png");
    if (!dialog)
        return false;
    const engine::Size size = dialog->getContentSize();
    engine::Sprite* panel = PlaceSprite("Image/PveLayer/CP_GiveUpBG1.png", dialog, engine::Vec2(50, 55), 0);
    // The same test for 3 decides the request in onOKMenuPress and the way out in
    // onCanceMenuPress; the three must agree, or the text would promise something else than the
    // buttons do.
    const std::string key = status == 3 ? "PresentConfirm1" : "PresentSM";
    pText = engine::LabelTTF::create(withNumber(strings->GetChangeString(key), manager->getiCleanNeedNum()), "Arial",
                                     refUnits(26), engine::Size(refUnits(534), refUnits(145)), engine::TextHAlignment::Center,
                                     engine::TextVAlignment::Center);
    pText->setColor(engine::Color3B(109, 60, 24));
    // The position is relative to the parent, so it is worked out from whichever node takes the
    // text. Without the panel the text still appears, in the middle of the dialog.
    if (panel) {
        pText->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
        panel->addChild(pText, 1);
    } else {
        pText->setPosition(size.width / 2, size.height / 2);
        dialog->addChild(pText, 1);
    }
    struct Choice {
        const char* picture;
        const char* key;
        float x;
        void (CLPveSMangerLayer::*handler)(engine::Node*);
    };
    // Each row ties a picture and a caption to its handler, so the buttons need no test of their
    // tag; the row's index still becomes the tag.
    const Choice choices[2] = {{"Image/PublicUI/CommonIcon_Ok.png", "OkBtn", 28, &CLPveSMangerLayer::onOKMenuPress},
                               {"Image/PublicUI/CommonIcon_Cancel.png", "CancleBtn", 72,
                                &CLPveSMangerLayer::onCanceMenuPress}};
    for (int i = 0; i < 2; ++i) {
        Button* button = Button::createBtn(choices[i].picture);
        if (!button)
            continue;
        // One below the layer's priority, so that the buttons get their taps before the layer
        // swallows them.
        button->nPriority = kTouchPriority - 1;
        button->setClickHandler<CLPveSMangerLayer>(this, choices[i].handler);
        button->setPosition(CLSceneManager::GetProportionPon2(size, choices[i].x, 15));
        manager->SetGameFont(strings->GetChangeString(choices[i].key), refUnits(28), button, engine::Vec2(0, 0));
        dialog->addChild(button, 2, i);
    }
    return true;
}

bool CLPveSMangerLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return isVisible();
}

void CLPveSMangerLayer::close()
{
    removeFromParent();
}

void CLPveSMangerLayer::onOKMenuPress(engine::Node* /*button*/)
{
    UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    // With no profile or too few chips nothing is sent, and the dialog stays open behind the hint
    // so that the player can still cancel.
    if (!user || user->getJetton() < kMinJetton) {
        TiShiLayer::create(CLChangeString::sharedChangeString()->GetChangeString("GiftPoor"));
        return;
    }
    Json::Value request(Json::objectValue);
    request["shelfno"] = iShelfNo;
    CLNetWorkManager::shardNetWorkManager()->SendRequest(iStatusNo == 3 ? CMD_REMOVETIME : CMD_DIRECTPASS, request);
    // Comes after the request is built from iShelfNo and iStatusNo, since removing the layer may
    // destroy it.
    close();
}

void CLPveSMangerLayer::onCanceMenuPress(engine::Node* /*button*/)
{
    if (iStatusNo != 3) {
        close();
        return;
    }
    // Back to the shelves of the player's store.
    Json::Value request(Json::objectValue);
    UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    // Without a profile the request goes out with store 0.
    request["storeNo"] = user ? user->getnStoreNo() : 0;
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // Registered before the request is sent, so the scene change is in place when the answer
    // arrives. It is tied to the running scene, and the lambda captures nothing, because this
    // layer is removed just below.
    manager->BeginNetToChangeScene(manager->getpRunningScene(), []() { CLPveSceneLayer::ChangeToShelvesScene(); });
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_SHELFS, request);
    close();
}
