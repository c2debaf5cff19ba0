/*
 * Builds a modal panel with a message and a close button, and hands its own removal to the scene
 * manager. init makes the whole tree, starts the pop-in and only then switches touches on. The
 * layer claims touches while visible, and the button's menu has a priority of its own to be
 * reached in spite of that. closeCallback is the way out, and it must outlast the removal it
 * causes.
 */
#include "app/CLNetErrorLayer.h"

#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"

#include "engine/ActionEase.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"

CLNetErrorLayer* CLNetErrorLayer::create(const std::string& textKey)
{
    auto* layer = new CLNetErrorLayer();
    return engine::finishCreate(layer, layer->init(textKey));
}

bool CLNetErrorLayer::init(const std::string& textKey)
{
    engine::Director& director = engine::Director::getInstance();
    const engine::Size size = director.getGlobalSceneSize();
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 100), size.width, size.height))
        return false;
    float f = director.getContentScaleFactor();
    // f is a divisor below, so zero or less becomes 1.
    if (f <= 0)
        f = 1;

    // The panel and its message, anchored at the bottom centre of the panel.
    m_panel = engine::Sprite::create("Image/PublicUI/NetErrorBG.png");
    if (!m_panel)
        return false;
    m_panel->setPosition(size.width / 2, size.height / 2);
    addChild(m_panel);
    const engine::Size panel = m_panel->getContentSize();
    CLChangeString* strings = CLChangeString::sharedChangeString();
    // textKey is looked up in the string table, so callers pass a key and not the text itself. The
    // text is centred in a box of 504 by 200, divided by f.
    m_message = engine::LabelTTF::create(strings->GetChangeString(textKey), strings->GetTTFName(2), 28 / f,
                                         engine::Size(504 / f, 200 / f), engine::TextHAlignment::Center,
                                         engine::TextVAlignment::Center);
    if (!m_message)
        return false;
    m_message->setAnchorPoint(engine::Vec2(0.5f, 0));
    m_message->setPosition(panel.width / 2, 0);
    m_panel->addChild(m_message);

    engine::Sprite* title = engine::Sprite::create("Image/PublicUI/NetErrorTTF.png");
    // The title is the one optional picture: without it the panel still opens, while a missing
    // background or button picture makes init fail.
    if (title) {
        title->setPosition(panel.width / 2, 240 / f);
        m_panel->addChild(title);
    }

    // The close button, its top-right corner near the panel's.
    engine::Sprite* normal = engine::Sprite::create("Image/PublicUI/ClickMenuClose_N.png");
    engine::Sprite* selected = engine::Sprite::create("Image/PublicUI/ClickMenuClose_S.png");
    if (!normal || !selected)
        return false;
    engine::MenuItemSprite* close =
        engine::MenuItemSprite::create(normal, selected, this, &CLNetErrorLayer::closeCallback);
    close->setAnchorPoint(engine::Vec2(1, 1));
    close->setPosition(panel.width - 6 / f, panel.height - 2 / f);
    m_closeMenu = engine::Menu::createWithItem(close);
    m_closeMenu->setTouchPriority(kCloseMenuPriority);
    // With the menu at the panel's origin, the button's position above counts from the panel's
    // bottom-left corner.
    m_closeMenu->setPosition(0, 0);
    m_panel->addChild(m_closeMenu);

    // Pop in, then shake.
    m_panel->setScale(0.05f);
    // The four moves add up to zero, so the panel ends where it began: at f = 1 its offsets are
    // (-5, 5), (0, 0), (5, -5) and (0, 0). Pop-in and shake take 0.5 s together. A changed step
    // needs its counterpart, or the panel stays off centre.
    m_panel->runAction(engine::Sequence::create(
        engine::EaseSineIn::create(engine::ScaleTo::create(0.3f, 1.0f)),
        engine::MoveBy::create(0.05f, engine::Vec2(-5 / f, 5 / f)), engine::MoveBy::create(0.05f, engine::Vec2(5 / f, -5 / f)),
        engine::MoveBy::create(0.05f, engine::Vec2(5 / f, -5 / f)), engine::MoveBy::create(0.05f, engine::Vec2(-5 / f, 5 / f))));

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool CLNetErrorLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return isVisible();
}

void CLNetErrorLayer::closeCallback(engine::Ref* /*sender*/)
{
    // The menu that called us is our child: keep us alive until the end of the frame.
    retain();
    // The pair leaves the reference count as it was, but puts the last release off until the
    // autorelease pool is emptied. Without it the next call could free this layer and the menu
    // whose callback is still running.
    autorelease();
    CLSceneManager::sharedSceneManager()->SetNetErrorLayer(false);
}
