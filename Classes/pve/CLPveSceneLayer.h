// CLPveSceneLayer: one quiz stage (scene kind 5), opened from a shelf or from the shop manager. A
// normal stage shows the shelf with its goods, counts down 3-2-1 and then asks the server's
// questions one at a time on its question board, with a timer per question, a life bar, up to two
// props and now and then a falling stamp to catch. A shop-manager stage first offers to fight, to
// give a gift or to leave. The stage ends with the server's stage end (the pass, fail or
// shop-manager screens) or when the player gives up.
//
// Owns its child nodes. The question board, the prop items and the result screens are children;
// the `p` members point at them and are cleared when they go. Frame-loop only.
//
// Requests leave through the session. Leaving builds a new shelves scene and the shop manager's
// result leads to the city, both from the screen registry.
//
// Contracts worth knowing:
// - The pass screen is the engine's UI layer holding the widget tree read from the layout file;
//   its buttons are found by their widget names and answer on the touch's end.
// - Once the stage has ended, or the player has chosen to leave, the clock stays stopped and
//   further questions are ignored until "reset" plays the shelf again.
// - One answer per question: an answer tapped while the clock blasts is the only one sent.
#pragma once

#include "pve/CLPveTopicLayer.h"

#include "app/CLSceneLayer.h"

#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"

#include <json/value.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CLFightPropItem;

class CLPveSceneLayer : public CLSceneLayer, public CLPveTopicOwner {
public:
    static constexpr int kBackgroundTag = 10086;
    static constexpr int kPlayerPanelTag = 6100;
    static constexpr int kMoneyBarTag = -12;
    static constexpr int kCardBarTag = -13;
    static constexpr int kSecondIconTag = -14;
    static constexpr int kFirstIconTag = -15;
    static constexpr int kResultTag = 131;
    static constexpr int kResultZ = 0;
    static constexpr int kResultTouchPriority = -10001;
    static constexpr int kLostArmatureTag = 5554;
    static constexpr int kPropAnimationTag = 11111;
    static constexpr int kOfferTag = 100;
    static constexpr int kShopManagerClass = 13;
    static constexpr int kPassRights = 5; // more than this passes
    static constexpr const char* kCountDownSound = "Sound/Sl_CountDown.wav";
    static constexpr const char* kWinLayout = "Image/Animation/WIN_LOST_UI_1.ExportJson";
    static constexpr const char* kLostArmatureFile = "Image/Animation/lostAnima.ExportJson";
    static constexpr const char* kLostArmature = "lostAnima";

    // Builds the stage from the stored join reply (reply 10), which it then removes.
    static CLPveSceneLayer* create(bool smStyle);
    bool init(bool smStyle);

    // A new shelves scene (from the screen registry) replaces the running one.
    static void ChangeToShelvesScene();
    // The stage's messages: the answer's reply (12), the round's end (20), a used prop (24), the
    // direct pass (28) and the cleared cool-down of the offer after a lost shop-manager fight (22).
    void OnNetMessage(int msgid, const Json::Value& body) override;

    // ---- tables by shelf class ----
    // The two topic icons of a class (empty names for the shop manager and unknown classes).
    static std::pair<std::string, std::string> TopicIconsForClass(int classNo);
    // Where decoration i sits on the shelf picture, as fractions of its size.
    static engine::Vec2 GoodsPosition(int classNo, int shelfNo, int i);
    // The x positions (percent of the card widget, before the 3-point shift) of a card's stars.
    static std::vector<float> CardStarPercents(int stars);
    // The pass screen's card widgets for a number of distinct cards.
    static std::vector<std::string> CardWidgetNames(int distinct);
    // The pass screen's star widgets for a number of stars.
    static std::vector<std::string> StarWidgetNames(int stars);

    // ---- dispatcher entries ----
    void UpdateTopicLayer(const Json::Value& reply);
    void UsePropSucces(const Json::Value& reply);
    void ShowPveResultLayer(const Json::Value& push);
    void _GiftBossResultLayer(const Json::Value& reply);
    // Reply 22 while a stage runs: the shop manager's cool-down is over, so its stage opens anew
    // (request 9, then a shop-manager stage once the join reply's pictures are loaded).
    void _CanceSmCool();
    void OpenShopManagerStage();

    // ---- question flow ----
    void EndSchTime(int answer) override;
    void CreateyinhuaIcon(int stampNo) override;
    bool getbSMStyle() const override { return bSMStyle; }
    void StartSchTime(int seconds);
    void onTimeFrame(float dt);
    void BeginToPve();
    void FrameTime(float dt);
    void SetPropMenuEnable(bool enable);
    void onPropMenuPress(engine::Ref* item);
    void animationWithPro(int propNo, bool remove, float delay, float life, int repeats);
    void onYinhuaIconPress(engine::Ref* item);
    void onYinhuaDownEnd();
    void onDeleteYinhaIcon();
    void ReturnToShelfsLayer();
    void AdvImageLoadEnd();
    void onGiveupMenuPress(engine::Ref* item);
    void onBossMenuClicked(engine::Ref* item);

    // ---- stage end ----
    void InitWinLayer(const Json::Value& push);
    void InitLostLayer(const Json::Value& push);
    void WinUiCallBack(engine::Node* widget);
    void LostUiCallBack(engine::Node* button);
    void examineStamp(engine::Node* button);
    void ContiueToPve();
    // Counts of the cards a stage end gives, by item number.
    static std::map<int, int> CountCards(const Json::Value& cards);

    // ---- members ----
    CLPveTopicLayer* getpTopicLayer() const { return pTopicLayer; }
    engine::LabelBMFont* getpSchedueTTF() const { return pSchedueTTF; }
    int getnSchTime() const { return nSchTime; }
    int getnEnterTime() const { return nEnterTime; }
    int getnShelfNo() const { return nShelfNo; }
    int getnClassNo() const { return nClassNo; }
    int getnStoreNo() const { return nStoreNo; }
    int getiBossShelfNo() const { return iBossShelfNo; }
    int getnYinhuaNo() const { return nYinhuaNo; }
    int getnWonStamp() const { return nWonStamp; }
    bool getbRoundUseProp() const { return bRoundUseProp; }
    bool isTicking() const { return bTicking; }
    engine::Sprite* getpShowGoodsBG() const { return pShowGoodsBG; }
    engine::Menu* getpPorpMenu() const { return pPorpMenu; }
    engine::Menu* getpGiveUpMenu() const { return pGiveUpMenu; }
    engine::Menu* getpYinhuaMenu() const { return pYinhuaMenu; }
    engine::MenuItemSprite* getpYinhuaIcon() const { return pYinhuaIcon; }
    engine::Menu* getpSMMenu() const { return pSMMenu; }
    engine::Sprite* getpSMForm() const { return pSMForm; }
    engine::Sprite* getpSMNameBG() const { return pSMNameBG; }
    engine::Node* getResultLayer() const { return getChildByTag(kResultTag); }
    // The prop item of a prop number on the bar, or null.
    CLFightPropItem* FindPropItem(int propNo) const;
    // Fixes the random source of the falling stamp (tests).
    void setRandomSource(std::function<int()> source) { m_random = std::move(source); }

protected:
    CLPveSceneLayer() = default;

private:
    void buildCommon();
    void buildNormal(const Json::Value& join);
    void buildShopManager();
    void buildPropMenu();
    void buildCountDown();
    void showCountDownStep();
    void createTopicLayer(const Json::Value& reply);
    void setTimerDigits(int seconds);
    void blastEnd();
    void jolt();
    void removeGiveupLayers();
    // The fail screen's armature, once its file has been read in the background.
    static void playLostArmature(engine::Layer* layer);
    void randomAction(engine::MenuItemSprite* icon);
    int nextRandom();
    engine::Size windowSize() const;

    engine::LabelBMFont* pSchedueTTF = nullptr;   // child of the question board
    CLPveTopicLayer* pTopicLayer = nullptr;        // child
    engine::Sprite* pShowGoodsBG = nullptr;        // child of the background
    engine::Sprite* pBackground = nullptr;         // child
    engine::Sprite* pCountDown = nullptr;          // child
    engine::MenuItemSprite* pYinhuaIcon = nullptr; // child of the stamp menu
    engine::Menu* pYinhuaMenu = nullptr;           // child
    engine::Sprite* pSMNameBG = nullptr;           // child
    engine::Sprite* pSMForm = nullptr;             // child
    engine::Menu* pSMMenu = nullptr;               // child
    engine::Menu* pGiveUpMenu = nullptr;           // child
    engine::Menu* pPorpMenu = nullptr;             // child
    int nSchTime = 0;
    int nEnterTime = 3;
    int nShelfNo = 0;
    int nClassNo = 0;
    int nStoreNo = 0;
    int nYinhuaNo = 0;
    int nWonStamp = 0;
    int iBossShelfNo = 0;
    bool bSMStyle = false;
    bool bRoundUseProp = false;
    bool bTicking = false;
    bool bRedClock = false;
    bool bEnded = false;
    std::function<int()> m_random;
};
