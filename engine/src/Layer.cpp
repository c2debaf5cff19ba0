/*
 * Ties a node to the touch and keypad dispatchers for as long as it is on stage. The enabled flags
 * record what is wanted, and a dispatcher registration exists only while the layer is also
 * running: the setters act at once on a running layer, and onEnter and onExit do the rest. The
 * touch and key handlers here are empty defaults for subclasses to override.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

Layer* Layer::create()
{
    Layer* layer = new Layer();
    return finishCreate(layer, layer->init());
}

Layer::Layer()
{
    // Position names the layer's corner, while the anchor set below still serves the
    // anchor-relative conversions.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer()
{
    // Normally gone already on exit; a layer freed while registered must not stay in the lists.
    Director::getInstance().getTouchDispatcher().removeDelegate(this);
    Director::getInstance().getKeypadDispatcher().removeDelegate(this);
}

bool Layer::init()
{
    if (!Node::init())
        return false;
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled)
{
    if (m_touchEnabled == enabled)
        return;
    m_touchEnabled = enabled;
    // Off stage only the flag changes; onEnter reads it and registers then.
    if (!isRunning())
        return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterFromTouchDispatcher();
}

void Layer::setTouchPriority(int priority)
{
    if (m_touchPriority == priority)
        return;
    m_touchPriority = priority;
    // Registering again updates the registration in place, so a touch this layer holds stays its.
    if (m_touchEnabled && isRunning())
        registerWithTouchDispatcher();
}

void Layer::setSwallowsTouches(bool swallows)
{
    if (m_swallowsTouches == swallows)
        return;
    m_swallowsTouches = swallows;
    if (m_touchEnabled && isRunning())
        registerWithTouchDispatcher();
}

void Layer::registerWithTouchDispatcher()
{
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
}

void Layer::unregisterFromTouchDispatcher()
{
    Director::getInstance().getTouchDispatcher().removeDelegate(this);
    // Lets a subclass drop its record of a touch in progress; Menu clears its touch id and
    // highlight here.
    forgetHeldTouches();
}

void Layer::setKeypadEnabled(bool enabled)
{
    if (m_keypadEnabled == enabled)
        return;
    m_keypadEnabled = enabled;
    if (!isRunning())
        return;
    if (enabled)
        Director::getInstance().getKeypadDispatcher().addDelegate(this);
    else
        Director::getInstance().getKeypadDispatcher().removeDelegate(this);
}

bool Layer::onTouchBegan(Touch* /*touch*/)
{
    // Declines the touch; a subclass that wants it returns true, as Menu does.
    return false;
}

void Layer::onTouchMoved(Touch* /*touch*/)
{
}

void Layer::onTouchEnded(Touch* /*touch*/)
{
}

void Layer::onTouchCancelled(Touch* /*touch*/)
{
}

void Layer::keyBackClicked()
{
}

void Layer::keyMenuClicked()
{
}

void Layer::onEnter()
{
    // Registers before Node::onEnter enters the children, so this layer's touch registration
    // precedes theirs; the keypad one follows theirs.
    if (m_touchEnabled)
        registerWithTouchDispatcher();
    Node::onEnter();
    if (m_keypadEnabled)
        Director::getInstance().getKeypadDispatcher().addDelegate(this);
}

void Layer::onExit()
{
    // Uses the flag without changing it, so the layer registers again when it next enters.
    if (m_touchEnabled)
        unregisterFromTouchDispatcher();
    if (m_keypadEnabled)
        Director::getInstance().getKeypadDispatcher().removeDelegate(this);
    Node::onExit();
}

} // namespace engine
