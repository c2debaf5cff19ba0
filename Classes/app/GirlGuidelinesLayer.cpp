/*
 * Shows one guidance text in a bubble beside the hostess and goes away at the first touch.
 * SetJustGuideGirl finds a parent and adds the layer, initGirl sets up the dimming and touch
 * handling, and createWatter builds the picture. The touch handlers all lead to close, which acts
 * only once.
 */
#include "app/GirlGuidelinesLayer.h"

#include "app/NoviceGuidelinesLayer.h"

#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "app/CLSceneManager.h"

#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

GirlGuidelinesLayer* GirlGuidelinesLayer::create(const std::string& key)
{
    auto* layer = new GirlGuidelinesLayer();
    return engine::finishCreate(layer, layer->initGirl(key));
}

// The parent is settled before the layer is made, so without one nothing is created and nothing is
// left over.
GirlGuidelinesLayer* GirlGuidelinesLayer::SetJustGuideGirl(const std::string& key)
{
    engine::Node* parent = CLSceneManager::sharedSceneManager()->getpParentNode();
    if (!parent)
        parent = engine::Director::getInstance().getRunningScene();
    if (!parent)
        return nullptr;
    GirlGuidelinesLayer* layer = create(key);
    if (layer)
        parent->addChild(layer, kZOrder);
    return layer;
}

bool GirlGuidelinesLayer::initGirl(const std::string& key)
{
    const engine::Size window = engine::Director::getInstance().getWinSize();
    if (!initWithColor(engine::Color4B(0, 0, 0, 100), window.width, window.height))
        return false;
    sTextKey = key;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    createWatter(key);
    return true;
}

// Clears the other guidance's hostess and then this layer's own by tag, so a repeated call
// replaces the picture instead of stacking a second one. If either picture is missing neither is
// added, but the dimmed layer remains and still closes on touch.
void GirlGuidelinesLayer::createWatter(const std::string& key)
{
    NoviceGuidelinesLayer::removeHostess();
    removeChildByTag(kHostessTag);
    engine::Sprite* hostess = engine::Sprite::create(NoviceGuidelinesLayer::kHostessPicture);
    engine::Sprite* bubble = engine::Sprite::create(NoviceGuidelinesLayer::kBubblePicture);
    if (!hostess || !bubble) {
        engine::logWarning("GirlGuidelinesLayer: cannot show the hostess for \"%s\"", key.c_str());
        return;
    }
    const engine::Size her = hostess->getContentSize();
    // Her centre half her size in from the lower-left corner: she stands on the corner.
    hostess->setPosition(engine::Vec2(her.width / 2, her.height / 2));
    hostess->setFlippedX(true);
    // The bubble is a child of the hostess, so this is measured from her lower-left corner: for a
    // hostess 200 by 300 it gives (300, 300), half her width beyond her right side and level with
    // her top.
    bubble->setPosition(engine::Vec2(her.width * 1.5f, her.height));
    engine::LabelTTF* text = engine::LabelTTF::create(
        CLChangeString::sharedChangeString()->GetChangeString(key), NoviceGuidelinesLayer::kFont,
        refUnits(NoviceGuidelinesLayer::kFontSize), engine::Size(refUnits(130), refUnits(150)),
        engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    text->setColor(engine::Color3B(0, 0, 0));
    text->setPosition(CLSceneManager::GetProportionPon2(bubble->getContentSize(), 50, 50));
    bubble->addChild(text, 1);
    bubble->setOpacity(0);
    bubble->runAction(engine::FadeIn::create(NoviceGuidelinesLayer::kBubbleFadeSeconds));
    hostess->addChild(bubble, 1);
    addChild(hostess, 1, kHostessTag);
}

bool GirlGuidelinesLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    // Claimed, so swallowed: the touch stops here although the layer leaves inside this call.
    close();
    return true;
}

void GirlGuidelinesLayer::onTouchEnded(engine::Touch* /*touch*/)
{
    close();
}

void GirlGuidelinesLayer::onTouchCancelled(engine::Touch* /*touch*/)
{
    close();
}

// Touch-down already closes the layer, so the end or cancel of the same touch may arrive here
// again; bClosed makes that harmless.
void GirlGuidelinesLayer::close()
{
    if (bClosed)
        return;
    bClosed = true;
    // Has to precede the removal. The parent may hold the last reference, and the extra one, given
    // back by the autorelease pool later, keeps the object alive until the touch handler that
    // called close has returned.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}
