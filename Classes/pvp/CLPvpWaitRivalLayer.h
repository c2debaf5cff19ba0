// CLPvpWaitRivalLayer: the rival-waiting layer of the PvP lobby (tag 3004 in the lobby), shown from
// the press of a room until the wait ends. Over its background the "matching" animation runs with
// the waiting text; an exit button cancels the wait (request 44) and a continue button, hidden until
// a cancel was answered, asks for the same room again (request 33). Both buttons lock after the
// first use of either. The wait ends in one of two ways:
// - no rival: the text of the answer ("PairFailed", "HaveNoYinhua" or none) drops in, bounces, and
//   the layer removes itself through the lobby (ShowWaitRivalLayer(false));
// - a rival (push 46): both info panels slide in, the "VS" badge lands between them, and the PvP
//   scene switches to the duel (ChangeSubLayer).
// A rival once shown stays: a later "no rival" answer (a cancel crossing the pairing) changes nothing.
//
// A transparent full-screen layer that claims every touch at priority -10000000, so nothing of the
// lobby reacts while it exists; its two buttons sit above at -100000001. Owns its child nodes only;
// `pLabelTTF` and `magic` are children of the background. Frame-loop only.
#pragma once

#include "engine/LayerColor.h"

#include <json/value.h>

class Button;
class CLStrokeLabelTTF;

namespace engine {
class LabelTTF;
class Sprite;
}

class CLPvpWaitRivalLayer : public engine::LayerColor {
public:
    static constexpr const char* kBackground = "Image/PvpLayer/Dv_WaitRivalBg.png";
    static constexpr const char* kContinuePicture = "Image/PublicUI/con_pp.png";
    static constexpr const char* kExitPicture = "Image/PvpLayer/CP_PvpExit.png";
    static constexpr const char* kVsBadge = "Image/PvpLayer/CP_VsIcon.png";
    static constexpr const char* kMatchingAnimation = "matching";
    static constexpr int kBackgroundTag = 10086;
    static constexpr int kContinueTag = 2002;
    static constexpr int kExitTag = 1001;
    static constexpr int kFailTextTag = 10087;
    static constexpr int kUserPanelTag = 4001;
    static constexpr int kRivalPanelTag = 4002;
    static constexpr int kVsBadgeTag = 4003;
    static constexpr int kTouchPriority = -10000000;
    static constexpr int kButtonPriority = -100000001;
    static constexpr int kPanelZOrder = 100;
    static constexpr float kPanelScale = 2.054f;
    static constexpr float kMatchingFrameDelay = 0.2f;

    static CLPvpWaitRivalLayer* create();
    bool init() override;

    void menuCallBackButton(engine::Node* node);
    void WaitRivalSuccess(const Json::Value& pair);
    void WaitRivalFail(int code);
    void onInfoPanelMoved();
    void BeginToPvping();
    void onEndWaitLayer();
    // The cancel was answered: the continue button shows.
    void ShowContinueButton();
    // The rival was found: both buttons go.
    void RemoveButtons();

    // The string key of the text that ends a wait with that code ("" for none).
    static const char* FailTextKey(int code);

    CLStrokeLabelTTF* getpLabelTTF() const { return pLabelTTF; }
    void setpLabelTTF(CLStrokeLabelTTF* label) { pLabelTTF = label; }
    engine::Sprite* getmagic() const { return magic; }
    void setmagic(engine::Sprite* sprite) { magic = sprite; }
    engine::Sprite* getpBackground() const { return pBackground; }
    Button* getContinueButton() const { return pContinueBtn; }
    Button* getExitButton() const { return pExitBtn; }
    bool isButtonLocked() const { return bButtonLock; }
    bool isPaired() const { return bPaired; }

    bool onTouchBegan(engine::Touch* touch) override;

protected:
    CLPvpWaitRivalLayer() = default;

private:
    void addMatching();
    void addButtons();
    // Stops the matching animation and removes it and the waiting text.
    void stopWaiting();

    engine::Sprite* pBackground = nullptr;  // not owned: a child
    CLStrokeLabelTTF* pLabelTTF = nullptr;  // not owned: a child of the background
    engine::Sprite* magic = nullptr;        // not owned: a child of the background
    Button* pContinueBtn = nullptr;         // not owned: a child until the rival is found
    Button* pExitBtn = nullptr;             // not owned: a child until the rival is found
    bool bButtonLock = false;
    bool bPaired = false;
    bool bEnding = false;
};
