/*
 * Hangs a guidance layer on its target and takes it down again. SetNoviceGuidelines settles the
 * target; create and initGuide compute the touch zone, claim touches and start reading the hand's
 * file. When that read ends, Loading adds the hand and calls createWatter for the hostess. bDone
 * marks a finished layer, so a late load adds nothing to it. The hostess hangs outside the layer
 * and is found by tag alone, so close and removeFrom have to remove her separately.
 */
#include "app/NoviceGuidelinesLayer.h"

#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "app/CLSceneManager.h"

#include "engine/ActionsInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <vector>

namespace {

// Where hostesses live: the running scene layer, or the engine's scene before the first one exists.
engine::Node* hostessParent()
{
    if (CLSceneLayer* running = CLSceneManager::sharedSceneManager()->getpRunningScene())
        return running;
    return engine::Director::getInstance().getRunningScene();
}

// Keeps a node alive until the end of the frame, so it may leave the tree inside its own callback.
void keepForThisFrame(engine::Node* node)
{
    node->retain();
    node->autorelease();
}

} // namespace

NoviceGuidelinesLayer* NoviceGuidelinesLayer::create(engine::Node* target, float handScale, const std::string& key)
{
    auto* layer = new NoviceGuidelinesLayer();
    return engine::finishCreate(layer, layer->initGuide(target, handScale, key));
}

void NoviceGuidelinesLayer::setGuideWidget(engine::Node* widget)
{
    CLSceneManager::sharedSceneManager()->setpGuideWidget(widget);
}

engine::Node* NoviceGuidelinesLayer::getGuideWidget()
{
    return CLSceneManager::sharedSceneManager()->getpGuideWidget();
}

NoviceGuidelinesLayer* NoviceGuidelinesLayer::SetNoviceGuidelines(engine::Node* target, float handScale,
                                                                  const std::string& key, bool onWidget)
{
    bool widget = onWidget;
    // The exact comparison works because a float holds 100 exactly. A remembered widget replaces
    // the passed target, which may then be null. The scale must become 1, or the hand would be
    // drawn at a hundred times its size.
    if (handScale == kWidgetHandScale) {
        if (engine::Node* widget = getGuideWidget())
            target = widget;
        handScale = 1;
        widget = true;
    }
    if (!target) {
        engine::logWarning("NoviceGuidelinesLayer: no target for guidance \"%s\"", key.c_str());
        return nullptr;
    }
    NoviceGuidelinesLayer* layer = create(target, handScale, key);
    if (!layer)
        return nullptr;
    if (widget)
        layer->setPar(target);
    // A Button's picture is centred on its origin; any other node is placed by its lower-left corner.
    const bool centred = !widget && dynamic_cast<Button*>(target) != nullptr;
    // A 200 x 80 node gives (100, 40), its middle. The touch zone is centred on the layer's
    // origin, so a change here moves the tappable area along with the hand.
    layer->setPosition(centred ? engine::Vec2(0, 0)
                               : CLSceneManager::GetProportionPon2(target->getContentSize(), 50, 50));
    target->addChild(layer, kZOrder);
    return layer;
}

bool NoviceGuidelinesLayer::initGuide(engine::Node* target, float handScale, const std::string& key)
{
    const engine::Size window = engine::Director::getInstance().getWinSize();
    if (!initWithColor(engine::Color4B(0, 0, 0, 0), window.width, window.height))
        return false;
    pTarget = target;
    fHandScale = handScale;
    sTextKey = key;
    if (target)
        zoneFromSize(target->getContentSize());
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // The hand's file is read in the background; the layer stays alive for the callback.
    engine::RefPtr<NoviceGuidelinesLayer> self(this);
    engine::ArmatureDataManager::getInstance().addArmatureFileInfoAsync(kHandFile, [self](bool ok) {
        if (!ok)
            engine::logWarning("NoviceGuidelinesLayer: %s did not load; the guidance has no hand", kHandFile);
        self->Loading();
    });
    return true;
}

void NoviceGuidelinesLayer::zoneFromSize(const engine::Size& size)
{
    // A 200 x 80 target gives a zone from (-100, -40) to (100, 40). The size is read once: a
    // target resized later keeps the old zone until setPar is called.
    rTouchZone = engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height);
}

void NoviceGuidelinesLayer::setPar(engine::Node* widget)
{
    if (!widget)
        return;
    pTarget = widget;
    zoneFromSize(widget->getContentSize());
}

void NoviceGuidelinesLayer::Loading()
{
    // bLoaded makes a second call do nothing; bDone or a missing parent means the guidance is
    // closed or not attached, and nothing may be added then.
    if (bLoaded || bDone || !getParent())
        return;
    bLoaded = true;
    if (!pTarget)
        return;
    createWatter();
    engine::Armature* hand = engine::Armature::create(kHandArmature);
    if (!hand)
        return;
    hand->getAnimation()->playWithIndex(0, -1, 1);
    hand->setScale(fHandScale);
    hand->setPosition(engine::Vec2(0, 0));
    addChild(hand, 2, kHandTag);
}

void NoviceGuidelinesLayer::removeHostess()
{
    engine::Node* parent = hostessParent();
    if (!parent)
        return;
    // Loops because more than one child may carry the tag; it stops when the lookup gives null.
    while (engine::Node* old = parent->getChildByTag(kHostessTag))
        old->removeFromParentAndCleanup(true);
}

void NoviceGuidelinesLayer::removeFrom(engine::Node* target)
{
    if (!target)
        return;
    bool removed = false;
    // A copy: removing children while walking the list would skip some.
    const std::vector<engine::Node*> children = target->getChildren();
    for (engine::Node* child : children) {
        auto* guide = dynamic_cast<NoviceGuidelinesLayer*>(child);
        if (!guide)
            continue;
        // Set before the removal, so that a load callback still holding this layer returns early
        // from Loading.
        guide->bDone = true;
        guide->unscheduleAllCallbacks();
        guide->removeFromParentAndCleanup(true);
        removed = true;
    }
    // A target without guidance leaves the hostess alone, as she may belong to another target's
    // guidance.
    if (removed)
        removeHostess();
}

void NoviceGuidelinesLayer::createWatter()
{
    removeHostess();
    if (sTextKey.empty())
        return;
    engine::Node* parent = hostessParent();
    engine::Sprite* hostess = engine::Sprite::create(kHostessPicture);
    engine::Sprite* bubble = engine::Sprite::create(kBubblePicture);
    if (!parent || !hostess || !bubble) {
        engine::logWarning("NoviceGuidelinesLayer: cannot show the hostess for \"%s\"", sTextKey.c_str());
        return;
    }
    const engine::Size window = engine::Director::getInstance().getWinSize();
    const engine::Size her = hostess->getContentSize();
    // The layer's origin in world coordinates is the target's centre only once the layer is
    // attached; Loading checks the parent first.
    const engine::Vec2 targetCentre =
        pTarget ? convertToWorldSpace(engine::Vec2(0, 0)) : engine::Vec2(window.width / 2, window.height / 2);
    // She stands on the half away from the target. In a window 960 wide, a target at x 700 puts
    // her on the left; one at exactly 480 puts her on the right.
    if (targetCentre.x > window.width / 2) {
        // Target on the right: she stands at the lower-left corner, facing it.
        hostess->setAnchorPoint(engine::Vec2(0, 0));
        hostess->setPosition(engine::Vec2(0, 0));
        hostess->setFlippedX(true);
        // The bubble is placed in the hostess's own coordinates. If she is 200 wide, its centre is
        // at x 300 here, 100 past her right edge, and at x -100 in the other branch, 100 past her
        // left edge.
        bubble->setPosition(engine::Vec2(her.width * 1.5f, her.height));
    } else {
        hostess->setAnchorPoint(engine::Vec2(1, 0));
        hostess->setPosition(engine::Vec2(window.width, 0));
        bubble->setFlippedX(true);
        bubble->setPosition(engine::Vec2(-her.width * 0.5f, her.height));
    }
    engine::LabelTTF* text =
        engine::LabelTTF::create(CLChangeString::sharedChangeString()->GetChangeString(sTextKey), kFont,
                                 refUnits(kFontSize), engine::Size(refUnits(130), refUnits(150)),
                                 engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    text->setColor(engine::Color3B(0, 0, 0));
    text->setPosition(CLSceneManager::GetProportionPon2(bubble->getContentSize(), 50, 50));
    bubble->addChild(text, 1);
    bubble->setOpacity(0);
    bubble->runAction(engine::FadeIn::create(kBubbleFadeSeconds));
    hostess->addChild(bubble, 1);
    parent->addChild(hostess, kZOrder, kHostessTag);
}

bool NoviceGuidelinesLayer::isInsideZone(const engine::Vec2& worldPoint) const
{
    // Testing in the layer's own space lets the zone follow a target that has moved or been
    // scaled. The edges count as inside.
    const engine::Vec2 local = convertToNodeSpace(worldPoint);
    const engine::Rect& z = rTouchZone;
    return local.x >= z.origin.x && local.x <= z.origin.x + z.size.width && local.y >= z.origin.y &&
           local.y <= z.origin.y + z.size.height;
}

bool NoviceGuidelinesLayer::onTouchBegan(engine::Touch* touch)
{
    if (bDone || !isVisible())
        return false;
    if (!isInsideZone(touch->getLocation()))
        return true; // claimed and ignored: nothing below reacts
    // Inside the target: close, and leave the touch to the target's own handler.
    bDone = true;
    close();
    return false;
}

void NoviceGuidelinesLayer::onTouchEnded(engine::Touch* /*touch*/)
{
    // Only a claimed touch is followed to its end, so this one began outside the zone: it
    // dismisses the hostess, while the hand and the blocking stay.
    removeHostess();
}

void NoviceGuidelinesLayer::onTouchCancelled(engine::Touch* /*touch*/)
{
    removeHostess();
}

void NoviceGuidelinesLayer::close()
{
    removeHostess();
    // Must come before the removal: the parent may hold the last reference, and onTouchBegan is
    // still running on this object.
    keepForThisFrame(this);
    unscheduleAllCallbacks();
    removeFromParentAndCleanup(true);
}
