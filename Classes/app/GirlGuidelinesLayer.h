// GirlGuidelinesLayer: the hostess alone with a speech bubble over a dimmed window (colour
// (0,0,0,100)), added to the scene manager's parent node at z 2888 above the running scene. Any
// touch closes it at touch-down (priority -6999999, swallowing: nothing below sees that touch). Making one removes
// a hostess that an earlier guidance left on the running scene. The hostess is this layer's child.
// Frame-loop only.
#pragma once

#include "engine/LayerColor.h"

#include <string>

class GirlGuidelinesLayer : public engine::LayerColor {
public:
    static constexpr int kZOrder = 2888;
    static constexpr int kHostessTag = 2888;
    static constexpr int kTouchPriority = -6999999;

    static GirlGuidelinesLayer* create(const std::string& key);
    // The layer on the scene manager's parent node (the engine's running scene without one).
    // Null when no parent exists.
    static GirlGuidelinesLayer* SetJustGuideGirl(const std::string& key);

    void createWatter(const std::string& key);
    const std::string& getTextKey() const { return sTextKey; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

private:
    GirlGuidelinesLayer() = default;
    bool initGirl(const std::string& key);
    void close();

    std::string sTextKey;
    bool bClosed = false;
};
