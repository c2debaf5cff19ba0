/*
 * Plays the opening logo as a chain in which each step starts the next: background fades in, logo
 * fades in, a timed hold, logo fades out, then the boot scene replaces this one. Because the chain
 * relies on callbacks, a step that fails to start its successor would leave the game on this
 * screen.
 */
#include "app/LogoLayer.h"

#include "app/HelloWorld.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"

engine::Scene* LogoLayer::scene()
{
    engine::Scene* scene = engine::Scene::create();
    if (!scene)
        return nullptr;
    if (LogoLayer* layer = LogoLayer::create())
        scene->addChild(layer);
    return scene;
}

LogoLayer* LogoLayer::create()
{
    auto* layer = new LogoLayer();
    return engine::finishCreate(layer, layer->init());
}

bool LogoLayer::init()
{
    if (!engine::Layer::init())
        return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    const engine::Size size = getContentSize();
    m_background = engine::Sprite::create("logoBG.png");
    // An empty sprite stands in because the callbacks hang on actions run by these two sprites.
    if (!m_background)
        m_background = engine::Sprite::create(); // the sequence still runs without the picture
    m_background->setPosition(size.width / 2, size.height / 2);
    m_background->setOpacity(0);
    addChild(m_background);
    m_logo = engine::Sprite::create("logo.png");
    if (!m_logo)
        m_logo = engine::Sprite::create();
    const engine::Size back = m_background->getContentSize();
    // Measured in the background's own space, since the logo is its child and not the layer's.
    m_logo->setPosition(back.width / 2, back.height / 2);
    m_logo->setOpacity(0);
    m_background->addChild(m_logo);

    m_background->runAction(engine::Sequence::create(engine::FadeIn::create(kBackgroundFadeIn),
                                                     engine::CallFunc::create(this, &LogoLayer::backgroundShown)));
    return true;
}

// Claims the touch and does nothing with it, so tapping does not shorten the sequence.
bool LogoLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return true;
}

void LogoLayer::backgroundShown()
{
    m_logo->runAction(
        engine::Sequence::create(engine::FadeIn::create(kLogoFadeIn), engine::CallFunc::create(this, &LogoLayer::logoShown)));
}

void LogoLayer::logoShown()
{
    scheduleOnce(&LogoLayer::holdEnded, kLogoHold);
}

void LogoLayer::holdEnded(float /*dt*/)
{
    m_logo->runAction(
        engine::Sequence::create(engine::FadeOut::create(kLogoFadeOut), engine::CallFunc::create(this, &LogoLayer::logoHidden)));
}

void LogoLayer::logoHidden()
{
    // The boot scene is made only now, so its own start delay begins after the logo has gone. If
    // it cannot be made, this scene stays.
    if (engine::Scene* boot = HelloWorld::scene())
        engine::Director::getInstance().replaceScene(boot);
}
