// CLPvpReady: the PvP lobby, the first sub-layer of the PvP scene (tag 4436). A transparent
// full-screen colour layer with the player's info panel and both balances (each with a "+" that
// opens the shop's currency page), four function buttons (team battle, ranking list, battle
// settings, exit), and the five hall buttons of the hall list (reply 302). A hall button asks for
// the hall's rooms (request 31); its answer (32) slides the halls out and the hall's two room
// buttons and the back button in. A room button asks to be matched in that room (request 33) and
// shows the rival-waiting layer (tag 3004) until the server pairs, refuses or cancels. The exit
// preloads the city's pictures and then goes back to the city.
//
// Owns its child nodes only. Every `p` member points at a child of this layer (or of its holder
// layer) and is cleared when that child is removed here. Frame-loop only.
// Contracts worth knowing:
// - A hall closed today (its "num" 0 or less) is grey and silent; pressing it shows a tip and
//   sends nothing.
// - While the room buttons exist, the hall and function buttons do nothing.
// - Any button press first closes the open centre panel (battle settings or ranking list), which
//   sends the loadout (request 39) as it leaves.
// - The hall and function buttons slide to fixed places (home, or one screen width left of it),
//   so a slide that is interrupted by the next one still ends in the right place.
#pragma once

#include "engine/LayerColor.h"
#include "engine/Types.h"

#include <json/value.h>

#include <array>
#include <string>

class Button;
class CLPvpWaitRivalLayer;

namespace engine {
class LabelBMFont;
}

class CLPvpReady : public engine::LayerColor {
public:
    static constexpr int kHolderTag = 1000;
    static constexpr int kTeamBattleTag = 10;
    static constexpr int kRankingBtnTag = 11;
    static constexpr int kSettingsBtnTag = 12;
    static constexpr int kExitBtnTag = 13;
    static constexpr int kFirstHallTag = 100;
    static constexpr int kHallCount = 5;
    static constexpr int kRoomBtnTag = 200; // room button k has tag 200 + k
    static constexpr int kBackBtnTag = 321;
    static constexpr int kWaitLayerTag = 3004;
    static constexpr int kSettingsTag = 15;
    static constexpr int kRankingTag = 11;
    static constexpr int kCentreZOrder = 10;
    static constexpr int kButtonZOrder = 2;
    static constexpr int kButtonPriority = -10000;
    static constexpr int kMiddleHallPriority = -9999;
    static constexpr int kShopTag = 1002;
    static constexpr int kShopCurrencyPage = 2;
    static constexpr float kSlideSeconds = 0.29f;
    static constexpr float kBackpackDelay = 0.2f;
    static constexpr const char* kBackPicture = "Image/PvpLayer/back.png";
    static constexpr const char* kMatchSound = "Sound/Sl_MatchSuccess.wav";
    static constexpr const char* kTeamBattleTip = "团战暂未开放，敬请期待！";
    static constexpr const char* kGoodsGoneTip = "今天的货没了哦,再等下次吧~~";

    // A hall button: its place (percent of the screen), tag, z order, and the hall number it asks for.
    struct HallButton {
        float x;
        float y;
        int tag;
        int z;
        int hallNo;
    };
    static const std::array<HallButton, kHallCount>& HallButtons();
    // A function button: tag, picture and place (percent of the screen).
    struct FunctionButton {
        int tag;
        const char* picture;
        float x;
        float y;
    };
    static const std::array<FunctionButton, 4>& FunctionButtons();
    // The picture prefix of a hall's rooms ("rc", "sm", "sh", "qd", "vip"); empty for another number.
    static std::string RoomPicturePrefix(int hallNo);
    // The tint of a closed hall's picture.
    static engine::Color3B ClosedHallColour() { return engine::Color3B(100, 100, 100); }

    static CLPvpReady* create();
    bool init() override;
    void doBaseUI();
    // 0.2 s after the lobby was built: the player's item lists (request 101).
    void addBaseUI(float dt);

    // The hall list (reply 302): builds the hall buttons, or renews their open state when they are there.
    void SetRoom(const Json::Value& reply);
    // true: a hall's rooms (reply 32) slide in; false: back to the hall list.
    void MainMenuSwitch(bool toRooms, const Json::Value& reply);
    void menuCallBackButton(engine::Node* node);
    void onAddMenuPress(engine::Node* node);

    void ShowWaitRivalLayer(bool show);
    void WaitRivalSuccess(const Json::Value& reply);
    void WaitRivalFail(int code);
    // The cancel's answer (45): the waiting layer's continue button shows, the wait ends without a
    // text, and at novice step 3 the hand points at the back button.
    void CancelWaitRival();
    // The pair push (46): the waiting layer's two buttons go, then the rival is shown.
    void PairWithRival(const Json::Value& pair);
    // The ranking list (reply 51) in place of the centre panel.
    void ShowRankingList(const Json::Value& reply);
    // The balances again, from the profile (push 119).
    void ShowWealth();
    // Closes the centre panel (battle settings or ranking list) and the marker node.
    void ReturnRoomSelLayer();
    // The city's pictures are loaded: back to the city.
    void AdvImageLoadEnd();
    // A room button has slid out: it goes.
    void animaFinish2(engine::Node* node);
    void setIndexPosition(int /*index*/) {}

    Button* getHallButton(int i) const { return i >= 0 && i < kHallCount ? pHallBtn[i] : nullptr; }
    Button* getFunctionButton(int tag) const;
    Button* getRoomButton(int k) const { return k == 0 || k == 1 ? pRoomBtn[k] : nullptr; }
    Button* getBackButton() const { return pBackBtn; }
    int getRoomNo(int k) const { return k == 0 || k == 1 ? nRoomNo[k] : 0; }
    int getnRoomIndex() const { return nRoomIndex; }
    bool hasRoomButtons() const { return pRoomBtn[0] || pRoomBtn[1]; }
    // Whether hall button i is closed today (grey and silent).
    bool isHallClosed(int i) const;

    engine::LabelBMFont* getpMoneyFont() const { return pMoneyFont; }
    engine::LabelBMFont* getpCardFont() const { return pCardFont; }
    engine::Node* getpCenterNode() const { return pCenterNode; }
    CLPvpWaitRivalLayer* getpWaitingLayer() const { return pWaitingLayer; }
    engine::Node* getpGreenPitchNode() const { return pGreenPitchNode; }
    void setpGreenPitchNode(engine::Node* node) { pGreenPitchNode = node; }
    bool getbIsOpenPvpSetting() const { return bIsOpenPvpSetting; }
    int getntag() const { return ntag; }
    void setntag(int value) { ntag = value; }

protected:
    CLPvpReady() = default;

private:
    engine::Size screen() const;
    void addInfoAndBalances(engine::Node* holder);
    void addFunctionButtons();
    void addHallButtons();
    void applyHallStates(const Json::Value& halls);
    void pointNoviceAtHalls();
    Button* addButton(const std::string& picture, const engine::Vec2& at, int z, int tag, int priority);
    void slideHallsAndFunctions(bool out);
    void openHall(const Json::Value& reply);
    void closeHall();
    void pressHall(int i);
    void pressRoom(int k);
    void pressFunction(int tag);
    void openBattleSettings();
    void exitToCity();
    void removeCentreNode();
    void pointAtExit();

    std::array<Button*, kHallCount> pHallBtn{};    // not owned: children
    std::array<Button*, 4> pFunBtn{};              // not owned: children, tags 10 to 13
    std::array<Button*, 2> pRoomBtn{};             // not owned: children while a hall is open
    std::array<int, 2> nRoomNo{};
    Button* pBackBtn = nullptr;                    // not owned: a child while a hall is open
    int nRoomIndex = 0;
    bool bRoomsLeaving = false;
    bool bExiting = false;

    engine::LabelBMFont* pMoneyFont = nullptr;     // not owned: on the holder layer's bars
    engine::LabelBMFont* pCardFont = nullptr;      // not owned: on the holder layer's bars
    engine::Node* pCenterNode = nullptr;           // not owned: the settings panel or ranking list
    CLPvpWaitRivalLayer* pWaitingLayer = nullptr;  // not owned: a child while it exists
    engine::Node* pGreenPitchNode = nullptr;       // not owned: an optional marker node
    bool bIsOpenPvpSetting = false;
    int ntag = 0;
};
