// CLMainSceneLayer: the city, the hub screen (scene kind 3). A map two pictures tall that the player
// drags and flings vertically, with up to six store buildings (the unlocked ones as stores, the
// others as locked lots), the sky building that leads to the PvP hall, drifting clouds, the head
// panel, the money and card bars, the news ticker, and the corner menu that fans out to the shop,
// backpack, messages, achievements and settings. Tapping an unlocked store asks the server for its
// shelves (request 7); the shelves scene follows once its pictures are loaded (AdvImageLoadEnd).
//
// Owns its child nodes only; the store records are the scene manager's. Frame-loop only.
// Contracts worth knowing:
// - The map's y stays within [getfMinMapY(), 0] after every move and every step of a fling, so no
//   space below the map's bottom edge or above its top edge shows.
// - The scene's own touch handler (priority -100, swallowing) is taken off while a store or the PvP
//   hall is being opened, and put back (priority -1) when a locked store was asked for.
// - The corner menu ignores presses for 0.8 s after it started to fly out.
// - A tap that lands on no building does nothing.
#pragma once

#include "app/CLSceneLayer.h"
#include "app/WealthBar.h"

#include <array>
#include <functional>
#include <vector>

#include <json/value.h>

class Button;

namespace engine {
class LabelBMFont;
class LabelTTF;
class LayerColor;
class Sprite;
}

class CLMainSceneLayer : public CLSceneLayer {
public:
    static constexpr int kTouchPriority = -100;
    static constexpr int kTouchPriorityAgain = -1;
    static constexpr int kButtonPriority = -128;
    static constexpr int kSlotCount = 6;
    static constexpr int kFunctionCount = 5;
    static constexpr int kHeadLayerTag = 1000;
    static constexpr int kHeadPanelTag = 1001;
    static constexpr int kShopTag = 1002;
    static constexpr int kPopupTag = 1006;
    static constexpr int kMap0Tag = 111;
    static constexpr int kMap1Tag = 222;
    static constexpr int kStoreTagBase = 10;
    static constexpr int kLockedTagBase = 110;
    static constexpr int kHighlightTag = 1;
    static constexpr int kSkyBuildTag = 4519;
    static constexpr int kMainBtnTag = 100;
    static constexpr int kAwardBtnTag = 111;
    static constexpr int kMoneyAddTag = 0;
    static constexpr int kCardAddTag = 1;
    static constexpr int kMainMarkTag = 1119;
    static constexpr int kMessageMarkTag = 1118;
    static constexpr int kGiftBagTag = 4444;
    static constexpr int kBlockerTag = 1321; // a child of the scene's parent that freezes the map
    static constexpr int kCloudTagBase = 4600;
    static constexpr int kTickerTag = 4520;
    // The main and award buttons: above the map, clouds (4) and sky building (5), below the panels
    // the menu opens (10), so an open panel covers the fanned-out menu.
    static constexpr int kMenuZOrder = 9;
    static constexpr float kMenuLockSeconds = 0.8f;
    static constexpr float kFlingStepSeconds = 0.3f;
    static constexpr float kClampInterval = 0.02f;
    static constexpr float kPressedScale = 1.15f;
    static constexpr int kTapSamples = 5;
    static constexpr float kStillDelta = 5; // reference units: a last move this small ends a fling

    // The function buttons of the corner menu, by tag.
    enum FunctionButton { kShop = 0, kBackpack = 1, kMessages = 2, kAchievements = 3, kSettings = 4 };

    static CLMainSceneLayer* create();
    bool init() override;

    // The city's messages: the balances (push 119), the head info (push 98), the new-message mark
    // (push 504) and the replies of its panels (60 and 62: the gift bag).
    void OnNetMessage(int msgid, const Json::Value& body) override;

    // ---- called by other screens and the dispatcher ----
    void AdvImageLoadEnd();
    void SetNewMsgMark(bool show);
    void reflashHeadInfo();
    void UpdateNewAchi();
    // The guidance on the main button (when the prize catalogue closes at rookie step 4).
    void AddComRookie();
    void NewbieGiftbag();
    // Both balances from the profile: money ("%d" of getMoneys) and card currency ("%d" of getJetton).
    void ShowWealth();
    engine::LabelBMFont* getpMoneyFont() const { return pMoneyFont; }
    engine::LabelBMFont* getpCardFont() const { return pCardFont; }
    engine::Sprite* getpAchiNumBg() const { return pAchiNumBg; }
    engine::LabelTTF* getpAchiTTF() const { return pAchiTTF; }

    // ---- touch ----
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override { onTouchEnded(touch); }
    void Rolling_effect();
    void Rebound(float dt);
    void onStoreMenuPress();

    // ---- corner menu ----
    void herebackCall(engine::Node* sender);
    void onAddPress(engine::Node* sender);
    void FoldMenu();

    // ---- state, for the screens that build on the city ----
    int getnEnterSceneID() const { return nEnterSceneID; }
    void setnEnterSceneID(int value) { nEnterSceneID = value; }
    int getnSelectTag() const { return nSelectTag; }
    bool getbMenuAnimating() const { return bMenuAnimating; }
    bool getbMenuShown() const { return bMenuShown; }
    float getfMaxDelta() const { return fMaxDelta; }
    float getfSlack() const { return fSlack; }
    const std::vector<float>& getvMoveDelta() const { return vMoveDelta; }
    engine::LayerColor* getpMapLayer() const { return pMapLayer; }
    engine::Sprite* getpMap0() const { return pMap0; }
    engine::Sprite* getpMap1() const { return pMap1; }
    engine::Sprite* getpBuild(int slot) const { return slot >= 0 && slot < kSlotCount ? pBuild[slot] : nullptr; }
    engine::Sprite* getpSkyBuild() const { return pSkyBuild; }
    Button* getpMainBtn() const { return pMainBtn; }
    Button* getpAwardBtn() const { return pAwardBtn; }
    Button* getpFunctionBtn(int tag) const { return tag >= 0 && tag < kFunctionCount ? pFunBtn[tag] : nullptr; }
    engine::Node* getpTicker() const { return pTicker; }
    // The lowest y the map may take.
    float getfMinMapY() const { return fMinMapY; }

protected:
    CLMainSceneLayer() = default;

private:
    void addWealthBars();
    engine::LabelBMFont* addWealthBar(float yPercent, WealthBar::Kind kind, int balance);
    void addTicker();
    void addMap();
    void Setbuild();
    void addSkyAndClouds();
    void AddMainMenu();
    void afterBuilt(float dt);
    void FlyOutMenu();
    void clampMap(float dt);
    // The building under a point of the window, or -1.
    int buildingAt(const engine::Vec2& point) const;
    void scaleAllBuildings(float scale);
    void setTouchHandler(bool on, int priority = kTouchPriority);
    void openPvpHall();

    engine::LabelBMFont* pMoneyFont = nullptr; // not owned: children of this scene (all p members)
    engine::LabelBMFont* pCardFont = nullptr;
    engine::Sprite* pAchiNumBg = nullptr;
    engine::LabelTTF* pAchiTTF = nullptr;
    engine::LayerColor* pHeadLayer = nullptr;
    engine::LayerColor* pMapLayer = nullptr;
    engine::Sprite* pMap0 = nullptr;
    engine::Sprite* pMap1 = nullptr;
    std::array<engine::Sprite*, kSlotCount> pBuild{};
    engine::Sprite* pSkyBuild = nullptr;
    Button* pMainBtn = nullptr;
    Button* pAwardBtn = nullptr;
    std::array<Button*, kFunctionCount> pFunBtn{};
    engine::Node* pTicker = nullptr;

    int nEnterSceneID = 0;
    int nSelectTag = -1;
    engine::Vec2 m_touchDown;
    std::vector<float> vMoveDelta;
    float fMaxDelta = -1;
    float fSlack = 0;
    float fMinMapY = 0;
    bool bMenuAnimating = false;
    bool bMenuShown = false;
    bool m_ignoreGesture = false;
};
