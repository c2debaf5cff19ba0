/*
 * Covers the screen with two sliding doors and a row of icons over which a light runs. init builds
 * all children once and leaves the layer hidden. From then on setVisible puts the doors at the
 * start of their way and sets them moving, and the callback at the end of the left door's sequence
 * completes the change: icons shown after closing, layer hidden after opening. The light steps on
 * its own timer, whatever the doors do. PlayteaLeafEgg switches visibility directly and drops any
 * door movement.
 */
#include "app/CLLoadingLayer.h"

#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/TextureCache.h"

#include <cstdio>

namespace {

const char* const kDoorPicture = "Image/PublicUI/LoadingDoor.png";
constexpr int kDoorActionTag = 4101;

std::string iconPicture(int picture)
{
    char name[64];
    std::snprintf(name, sizeof name, "Image/PublicUI/LoadingIcon%d.png", picture);
    return name;
}

} // namespace

CLLoadingLayer* CLLoadingLayer::create(float width, float height)
{
    auto* layer = new CLLoadingLayer();
    return engine::finishCreate(layer, layer->init(width, height));
}

float CLLoadingLayer::csf() const
{
    const float factor = engine::Director::getInstance().getContentScaleFactor();
    // The callers divide by this value, so a zero or negative factor is replaced by 1.
    return factor > 0 ? factor : 1.0f;
}

bool CLLoadingLayer::init(float width, float height)
{
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), width, height))
        return false;
    const float f = csf();

    // 1. The doors, both outside the screen.
    m_leftDoor = engine::Sprite::create(kDoorPicture);
    m_rightDoor = engine::Sprite::create(kDoorPicture);
    if (!m_leftDoor || !m_rightDoor)
        return false;
    // Each door is anchored at the edge that meets the other one. The left door at x 0 thus lies
    // wholly left of the screen, the right door at x = width wholly right of it, and one x serves
    // both when closed.
    m_leftDoor->setAnchorPoint(engine::Vec2(1, 0.5f));
    m_leftDoor->setPosition(0, height / 2);
    addChild(m_leftDoor, 1);
    m_rightDoor->setFlipX(true);
    m_rightDoor->setAnchorPoint(engine::Vec2(0, 0.5f));
    m_rightDoor->setPosition(width, height / 2);
    addChild(m_rightDoor, 1);

    // 2. Seven icons of the running light.
    for (int i = 0; i < kIconCount; ++i) {
        // Slots 0 to 3 start with pictures 0 to 3, slots 4 to 6 with picture 0. This fits
        // m_iconIndex starting at 3: picture 3, the head of the light, is in slot 3. At f = 1 the
        // icons stand at x 180, 220 and so on to 420.
        engine::Sprite* icon = engine::Sprite::create(iconPicture(i <= 3 ? i : 0));
        if (!icon)
            return false;
        icon->setPosition(180 / f + i * 40 / f, 396 / f);
        addChild(icon, 1);
        m_icons.push_back(icon);
    }

    // 3. The label.
    m_label = engine::LabelTTF::create("Loading. . .", CLChangeString::sharedChangeString()->GetTTFName(2), 30 / f);
    if (!m_label)
        return false;
    m_label->setColor(engine::Color3B(251, 224, 133));
    m_label->setPosition(320 / f, 340 / f);
    addChild(m_label, 1);

    // 4. The light runs all the time; the layer starts hidden.
    schedule(&CLLoadingLayer::QQMoveFrame, kFrameInterval);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Needs the label and the icons, so it comes after both are made.
    showIcons(false);
    // The base class is named because the override would go through the door logic.
    engine::Node::setVisible(false);
    return true;
}

void CLLoadingLayer::showIcons(bool show)
{
    m_label->setVisible(show);
    for (engine::Sprite* icon : m_icons)
        icon->setVisible(show);
}

void CLLoadingLayer::stopDoors()
{
    // A stopped sequence does not reach its CallFunc, so a closing that was cut short cannot show
    // the icons later, nor an opening hide the layer.
    m_leftDoor->stopActionByTag(kDoorActionTag);
    m_rightDoor->stopActionByTag(kDoorActionTag);
}

bool CLLoadingLayer::isDoorMoving() const
{
    // The left door speaks for both: they start together and take the same kDoorSeconds.
    return m_leftDoor->getActionByTag(kDoorActionTag) != nullptr;
}

void CLLoadingLayer::setVisible(bool show)
{
    const float f = csf();
    const engine::Size size = getContentSize();
    // Whatever was under way ends first. MoveBy is relative, so each direction also sets its own
    // start position; a call in mid-movement would otherwise shift the doors from wherever they
    // stood.
    stopDoors();
    showIcons(false);
    if (show) {
        engine::Node::setVisible(true);
        m_leftDoor->setPosition(0, size.height / 2);
        m_rightDoor->setPosition(size.width, size.height / 2);
        // Only the left door's action carries the end callback, so it runs once per movement. At f
        // = 1 and width 640 the left edge goes from 0 to 320 and the right one from 640 to 320.
        engine::Action* close = engine::Sequence::create(engine::MoveBy::create(kDoorSeconds, engine::Vec2(320 / f, 0)),
                                                         engine::CallFunc::create(this, &CLLoadingLayer::onDoorCloseEnd));
        close->setTag(kDoorActionTag);
        m_leftDoor->runAction(close);
        engine::Action* closeRight = engine::MoveBy::create(kDoorSeconds, engine::Vec2(-320 / f, 0));
        closeRight->setTag(kDoorActionTag);
        m_rightDoor->runAction(closeRight);
        return;
    }
    // While the introduction runs the doors would open over it: hide at once.
    if (CLSceneManager::sharedSceneManager()->getnWorldPage() > 0) {
        engine::Node::setVisible(false);
        return;
    }
    // A layer already hidden has nothing to open. During an opening it still counts as visible, so
    // a second hide starts the opening again from the closed position.
    if (!isVisible())
        return;
    m_leftDoor->setPosition(320 / f, size.height / 2);
    m_rightDoor->setPosition(320 / f, size.height / 2);
    engine::Action* open = engine::Sequence::create(engine::MoveBy::create(kDoorSeconds, engine::Vec2(-320 / f, 0)),
                                                    engine::CallFunc::create(this, &CLLoadingLayer::onDoorOpenEnd));
    open->setTag(kDoorActionTag);
    m_leftDoor->runAction(open);
    engine::Action* openRight = engine::MoveBy::create(kDoorSeconds, engine::Vec2(320 / f, 0));
    openRight->setTag(kDoorActionTag);
    m_rightDoor->runAction(openRight);
}

void CLLoadingLayer::onDoorCloseEnd()
{
    showIcons(true);
}

void CLLoadingLayer::onDoorOpenEnd()
{
    engine::Node::setVisible(false);
}

void CLLoadingLayer::PlayteaLeafEgg(bool play)
{
    engine::Node::setVisible(play);
    // Also drops a pending end callback, which could otherwise hide the layer while the egg plays.
    stopDoors();
    engine::Node* egg = getChildByTag(kEggTag);
    // Without an egg child the call is a plain show or hide and the world page keeps its value.
    if (!egg)
        return;
    if (play) {
        egg->setVisible(true);
        CLRealGameLayer::playEggArmature(egg, true);
        return;
    }
    // The egg is told to end before it is removed, since the removal may free it.
    CLRealGameLayer::playEggArmature(egg, false);
    egg->removeFromParentAndCleanup(true);
    // With -1 the page is no longer above 0, so the next setVisible(false) opens the doors instead
    // of hiding at once.
    CLSceneManager::sharedSceneManager()->setnWorldPage(-1);
}

void CLLoadingLayer::QQMoveFrame(float /*dt*/)
{
    m_iconIndex = (m_iconIndex + 1) % kIconCount;
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    for (int k = 0; k <= 3; ++k) {
        // Slot k steps behind the head gets picture 3 - k. With the head at 4, slots 4, 3, 2, 1
        // get pictures 3, 2, 1, 0; the 0 clears the end of the old trail. The added kIconCount
        // keeps the slot in range, as C++ gives a negative remainder: head 0, k = 1 gives -1, then
        // 6.
        const int slot = ((m_iconIndex - k) % kIconCount + kIconCount) % kIconCount;
        if (engine::Texture2D* texture = textures.addImage(iconPicture(3 - k)))
            m_icons[static_cast<size_t>(slot)]->setTexture(texture);
    }
}

bool CLLoadingLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return isVisible();
}
