// A full-window node that can take touches and the back key. Placed by its lower-left corner.
//
// Touch: with touch enabled, the layer registers itself as a targeted handler while it is running
// (on enter; removed on exit) with its touch priority (default 0) and swallowing (default on: a
// touch the layer claims goes no further). Set the priority before the layer enters the stage;
// changing it while registered re-registers it. Override registerWithTouchDispatcher to register
// differently. A layer that stops taking touches while it may hold some (touch turned off, or
// leaving the stage) hears of it through forgetHeldTouches: no end comes for those touches, so a
// subclass that tracks a touch resets there (and not only on exit). Keypad: with keypad enabled, keyBackClicked / keyMenuClicked are called while the
// layer is running. Frame-loop only.
#pragma once

#include "engine/KeypadDispatcher.h"
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    // Registers this layer with the director's touch dispatcher.
    virtual void registerWithTouchDispatcher();
    void unregisterFromTouchDispatcher();

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    // Default handlers: no claim, nothing done.
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

    void onEnter() override;
    void onExit() override;

protected:
    Layer();

    // Called when this layer's touch registration is dropped while running; by default nothing.
    virtual void forgetHeldTouches() {}

private:
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    bool m_swallowsTouches = true;
    int m_touchPriority = 0;
};

} // namespace engine
