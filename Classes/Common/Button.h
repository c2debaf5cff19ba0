// A picture button: a node (not a sprite) owning one base sprite, centred on the button's origin,
// whose size is the button's content size. It takes touches as a targeted, swallowing handler at
// `nPriority` while it is on the stage; a press scales it up by 10 %, a release inside runs one
// handler: the click handler when one is set, otherwise the default handler, otherwise nothing.
// With `LockMode` on, each click locks the button for `LockDt` seconds (a spinning marker shows on
// it meanwhile) and touches during the lock are not claimed. `IsCanTouch` false silences the click
// sound and the press scaling but a release inside still runs the handler. A button that is not
// shown (itself or a parent hidden) takes no touches at all.
//
// The priority and both handler pairs are written by the creating screen after `createBtn` and
// before the button enters the stage. The targets are not owned: a target must outlive the
// button's chance to click (screens own their buttons, so it does). A handler may remove the button
// (or its dialog) from the tree: the button keeps itself alive until its touch handling returns.
// Frame-loop only.
#pragma once

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"

#include <functional>
#include <string>

class Button : public engine::Node, public engine::TouchDelegate {
public:
    using Handler = std::function<void(engine::Node*)>;

    static constexpr const char* kClickSound = "Sound/Sl_BtnClick.wav";
    static constexpr const char* kLockPicture = "New_Graphics/UInew_liantianfasong_003.png";
    static constexpr int kLockSpriteTag = 1002;
    static constexpr int kDefaultPriority = -10002;

    // The base sprite of the picture at z 1, tag 1. Null when the picture cannot be loaded.
    static Button* createBtn(const std::string& picture);
    // The base sprite of the first picture (default z and tag) with a second sprite of the overlay
    // picture centred on it as its child. Null when either picture cannot be loaded.
    static Button* createBtn(const std::string& picture, const std::string& overlayPicture);
    bool initWithPicture(const std::string& picture);
    bool initWithPictures(const std::string& picture, const std::string& overlayPicture);

    bool getLockMode() const { return LockMode; }
    void setLockMode(bool value) { LockMode = value; }
    float getLockDt() const { return LockDt; }
    void setLockDt(float value) { LockDt = value; }
    bool getIsCanTouch() const { return IsCanTouch; }
    void setIsCanTouch(bool value) { IsCanTouch = value; }
    // Visibility and IsCanTouch together.
    void setIsShow(bool show);

    engine::Sprite* getBaseSprite() const { return pBaseSprite; }
    float getfBaseScale() const { return fBaseScale; }
    void setfBaseScale(float value) { fBaseScale = value; }
    bool isLocked() const { return bLocked; }
    engine::Sprite* getLockSprite() const { return pLockSprite; }

    // Stores a member function of `target` as the click handler (or the default handler).
    template <typename T>
    void setClickHandler(T* target, void (T::*fun)(engine::Node*))
    {
        pClickTarget = target;
        pClickFun = bind(target, fun);
    }
    template <typename T>
    void setDefaultHandler(T* target, void (T::*fun)(engine::Node*))
    {
        pDefaultTarget = target;
        pDefaultFun = bind(target, fun);
    }

    // (-w/2, -h/2, w, h) of the base sprite's size, in the button's space relative to its anchor.
    engine::Rect rect() const;
    bool containsTouchLocation(const engine::Touch* touch) const;
    // The button and every node above it are visible.
    bool isShownOnStage() const;

    // A click: the sound when IsCanTouch, then exactly one handler (click, else default, else none).
    void click(engine::Node* node);
    void lockState();
    void unLockState();
    void loadLock(float dt);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

    // Written by the creating screen before the button enters the stage.
    int nPriority = kDefaultPriority;
    void* pClickTarget = nullptr; // not owned: whose member pClickFun calls
    Handler pClickFun;
    void* pDefaultTarget = nullptr; // not owned: whose member pDefaultFun calls
    Handler pDefaultFun;

protected:
    Button() = default;

    template <typename T>
    static Handler bind(T* target, void (T::*fun)(engine::Node*))
    {
        if (!target || !fun)
            return Handler();
        return [target, fun](engine::Node* node) { (target->*fun)(node); };
    }

    bool LockMode = false;
    float LockDt = 0.65f;
    bool IsCanTouch = true;
    engine::Sprite* pBaseSprite = nullptr; // not owned: a child of this button
    float fBaseScale = 1.0f;
    bool bLocked = false;
    engine::Sprite* pLockSprite = nullptr; // not owned: a child of the base sprite while locked
};
