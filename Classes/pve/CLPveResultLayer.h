// CLPveResultLayer: the shop manager's result over its stage: beaten (SuccessBoos: the win badge
// drops in, stars burst, and the close button leads to the city) or not beaten (FailBoos: the fail
// plates drop in, and "ContinuePk" asks for the gift offer that ends the cool-down). While on the
// stage it claims every touch (swallowing, priority -9999); its own menu and button are served
// first. Owns its child nodes. Frame-loop only.
#pragma once

#include "engine/Layer.h"
#include "engine/Sprite.h"

#include <json/value.h>

class CLPveResultLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -9999;
    static constexpr int kBackgroundTag = 10086;
    static constexpr int kCloseMenuPriority = -10000;

    static CLPveResultLayer* create();
    bool init() override;

    void SuccessBoos(const Json::Value& data);
    // `bossShelfNo` is the stage's shop-manager shelf, kept for the gift request.
    void FailBoos(const Json::Value& data, int bossShelfNo);
    void continueCallBack(engine::Node* button);
    void onCloseMenuPress(engine::Ref* item);
    // The city's picture list has loaded: a new city scene.
    void ChangeToMainScene();

    bool getbWin() const { return bWin; }
    int getiBossShelfNo() const { return iBossShelfNo; }

protected:
    CLPveResultLayer() = default;

private:
    engine::Sprite* addBackground(const char* picture);
    void addCloseMenu(engine::Sprite* background);
    // The badge's fall to (referenceX, referenceY), reference units on the background: wait, drop,
    // squash, bounce, settle; `then` runs at the end.
    void dropIn(engine::Sprite* sprite, float referenceX, float referenceY, std::function<void()> then);

    bool bWin = false;
    int iBossShelfNo = 0;
};
