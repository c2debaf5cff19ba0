// CLShelfsSceneLayer: the inside of one store (scene kind 4). Six shelves, each a quiz stage with up
// to three stars, and the store's shop manager, whose stage opens once the store's shelves hold
// `startnum` stars and then rests for a cool-down after each fight. A tap on a shelf or on an
// available shop manager sends the join request (9) and, when the join reply's pictures are
// loaded, opens the stage; the exit returns to the city.
//
// It is built from the stored shelves reply (8), which it reads once and removes. The star total
// each store had on the previous visit is kept in the scene manager (recordShelfStar / getShelfStar,
// in memory, keyed by the shop manager's shelf number), so reaching the threshold plays the opening
// once.
//
// Ownership: every `p` member is a child (or deeper descendant) of this layer. The city and the
// stage it opens come from the screen registry. Frame-loop only.
#pragma once

#include "app/CLSceneLayer.h"
#include "app/WealthBar.h"

#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

class CLShelfPanel;

class CLShelfsSceneLayer : public CLSceneLayer {
public:
    static constexpr int kBackgroundTag = 10086;
    static constexpr int kStatusIconTag = 10010;
    static constexpr int kTopZOrder = 1000;
    static constexpr int kCoolLabelZOrder = 30;
    static constexpr int kBubbleZOrder = 31;
    static constexpr int kBubbleTag = 10020;
    static constexpr int kOpeningLockTag = 10011;
    static constexpr int kShelfCount = 6;
    static constexpr int kSceneStay = 4;
    static constexpr int kSceneCity = 3;
    static constexpr int kScenePve = 5;
    static constexpr const char* kShowSound = "Sound/Sl_ShelfShow.wav";
    static constexpr const char* kComeFightSound = "Sound/SI_ComeFightMe.wav";
    static constexpr const char* kExitNormal = "Image/ShelfLayer/SL_ExitIcon_N.png";
    static constexpr const char* kExitSelected = "Image/ShelfLayer/SL_ExitIcon_S.png";
    static constexpr const char* kShopManPicture = "Image/ShelfLayer/SL_SMIcon_N.png";
    static constexpr const char* kLockIcon = "Image/ShelfLayer/SL_SmLockIcon.png";
    static constexpr const char* kOpenIcon = "Image/ShelfLayer/SL_SmYihuoIcon.png";
    static constexpr const char* kRestIcon = "Image/ShelfLayer/SL_SmUnlockIcon.png";
    static constexpr const char* kBubblePicture = "Image/ShelfLayer/ShopManDialogBox_BG.png";

    // Null when the stored shelves reply is missing or not usable (logged).
    static CLShelfsSceneLayer* create();
    bool init() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // The balances (push 119) and the cleared cool-down (reply 22, which opens the shop manager's stage).
    void OnNetMessage(int msgid, const Json::Value& body) override;

    // The picture-loading callback: the city with nGSceneIndex 3, the stage with 5.
    void AdvImageLoadEnd();

    // The cool-down countdown.
    void StartSchTime(int seconds);
    void CoolTimeSch(float dt);
    void EndSchTime();
    // Reply 22: the cool-down was cleared, the shop manager's stage opens at once.
    void _CanceSmCool();

    // The balances (rewritten on the wealth push).
    engine::LabelBMFont* getpMoneyFont() const { return pMoneyFont; }
    engine::LabelBMFont* getpCardFont() const { return pCardFont; }
    void showWealth(int moneys, int jetton);

    // The star total recorded for a shop manager's shelf number (0 when none was).
    static void recordShelfStar(int smNo, int stars);
    static int getShelfStar(int smNo);
    static void clearShelfStarsForTests();

    static std::string formatCoolTime(int seconds);

    // Handlers (public so tests and scripts can reach them like taps do).
    void onShelfMenuPress(engine::Ref* sender);
    void onShopManagerPress(engine::Ref* sender);
    void onExitPress(engine::Ref* sender);

    // ---- state ----
    int getnAllStars() const { return nAllStars; }
    bool getbJihuo() const { return bJihuo; }
    bool getbClickSM() const { return bClickSM; }
    int getnGSceneIndex() const { return nGSceneIndex; }
    int getnCoolTime() const { return nCoolTime; }
    int getiSmNo() const { return iSmNo; }
    int getnStoreNo() const { return nStoreNo; }
    int getnStartNum() const { return nStartNum; }
    bool getbOpeningPlayed() const { return bOpeningPlayed; }
    engine::LabelTTF* getpShopManSchTTF() const { return pShopManSchTTF; }
    engine::LabelTTF* getpShopManStrTTF() const { return pShopManStrTTF; }
    CLShelfPanel* getShopManPanel() const { return pShopManPanel; }
    const std::vector<CLShelfPanel*>& getShelfPanels() const { return vShelfPanels; }
    engine::Menu* getpShelfsMenu() const { return pShelfsMenu; }
    engine::Node* getpExitItem() const { return pExitItem; }

private:
    CLShelfsSceneLayer() = default;

    bool readReply(Json::Value& reply);
    void addBackground();
    void addTopBar();
    void addWealthBar(float yPercent, WealthBar::Kind kind, int value, engine::LabelBMFont*& font);
    void addExit();
    void addShelves(const Json::Value& shelfs);
    void addShopManager(const Json::Value& element);
    void addStatusIcon();
    void playOpening();
    void onWealthAddPress(engine::Node* sender);
    void sendJoin(int storeNo, int shelfNo, bool shopManager);
    void AddShopManStr();
    void RemoveShopManStr(float dt);
    void startShelfJumps(float dt);
    void jumpNextShelf(float dt);

    engine::LabelBMFont* pMoneyFont = nullptr;
    engine::LabelBMFont* pCardFont = nullptr;
    engine::Menu* pSMMenu = nullptr;
    engine::Menu* pShelfsMenu = nullptr; // the scene's own menu, holding the exit button
    engine::Node* pExitItem = nullptr;
    engine::LabelTTF* pShopManSchTTF = nullptr;
    engine::LabelTTF* pShopManStrTTF = nullptr;
    engine::Scale9Sprite* pShopManBubble = nullptr;
    CLShelfPanel* pShopManPanel = nullptr;
    std::vector<CLShelfPanel*> vShelfPanels; // children, in creation order
    size_t nNextJump = 0;
    int nAllStars = 0;
    bool bJihuo = true;
    int nStoreNo = 0;
    bool bClickSM = false;
    int nGSceneIndex = kSceneStay;
    int nCoolTime = 0;
    int iSmNo = 0;
    int nStartNum = 0;
    bool bOpeningPlayed = false;
};
