/*
 * Shows how the fight with a shop manager ended and leads the player on from there. After init has
 * set the layer's size and touch handling, the stage's result goes to SuccessBoos or FailBoos,
 * which puts up a background with a close button, drops the plates in and adds the text. Closing
 * loads the city's pictures and then changes scene; on a defeat, continueCallBack sends the gift
 * request for the shelf number that FailBoos stored.
 */
#include "pve/CLPveResultLayer.h"


#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "app/CLNetWorkManager.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/ParticleSystem.h"

using namespace protocol;

namespace {

using engine::Vec2;

CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

} // namespace

CLPveResultLayer* CLPveResultLayer::create()
{
    auto* layer = new CLPveResultLayer();
    return engine::finishCreate(layer, layer->init());
}

bool CLPveResultLayer::init()
{
    if (!engine::Layer::init())
        return false;
    // addBackground centres the picture by this content size, so it is set before either result is
    // shown.
    setContentSize(engine::Director::getInstance().getWinSize());
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// Returns null when the picture cannot be loaded; both result methods then hang their nodes on the
// layer itself. The tag lets the background be found among the layer's children.
engine::Sprite* CLPveResultLayer::addBackground(const char* picture)
{
    const engine::Size win = getContentSize();
    engine::Sprite* background = engine::Sprite::create(picture);
    if (!background) {
        engine::logWarning("shop manager result: %s is missing", picture);
        return nullptr;
    }
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, 1, kBackgroundTag);
    addCloseMenu(background);
    return background;
}

void CLPveResultLayer::addCloseMenu(engine::Sprite* background)
{
    // The normal and the selected state need a sprite each, as a node can have only one parent.
    engine::Sprite* normal = engine::Sprite::create("Image/PublicUI/Close.png");
    engine::Sprite* selected = engine::Sprite::create("Image/PublicUI/Close.png");
    if (!normal || !selected)
        return;
    auto* close = engine::MenuItemSprite::create(normal, selected, nullptr, this, &CLPveResultLayer::onCloseMenuPress);
    close->setPosition(CLSceneManager::GetProportionPon2(background->getContentSize(), 89, 97));
    engine::Menu* menu = engine::Menu::createWithItem(close);
    menu->setPosition(0, 0);
    // At -10000 the menu is asked before the layer at -9999, which swallows touches and would
    // otherwise keep the tap from the close button.
    menu->setTouchPriority(kCloseMenuPriority);
    background->addChild(menu, 5);
}

void CLPveResultLayer::dropIn(engine::Sprite* sprite, float referenceX, float referenceY, std::function<void()> then)
{
    const float x = refUnits(referenceX);
    const float y = refUnits(referenceY);
    // Anchored at the middle of its foot, the sprite keeps its base in place while the squash
    // widens and flattens it.
    sprite->setAnchorPoint(Vec2(0.5f, 0));
    sprite->setPosition(x, refUnits(1000));
    // The steps add up to 1.1 seconds: 0.5 waiting, 0.2 falling, then four of 0.1 for the squash
    // to 1.1 by 0.9, the hop of 4 reference units, the return to full scale and the landing. An
    // empty `then` is swapped for a function that does nothing, because calling an empty
    // std::function throws.
    sprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::MoveTo::create(0.2f, Vec2(x, y)),
        engine::ScaleTo::create(0.1f, 1.1f, 0.9f), engine::MoveTo::create(0.1f, Vec2(x, y + refUnits(4))),
        engine::ScaleTo::create(0.1f, 1.0f), engine::MoveTo::create(0.1f, Vec2(x, y)),
        engine::CallFunc::create(then ? then : std::function<void()>([]() {}))));
}

void CLPveResultLayer::SuccessBoos(const Json::Value& /*data*/)
{
    bWin = true;
    CLSoundManager::sharedSoundManager()->PlayEffectSound("Sound/Sl_PvpWin.wav");
    engine::Sprite* background = addBackground("Image/PveLayer/C_PveWinBg.png");
    // The badge, the stars and the text share this parent, so their positions count from the
    // background's corner, or from the layer's when there is no background.
    engine::Node* parent = background ? static_cast<engine::Node*>(background) : this;
    if (engine::Sprite* badge = engine::Sprite::create("Image/PveLayer/CP_WinICon.png")) {
        parent->addChild(badge, 2);
        // The burst waits for the badge to settle, about 1.1 seconds after the drop starts, and
        // removes itself when its particles are done. The callback holds the parent as a plain
        // pointer and does not keep it alive.
        dropIn(badge, 320, 590, [parent]() {
            if (engine::ParticleSystem* burst = engine::ParticleSystem::createBurst("Image/PveLayer/PT_stars.png")) {
                burst->setPosition(refUnits(400), refUnits(600));
                burst->setAutoRemoveOnFinish(true);
                parent->addChild(burst, 3);
            }
        });
    }
    engine::LabelTTF* text = engine::LabelTTF::create(
        CLChangeString::sharedChangeString()->GetChangeString("PveSuccessStr"), "Arial", refUnits(40),
        engine::Size(refUnits(400), refUnits(200)), engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    text->setPosition(refUnits(340), refUnits(440));
    parent->addChild(text, 2);
}

void CLPveResultLayer::FailBoos(const Json::Value& /*data*/, int bossShelfNo)
{
    bWin = false;
    // Kept until the continue button is tapped, when continueCallBack sends it as the shelf.
    iBossShelfNo = bossShelfNo;
    CLSoundManager::sharedSoundManager()->PlayEffectSound("Sound/Sl_PvpFail.wav");
    engine::Sprite* background = addBackground("Image/PveLayer/C_PveFailBg.png");
    engine::Node* parent = background ? static_cast<engine::Node*>(background) : this;
    if (engine::Sprite* plate = engine::Sprite::create("Image/PveLayer/C_FailedBg.png")) {
        parent->addChild(plate, 2);
        // Plate and label run the same timing, so they fall together and land 40 reference units
        // apart, with the label in front.
        dropIn(plate, 320, 560, nullptr);
    }
    if (engine::Sprite* label = engine::Sprite::create("Image/PveLayer/C_FailedLab.png")) {
        parent->addChild(label, 3);
        dropIn(label, 320, 600, nullptr);
    }
    engine::LabelTTF* text = engine::LabelTTF::create(
        CLChangeString::sharedChangeString()->GetChangeString("PveFailStr"), "Arial", refUnits(40),
        engine::Size(refUnits(400), refUnits(200)), engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    text->setPosition(refUnits(340), refUnits(440));
    parent->addChild(text, 2);
    if (Button* button = Button::createBtn("Image/BackPack/C_composite.png")) {
        button->setPosition(refUnits(320), refUnits(210));
        // Gives -10001, ahead of both the close menu and the swallowing layer.
        button->nPriority = kCloseMenuPriority - 1;
        button->setClickHandler<CLPveResultLayer>(this, &CLPveResultLayer::continueCallBack);
        engine::LabelTTF* label = engine::LabelTTF::create(
            CLChangeString::sharedChangeString()->GetChangeString("ContinuePk"), "Arial", refUnits(32));
        label->setColor(engine::Color3B(0, 0, 0));
        button->addChild(label, 5);
        parent->addChild(button, 4, 1);
    }
}

void CLPveResultLayer::continueCallBack(engine::Node* /*button*/)
{
    // The shelf number is also left with the scene manager, outside this layer, before the request
    // goes out. The waiting layer is put up first too, so it is there from the moment of sending.
    scenes()->setiShopManNo(iBossShelfNo);
    Json::Value request(Json::objectValue);
    request["shelfno"] = iBossShelfNo;
    scenes()->SetWaitNetLayer(true);
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_GIFTMEMORY, request);
}

void CLPveResultLayer::onCloseMenuPress(engine::Ref* /*item*/)
{
    // To the city, once its pictures are loaded.
    scenes()->BeginNetToChangeScene(this, &CLPveResultLayer::ChangeToMainScene);
    scenes()->BeginLoadAdvImages(2, 0);
}

void CLPveResultLayer::ChangeToMainScene()
{
    scenes()->ChangeToNewScene(CLScene_MainScene);
}
