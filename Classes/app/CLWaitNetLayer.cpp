/*
 * Builds a transparent layer of the whole scene's size with an animated picture and a waiting text
 * near the middle. It claims touches only while visible, so showing or hiding it is enough to
 * block or free the input behind it.
 */
#include "app/CLWaitNetLayer.h"

#include "app/CLAnimationManager.h"
#include "Common/CLChangeString.h"

#include "engine/Animate.h"
#include "engine/ActionsComposite.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"

CLWaitNetLayer* CLWaitNetLayer::create()
{
    auto* layer = new CLWaitNetLayer();
    return engine::finishCreate(layer, layer->init());
}

bool CLWaitNetLayer::init()
{
    const engine::Size size = engine::Director::getInstance().getGlobalSceneSize();
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), size.width, size.height))
        return false;
    float f = engine::Director::getInstance().getContentScaleFactor();
    // f divides the sizes below, so zero or less falls back to 1. At f = 2 the font size is 15 and
    // the label's offset from the centre is +6, -27.5.
    if (f <= 0)
        f = 1;

    CLAnimationManager* animations = CLAnimationManager::sharedAnimationManager();
    engine::Animation* animation = animations->animationWithName("loading", kFrameDelay);
    m_spinner = animations->spriteWithAnimation(animation);
    // The spinner may be absent and the layer still works, while a missing label makes init fail.
    if (m_spinner) {
        m_spinner->setPosition(size.width / 2, size.height / 2);
        addChild(m_spinner);
        m_spinner->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }

    m_label = engine::LabelTTF::create(CLChangeString::sharedChangeString()->GetChangeString("Waiting"), "Arial", 30 / f);
    if (!m_label)
        return false;
    m_label->setPosition(size.width / 2 + 12 / f, size.height / 2 - 55 / f);
    addChild(m_label);

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool CLWaitNetLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return isVisible();
}
