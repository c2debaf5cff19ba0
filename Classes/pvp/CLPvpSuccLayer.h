// CLPvpSuccLayer: the duel's result over the duel layer. A win celebrates with fireworks and shows
// the points gained, the win text and the stamps won (ordinary stamps as buttons that open the
// stamp's examination, advanced stamps as pictures); a loss drops its banner in and shows the stamps
// lost as buttons. One button leads back to a fresh PvP lobby (request 301; its reply preloads the
// scene's pictures, then AdvImageLoadEnd builds the new scene).
//
// Owns its child nodes. Swallows every touch while visible. Frame-loop only.
#pragma once

#include "engine/LayerColor.h"

#include <json/value.h>

#include <string>

class Button;

namespace engine {
class Sprite;
}

class CLPvpSuccLayer : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -10008;
    static constexpr int kStampPriority = -10009;
    static constexpr int kReturnPriority = -10010;
    static constexpr int kPanelTag = 10;
    static constexpr int kReturnTag = 3;
    static constexpr int kFailBannerTag = 20;
    static constexpr const char* kReturnPicture = "Image/BackPack/C_composite.png";

    static CLPvpSuccLayer* create(const Json::Value& message, const std::string& rivalName);
    bool init(const Json::Value& message, const std::string& rivalName);

    void onCloseMenuPress(engine::Node* sender);
    void examineStamp(engine::Node* sender);
    void AdvImageLoadEnd();
    void sparkleCallBack(float dt);
    void l5s(const std::string& framesName, float delay, engine::Node* parent, const engine::Vec2& position);
    void throwdaylight(engine::Node* sprite);
    void ViewStampCall() {}
    void continueChallengeCall() {}

    bool onTouchBegan(engine::Touch* touch) override;

    bool getbWin() const { return bWin; }
    int getnYh1total() const { return nYh1total; }
    void setnYh1total(int value) { nYh1total = value; }
    int getnYh2total() const { return nYh2total; }
    void setnYh2total(int value) { nYh2total = value; }
    int getnFireworksLeft() const { return nFireworksLeft; }
    engine::Sprite* getPanel() const { return pPanel; }
    // The win text, empty when none is shown.
    const std::string& getsWinText() const { return sWinText; }

protected:
    CLPvpSuccLayer() = default;
    using engine::LayerColor::init;

private:
    void buildWin(const Json::Value& message, const std::string& rivalName);
    void buildLoss(const Json::Value& message);
    void addStampButtons(const Json::Value& stamps);
    void addAdvancedStamps(const Json::Value& stamps);
    void placeIcons(const std::vector<engine::Node*>& icons, float y);
    void addReturnButton();

    bool bWin = true;
    int nYh1total = 0;
    int nYh2total = 0;
    int nFireworksLeft = 0;
    bool bReturning = false;
    engine::Sprite* pPanel = nullptr; // not owned: a child
    std::string sWinText;
};
