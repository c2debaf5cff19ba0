// CLSceneManager: the game's one global object (sharedSceneManager, created on first use, never
// destroyed). It switches the full-screen scene layers inside the persistent game layer, runs the
// black fade that covers the running scene while a temporary full-screen node is shown, toggles the
// loading, wait and error overlays, holds the callback that builds the next scene once its pictures
// are loaded, keeps the store of server replies waiting for their screen, carries the global game
// state, and offers the layout and building helpers every screen uses. The player's lists live in
// the CLSceneManagerData base, so the data layer reaches them without knowing the app shell.
//
// Ownership: the scene layers, overlays and fade layers are children of the parent node (the
// persistent game layer) and live by the engine's reference counts. `pReplaceNode`, `pReCoverNode`
// and the scene-change target are retained here while they are pending, so a layer that leaves the
// tree before its turn never dangles. The reply store owns its JSON values. Every other `p` member
// points at a node owned by the tree; the screen that registered it clears it when it closes.
//
// Random numbers come from the 48-bit generator seeded at launch (srand48).
//
// Frame-loop only; the reply store is filled by the dispatcher on the frame loop, never by the
// network threads.
#pragma once

#include "app/CLSceneLayer.h"
#include "data/CLSceneManagerData.h"

#include "engine/MenuItemSprite.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/Types.h"

#include <json/value.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CLLoadingLayer;
class CLWaitNetLayer;
class CLFadeColorLayer;
class CLNetErrorLayer;

namespace engine {
class LabelTTF;
}

class CLSceneManager : public CLSceneManagerData {
public:
    static constexpr int kGoodsListSize = 60;
    static constexpr int kSceneZOrder = 1;
    static constexpr int kOverlayZOrder = 10;
    static constexpr float kCoverFadeSeconds = 0.3f;
    static constexpr int kMysortMissLimit = 1000;
    static constexpr int kL4MaxFrames = 200;
    static constexpr const char* kGameFontName = "迷你简卡通";

    static CLSceneManager* sharedSceneManager();

    // ---- scene switching ----
    // The first layer simply becomes the running scene; later ones replace it at once.
    void ChangeScene(CLSceneLayer* layer);
    void ChangeSceneCall();
    // A new scene of that kind from the screen registry, anchored and placed at (0, 0), replaces the
    // running one. False when none could be made (logged by the registry).
    bool ChangeToNewScene(int kind, int variant = 0);
    // Remembers what to call once the next scene's pictures are loaded and shows the loading overlay.
    template <typename T>
    void BeginNetToChangeScene(T* target, void (T::*function)())
    {
        setSceneChangeCallback(target, target && function ? std::function<void()>([target, function]() {
            (target->*function)();
        })
                                                          : std::function<void()>());
    }
    void BeginNetToChangeScene(engine::Ref* target, std::function<void()> function)
    {
        setSceneChangeCallback(target, std::move(function));
    }
    // The reply for the next scene has arrived: preload its pictures, then run the callback.
    void BeginLoadAdvImages(int kind, int sub);
    // Runs the scene-change callback, if one is set (the picture loader calls this when it is done).
    void CallSceneChangeFun();
    // The request that was to open the next scene was refused or lost: the callback is dropped and
    // the loading overlay (the doors) opens, so no overlay outlives the request it waited for.
    void CancelSceneChange();
    engine::Ref* getpCallTarget() const { return pCallTarget.get(); }
    bool hasSceneChangeFun() const { return static_cast<bool>(pCallFun); }

    // ---- temporary cover ----
    void AddTempCoverScene(engine::Node* node);
    void ReCoverSceneCall();
    void RemoveTempCoverScene(engine::Node* node);
    void ReCoverSceneCallEnd();
    void ChangeSceneCallEnd();

    // ---- overlays ----
    void SetWaitNetLayer(bool show);
    void SetNetErrorLayer(bool show, const std::string& textKey = std::string());

    // ---- reply store ----
    // Takes ownership; files the value under its "msgid" (read leniently). A later value under the
    // same number replaces (and frees) the earlier one. Null is ignored.
    void AddJsonDataToList(Json::Value* value);
    void AddJsonDataToList(const Json::Value& value) { AddJsonDataToList(new Json::Value(value)); }
    // The stored value, or null. It stays in the store.
    Json::Value* GetJsonDataFromMsgID(int msgid) const;
    void RemoveJsonDataFromMsgID(int msgid);
    size_t GetJsonDataCount() const { return mJsonDataList.size(); }

    // ---- layout helpers ----
    // (trunc(width) / 100 * x, trunc(height) / 100 * y), computed in double precision.
    static engine::Vec2 GetProportionPon2(const engine::Size& size, float x, float y);
    // The inverse: a point as percentages of the size (0 along an axis of zero length).
    static engine::Vec2 GetProportionPon3(const engine::Size& size, const engine::Vec2& point);
    // The top-left and bottom-right corners of a centred sprite's texture rectangle around its position.
    static void GetSprTwoPoint(const engine::Sprite* sprite, engine::Vec2 corners[2]);
    // Within those corners, borders included.
    static bool IsSprInside(const engine::Sprite* sprite, const engine::Vec2& point);
    static bool IsChildByParent(const engine::Node* node, const engine::Node* child);
    static void throwdaylight(engine::Node* sprite);

    // ---- building helpers ----
    // The first of the picture folders holding `name`; null (nothing added) when none does. A null
    // parent shows the engine's message box and returns null.
    engine::Sprite* AddSprite(const std::string& name, engine::Node* parent, const engine::Vec2& percentPoint,
                              int tag);
    static const std::vector<std::string>& GetSpriteFolders();
    // A one-item menu (at (0, 0), z 1 of the parent, with `tag`) whose item shows `normal`, `selected`
    // and `normal` again as disabled. Null when a picture is missing or there is no parent.
    engine::MenuItemSprite* AddMenuButton(const std::string& normal, const std::string& selected,
                                          const engine::Vec2& position, engine::Node* parent,
                                          engine::MenuItem::Callback callback, int tag);
    template <typename T>
    engine::MenuItemSprite* AddMenuButton(const std::string& normal, const std::string& selected,
                                          const engine::Vec2& position, engine::Node* parent, T* target,
                                          void (T::*selector)(engine::Ref*), int tag)
    {
        engine::MenuItem::Callback callback;
        if (target && selector)
            callback = [target, selector](engine::Ref* sender) { (target->*selector)(sender); };
        return AddMenuButton(normal, selected, position, parent, std::move(callback), tag);
    }
    // Outlined text: two brown copies offset by (2, -2) and (-2, 2) under the white main label, all at
    // z 10 of the parent. Returns the main label. `onWidget` asks for widget-tree labels; the engine's
    // labels serve widget trees as well, so both build the same nodes.
    engine::LabelTTF* SetGameFont(const std::string& text, float size, engine::Node* parent,
                                  const engine::Vec2& position, bool onWidget = false);
    // A looping animation of numbered pictures: the pattern with its .png ending replaced by n.png for n = 0, 1, ...
    // while the file exists (at most 200), `delay` seconds each. The sprite of frame 0 is added to
    // the parent at z 0 and `position`. Null when frame 0 is missing.
    engine::Sprite* l4(const std::string& pattern, float delay, engine::Node* parent, const engine::Vec2& position);
    // A sprite of a base64-encoded picture (format detected from the bytes); null when it does not decode.
    engine::Sprite* Showbase64Image(const std::string& text);

    // The hand on `target` (with the hostess and the key's text when a key is given); a hand scale of
    // 100 points at the remembered UI widget. Returns the guidance layer, or null.
    engine::Node* SetNoviceGuidelines(engine::Node* target, float handScale, const std::string& key,
                                      bool onWidget = false);
    // The hostess with the key's text alone, dismissed by any tap. Returns her layer, or null.
    engine::Node* SetJustGuideGirl(const std::string& key);
    // The UI widget a hand scale of 100 points at (the pass screen's "return" button); not owned,
    // cleared by the screen that set it when it closes.
    engine::Node* getpGuideWidget() const { return pGuideWidget; }
    void setpGuideWidget(engine::Node* widget) { pGuideWidget = widget; }

    // ---- random numbers ----
    // a ... b inclusive; a when b < a.
    static int rand_C(int a, int b);
    // a ... b in steps of 0.1; a when b < a.
    static float rand_D(float a, float b);
    // A random order of the non-negative values of the list; the list is replaced by it and it is
    // returned. Negative values are dropped.
    static std::vector<int>& Mysort(std::vector<int>& list);

    // ---- scene-switch members ----
    engine::Node* getpParentNode() const { return pParentNode; }
    void setpParentNode(engine::Node* node) { pParentNode = node; }
    CLSceneLayer* getpRunningScene() const { return pRunningScene; }
    CLSceneLayer* getpReplaceNode() const { return pReplaceNode.get(); }
    void setpReplaceNode(CLSceneLayer* layer) { pReplaceNode = layer; }
    engine::Node* getpTempCoverNode() const { return pTempCoverNode; }
    engine::Node* getpReCoverNode() const { return pReCoverNode.get(); }
    void setpReCoverNode(engine::Node* node) { pReCoverNode = node; }
    CLFadeColorLayer* getpFadeLayer() const { return pFadeLayer; }
    CLLoadingLayer* getpLoadingLayer() const { return pLoadingLayer; }
    void setpLoadingLayer(CLLoadingLayer* layer) { pLoadingLayer = layer; }
    CLWaitNetLayer* getpWaitNetLayer() const { return pWaitNetLayer; }
    CLNetErrorLayer* getpNetErrorLayer() const { return pNetErrorLayer; }
    // The running scene layer's kind, 0 without one.
    int GetRunningSceneKind() const { return pRunningScene ? pRunningScene->getnCTIndex() : 0; }

    // ---- start-up state ----
    double getdAspectRatio() const { return dAspectRatio; }
    void setdAspectRatio(double ratio) { dAspectRatio = ratio; }
    int getnWorldPage() const { return nWorldPage; }
    void setnWorldPage(int page) { nWorldPage = page; }

    // ---- global game state ----
    int getnewbie() const { return newbie; }
    void setnewbie(int value) { newbie = value; }
    int getnNum() const { return nNum; }
    void setnNum(int value) { nNum = value; }
    int getiBuyMoneyCardNo() const { return iBuyMoneyCardNo; }
    void setiBuyMoneyCardNo(int value) { iBuyMoneyCardNo = value; }
    int getiShopManNo() const { return iShopManNo; }
    void setiShopManNo(int value) { iShopManNo = value; }
    int getiCleanNeedNum() const { return iCleanNeedNum; }
    void setiCleanNeedNum(int value) { iCleanNeedNum = value; }
    int getnPair() const { return nPair; }
    void setnPair(int value) { nPair = value; }
    int getnNolock() const { return nNolock; }
    void setnNolock(int value) { nNolock = value; }
    int getnValuetime() const { return nValuetime; }
    void setnValuetime(int value) { nValuetime = value; }
    int getnOpenflg() const { return nOpenflg; }
    void setnOpenflg(int value) { nOpenflg = value; }
    int getnGgaoFlg() const { return nGgaoFlg; }
    void setnGgaoFlg(int value) { nGgaoFlg = value; }
    int getnCheckShopNo() const { return nCheckShopNo; }
    void setnCheckShopNo(int value) { nCheckShopNo = value; }
    int getnCheckShelf() const { return nCheckShelf; }
    void setnCheckShelf(int value) { nCheckShelf = value; }
    int getnSelectShop() const { return nSelectShop; }
    void setnSelectShop(int value) { nSelectShop = value; }
    int getnShopLock() const { return nShopLock; }
    void setnShopLock(int value) { nShopLock = value; }
    int getnDirect() const { return nDirect; }
    void setnDirect(int value) { nDirect = value; }
    int getnPvpRoleIndex() const { return nPvpRoleIndex; }
    void setnPvpRoleIndex(int value) { nPvpRoleIndex = value; }
    int getnPvpRoleId() const { return nPvpRoleId; }
    void setnPvpRoleId(int value) { nPvpRoleId = value; }
    int getnPvpRoleMe() const { return nPvpRoleMe; }
    void setnPvpRoleMe(int value) { nPvpRoleMe = value; }
    int getnSuccCardNo() const { return nSuccCardNo; }
    void setnSuccCardNo(int value) { nSuccCardNo = value; }
    bool getbOPenBack() const { return bOPenBack; }
    void setbOPenBack(bool value) { bOPenBack = value; }
    int getnSignBcak() const { return nSignBcak; }
    void setnSignBcak(int value) { nSignBcak = value; }
    int getnExcnum() const { return nExcnum; }
    void setnExcnum(int value) { nExcnum = value; }
    int getnExcflg() const { return nExcflg; }
    void setnExcflg(int value) { nExcflg = value; }
    const std::string& getsNormalNews() const { return sNormalNews; }
    void setsNormalNews(const std::string& value) { sNormalNews = value; }
    const Json::Value& getvNetData() const { return vNetData; }
    void setvNetData(const Json::Value& value) { vNetData = value; }

    // Live prize screens (not owned; each screen registers itself and clears its entry when it goes).
    engine::Node* getpPrizeTabview() const { return pPrizeTabview; }
    void setpPrizeTabview(engine::Node* node) { pPrizeTabview = node; }
    engine::Node* getpPrizeShow() const { return pPrizeShow; }
    void setpPrizeShow(engine::Node* node) { pPrizeShow = node; }
    engine::Node* getpPrizeMessage() const { return pPrizeMessage; }
    void setpPrizeMessage(engine::Node* node) { pPrizeMessage = node; }
    std::vector<std::string>& getpmagess() { return pmagess; }
    void setpmagess(const std::vector<std::string>& texts) { pmagess = texts; }
    engine::Node* getpPrizeExchangeLayer() const { return pPrizeExchangeLayer; }
    void setpPrizeExchangeLayer(engine::Node* node) { pPrizeExchangeLayer = node; }
    engine::Node* getpPrizePageHolder() const { return pPrizePageHolder; }
    void setpPrizePageHolder(engine::Node* node) { pPrizePageHolder = node; }

    // PvP room and its goods list (zero-terminated, at most 60 numbers).
    int getnChooseRoomNo() const { return nChooseRoomNo; }
    void setnChooseRoomNo(int value) { nChooseRoomNo = value; }
    const std::array<int, kGoodsListSize>& getnGoodsList() const { return nGoodsList; }
    void ClearGoodsList() { nGoodsList.fill(0); }
    // Zeroes the list, then copies the values in order; values beyond the 60th are not kept.
    void SetGoodsList(const std::vector<int>& goods);

    // The last join reply (reply 10) and the repeat flag that makes it build the stage at once.
    const Json::Value& getvLastJoinData() const { return vLastJoinData; }
    void setvLastJoinData(const Json::Value& value) { vLastJoinData = value; }
    int getnBuildPveAtOnce() const { return nBuildPveAtOnce; }
    void setnBuildPveAtOnce(int value) { nBuildPveAtOnce = value; }
    bool getbNewMessage() const { return bNewMessage; }
    void setbNewMessage(bool value) { bNewMessage = value; }

    // The buy layers' parent (not owned) and the items bought during this shop visit.
    engine::Node* getpBuyLayerParent() const { return pBuyLayerParent; }
    void setpBuyLayerParent(engine::Node* node) { pBuyLayerParent = node; }
    std::map<int, int>& getmBuyGoodsMap() { return mBuyGoodsMap; }
    void AddBuyGoods(int itemNo) { mBuyGoodsMap[itemNo] = itemNo; }
    void ClearBuyGoods() { mBuyGoodsMap.clear(); }

    // ---- the PvP loadout (CLSceneManagerLoadout.cpp) ----
    // Request 39 as the three status maps give it (only non-zero values count as equipped):
    // - the equipped cards in increasing item number as "card1" to "card3"; once one is written the
    //   keys up to "card3" are there, 0 where no card is left; no card key without an equipped card;
    // - the equipped props alike as "prop1" and "prop2";
    // - "role": the equipped role (the lowest number when several are), 0 when the role map has
    //   entries but none is equipped, no key when the role map is empty.
    // Equipped entries beyond a kind's keys are not sent.
    Json::Value BuildStatusMessage() const;
    // Sends the loadout (request 39) and shows the wait overlay, which reply 40 hides. Called when
    // the battle-settings panel or the ranking list leaves the stage; a request that cannot go is
    // logged and no overlay is shown (the keep-alive notices a lost connection).
    void getStatusMessage();

    // Back to the start state: no scenes, overlays or pending work, the store empty, the game state
    // at its defaults. Only tests call this.
    void resetForTests();

private:
    CLSceneManager();

    void setSceneChangeCallback(engine::Ref* target, std::function<void()> function);
    // Hands one reference to the autorelease pool, so the node outlives the current callback.
    static void keepForThisFrame(engine::Node* node);
    void showLoadingLayer();
    void hideLoadingLayer();
    // A black fade layer over the whole window, added at z 10 and faded in; `then` runs at the end.
    CLFadeColorLayer* startCoverFade(void (CLSceneManager::*then)(engine::Node* fadeLayer));
    // The steps after a fade-in, for the fade layer that ran it.
    void coverShown(engine::Node* fadeLayer);
    void coverRemoved(engine::Node* fadeLayer);
    void finishCoverFade(engine::Node* fadeLayer);

    // Scene switching.
    engine::Node* pParentNode = nullptr;      // the persistent game layer; owned by the boot layer
    CLSceneLayer* pRunningScene = nullptr;    // child of pParentNode
    engine::RefPtr<CLSceneLayer> pReplaceNode;
    engine::Node* pTempCoverNode = nullptr;   // child of pParentNode
    engine::RefPtr<engine::Node> pReCoverNode;
    CLFadeColorLayer* pFadeLayer = nullptr;   // child of pParentNode
    CLLoadingLayer* pLoadingLayer = nullptr;  // child of the boot layer
    CLWaitNetLayer* pWaitNetLayer = nullptr;  // child of pParentNode
    CLNetErrorLayer* pNetErrorLayer = nullptr; // child of pParentNode
    engine::RefPtr<engine::Ref> pCallTarget;
    std::function<void()> pCallFun;

    engine::Node* pGuideWidget = nullptr; // not owned: see getpGuideWidget

    std::map<int, std::unique_ptr<Json::Value>> mJsonDataList;

    double dAspectRatio = 1.5;
    int nWorldPage = -1;

    int newbie = 0;
    int nNum = 0;
    int iBuyMoneyCardNo = 0;
    int iShopManNo = 0;
    int iCleanNeedNum = 0;
    int nPair = 0;
    int nNolock = -1;
    int nValuetime = 0;
    int nOpenflg = 1;
    int nGgaoFlg = 0;
    int nCheckShopNo = 0;
    int nCheckShelf = 0;
    int nSelectShop = 0;
    int nShopLock = 1;
    int nDirect = 0;
    int nPvpRoleIndex = 0;
    int nPvpRoleId = 0;
    int nPvpRoleMe = 0;
    int nSuccCardNo = 0;
    bool bOPenBack = false;
    int nSignBcak = 0;
    int nExcnum = 0;
    int nExcflg = 0;
    std::string sNormalNews;
    Json::Value vNetData;

    engine::Node* pPrizeTabview = nullptr;       // not owned
    engine::Node* pPrizeShow = nullptr;          // not owned
    engine::Node* pPrizeMessage = nullptr;       // not owned
    std::vector<std::string> pmagess;
    engine::Node* pPrizeExchangeLayer = nullptr; // not owned
    engine::Node* pPrizePageHolder = nullptr;    // not owned

    int nChooseRoomNo = 0;
    std::array<int, kGoodsListSize> nGoodsList{};
    Json::Value vLastJoinData;
    int nBuildPveAtOnce = 0;
    bool bNewMessage = false;
    engine::Node* pBuyLayerParent = nullptr; // not owned
    std::map<int, int> mBuyGoodsMap;
};
