/*
 * Builds a button from one or two pictures and turns touches into clicks. The touch dispatcher
 * knows the button only between onEnter and onExit. A press inside scales the button up, and
 * release or cancel puts it back to fBaseScale. A release inside leads to click, after lockState
 * when LockMode is on. A scheduled loadLock call ends the lock through unLockState, which clears
 * the flag, the timer and the marker together.
 */
#include "Common/Button.h"

#include "Common/CLUIHost.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

constexpr float kPressScale = 1.1f;
constexpr int kLockSpriteZ = 12;
constexpr uint8_t kLockOpacity = 100;
constexpr float kLockScale = 1.8f;
constexpr float kLockTurnSeconds = 0.1f;

} // namespace

Button* Button::createBtn(const std::string& picture)
{
    auto* button = new Button();
    return engine::finishCreate(button, button->initWithPicture(picture));
}

Button* Button::createBtn(const std::string& picture, const std::string& overlayPicture)
{
    auto* button = new Button();
    return engine::finishCreate(button, button->initWithPictures(picture, overlayPicture));
}

bool Button::initWithPicture(const std::string& picture)
{
    if (!Node::init())
        return false;
    engine::Sprite* base = engine::Sprite::create(picture);
    if (!base) {
        engine::logError("Button: picture %s is missing", picture.c_str());
        return false;
    }
    base->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The picture's middle sits on the origin, so a 100 x 40 picture covers -50..50 by -20..20,
    // the same area that rect() tests.
    base->setPosition(0, 0);
    addChild(base, 1, 1);
    pBaseSprite = base;
    setContentSize(base->getContentSize());
    return true;
}

bool Button::initWithPictures(const std::string& picture, const std::string& overlayPicture)
{
    if (!Node::init())
        return false;
    engine::Sprite* base = engine::Sprite::create(picture);
    engine::Sprite* overlay = engine::Sprite::create(overlayPicture);
    if (!base || !overlay) {
        engine::logError("Button: picture %s or %s is missing", picture.c_str(), overlayPicture.c_str());
        return false;
    }
    base->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    base->setPosition(0, 0);
    const engine::Size& size = base->getContentSize();
    overlay->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Positions inside the base count from its corner, not its middle, so the centre is half the
    // size: (50, 20) for 100 x 40.
    overlay->setPosition(size.width / 2, size.height / 2);
    base->addChild(overlay);
    addChild(base);
    pBaseSprite = base;
    setContentSize(size);
    return true;
}

void Button::setIsShow(bool show)
{
    setVisible(show);
    // Showing the button also undoes an earlier setIsCanTouch(false).
    IsCanTouch = show;
}

engine::Rect Button::rect() const
{
    const engine::Size size = pBaseSprite ? pBaseSprite->getContentSize() : engine::Size();
    return engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height);
}

bool Button::containsTouchLocation(const engine::Touch* touch) const
{
    return rect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

void Button::click(engine::Node* node)
{
    if (IsCanTouch)
        CLUIHost::sharedUIHost()->playEffect(kClickSound);
    if (pClickFun) {
        pClickFun(node);
        return;
    }
    if (pDefaultFun)
        pDefaultFun(node);
}

void Button::lockState()
{
    // The schedule would repeat every LockDt seconds, but the first loadLock call unschedules it,
    // so it acts as a one-shot timer.
    schedule(&Button::loadLock, LockDt);
    bLocked = true;
    if (!pBaseSprite)
        return;
    // Locking again while locked replaces the marker instead of stacking a second one.
    pBaseSprite->removeChildByTag(kLockSpriteTag);
    engine::Sprite* marker = engine::Sprite::create(kLockPicture);
    if (!marker) {
        pLockSprite = nullptr;
        return; // the lock still holds; only its marker is missing (logged by the sprite)
    }
    const engine::Size& size = getContentSize();
    marker->setOpacity(kLockOpacity);
    marker->setScale(kLockScale);
    marker->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    marker->setPosition(size.width / 2, size.height / 2);
    pBaseSprite->addChild(marker, kLockSpriteZ, kLockSpriteTag);
    marker->runAction(engine::RepeatForever::create(engine::RotateBy::create(kLockTurnSeconds, -360)));
    pLockSprite = marker;
}

void Button::unLockState()
{
    bLocked = false;
    // After an early unlock, a timer left running would cut the next lock short.
    unschedule(&Button::loadLock);
    if (pBaseSprite)
        pBaseSprite->removeChildByTag(kLockSpriteTag, true);
    pLockSprite = nullptr;
}

void Button::loadLock(float /*dt*/)
{
    unLockState();
}

bool Button::isShownOnStage() const
{
    // Hiding a parent does not change this button's own visible flag, so the whole chain up to the
    // root is checked.
    for (const engine::Node* node = this; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

bool Button::onTouchBegan(engine::Touch* touch)
{
    // A hidden button (setIsShow(false), or inside a hidden panel) neither swallows nor acts.
    if (!isShownOnStage() || !containsTouchLocation(touch))
        return false;
    // Claiming the touch without scaling keeps it from handlers below, and the release still
    // reaches onTouchEnded.
    if (!IsCanTouch)
        return true;
    if (LockMode && bLocked)
        return false;
    // Scaling starts from fBaseScale, not the current scale, so repeated presses do not add up:
    // 0.8 becomes 0.88.
    setScale(fBaseScale * kPressScale);
    return true;
}

void Button::onTouchEnded(engine::Touch* touch)
{
    // A handler may take this button out of the tree; stay alive until the end of this call.
    engine::RefPtr<Button> self(this);
    if (containsTouchLocation(touch)) {
        // The lock comes before the click, so the handler already sees isLocked() and can end the
        // lock itself with unLockState.
        if (LockMode)
            lockState();
        click(this);
    }
    setScale(fBaseScale);
}

void Button::onTouchCancelled(engine::Touch* /*touch*/)
{
    setScale(fBaseScale);
}

void Button::onEnter()
{
    Node::onEnter();
    // nPriority is read here, so a value written later counts only from the next onEnter.
    engine::Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, nPriority, true);
}

void Button::onExit()
{
    engine::Director::getInstance().getTouchDispatcher().removeDelegate(this);
    Node::onExit();
}
