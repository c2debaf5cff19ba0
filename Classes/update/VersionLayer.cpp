/*
 * Builds the update check screen as one layer with three children: a background, a looping
 * animation and a text line. Only the base layer's init can make init fail. Each child is added
 * only if it could be created, so a missing picture leaves out that part alone.
 */
#include "update/VersionLayer.h"

#include "app/CLAnimationManager.h"
#include "Common/CLStrokeLabelTTF.h"
#include "Common/RefUnits.h"

#include "engine/Animate.h"
#include "engine/ActionsComposite.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

VersionLayer* VersionLayer::create()
{
    auto* layer = new VersionLayer();
    return engine::finishCreate(layer, layer->init());
}

bool VersionLayer::init()
{
    if (!engine::Layer::init())
        return false;
    engine::Director& director = engine::Director::getInstance();
    const engine::Size size = director.getGlobalSceneSize();
    setContentSize(size);

    // 1. The background from the lower-left corner, stretched to the frame's height.
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        // With the anchor at the lower-left corner, position (0, 0) pins that corner and the
        // vertical scaling below grows upwards only.
        background->setAnchorPoint(engine::Vec2(0, 0));
        background->setPosition(0, 0);
        // Only the height is scaled: a picture 640 high on a frame 768 high gets 1.2, while its
        // width stays as it is. The test for zero keeps an empty picture out of the division.
        const float height = background->getContentSize().height;
        if (height > 0)
            background->setScaleY(director.getFrameSize().height / height);
        addChild(background, kBackgroundZOrder, kBackgroundTag);
    } else {
        engine::logWarning("version check: %s is missing", kBackground);
    }

    // 2. The download animation in the middle, forever.
    CLAnimationManager* animations = CLAnimationManager::sharedAnimationManager();
    engine::Animation* animation = animations->animationWithName(kAnimation, kFrameDelay);
    if (engine::Sprite* spinner = animations->spriteWithAnimation(animation)) {
        spinner->setPosition(size.width / 2, size.height / 2);
        spinner->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        addChild(spinner, kBackgroundZOrder + 1, kAnimationTag);
    }

    // 3. The outlined line that says what happens.
    if (CLStrokeLabelTTF* label = CLStrokeLabelTTF::create(kCheckingText, "Arial", refUnits(28), refUnits(1.5f),
                                                           engine::Color3B(255, 255, 255), engine::Color3B(0, 0, 0))) {
        label->setPosition(size.width / 2, refUnits(195));
        addChild(label, kBackgroundZOrder + 1, kLabelTag);
    }
    return true;
}
