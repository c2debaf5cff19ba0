// ShopLayer: the item shop, a panel that slides up over the running scene (tag 1002) with four tabs
// (question cards, currency items, roles, props), a close button and the page of the chosen tab.
// It keeps its own copy of the catalogue (reply 106); the pages read it from here. The page first
// shown is the scene manager's nSelectShop, 0.2 s after the frame is built.
//
// It takes the replies that concern an open shop (CLNetMessageTarget): the purchase reply 108
// (after the session has updated the balances and the holding) shows the bought goods and rebuilds
// the role page; the payment order 122 and its confirmation 124 go to the real-money buy layer.
//
// Leaving the stage clears the scene manager's buy-layer parent and its bought-this-visit map, so a
// payment callback that comes after the shop closed finds nothing to confirm. Owns its child nodes
// only. Claims every touch at priority -10000 while visible. Frame-loop only.
#pragma once

#include "app/CLNetMessageTarget.h"

#include "engine/Layer.h"

#include <json/value.h>

#include <map>

class Button;
class ShopPage;

namespace engine {
class Sprite;
}

class ShopLayer : public engine::Layer, public CLNetMessageTarget {
public:
    static constexpr int kPanelTag = 1002;
    static constexpr int kPanelZOrder = 10;
    static constexpr int kTouchPriority = -10000;
    static constexpr int kPageTag = 15;
    static constexpr int kPageZOrder = 10;
    static constexpr int kCloseTag = 14;
    static constexpr int kFirstTabTag = 10;     // 10 question cards ... 13 props
    static constexpr int kSelectedTagOffset = 6; // the selected-tab button over tab t is t + 6
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kPageDelaySeconds = 0.2f;
    static constexpr int kShowGoodsZOrder = 50;
    static constexpr const char* kSlideSound = "Sound/Sl_WInClose.wav";

    static ShopLayer* create(int page, const Json::Value& catalogue);
    bool init(int page, const Json::Value& catalogue);

    // The shop panel under the running scene, or null.
    static ShopLayer* current();

    // The frame: background, close button, title and the four tabs.
    void doBaseUI();
    // The page of nSelectShop, the selected tab over its tab, then the slide in.
    void addBaseUI(float dt = 0);
    void menuCallBackButton(engine::Node* node);
    // After a purchase (reply 108).
    void _netCallBack();
    // Slides the panel in (to (0, 0)) or out (below the window, then removes it).
    void doAction(engine::Node* node, bool in);

    void OnNetMessage(int msgid, const Json::Value& body) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onExit() override;

    const Json::Value& getvCatalogue() const { return vCatalogue; }
    int getnCurPage() const { return nCurPage; }
    ShopPage* getpCurPage() const;
    int getnRoleNo() const { return nRoleNo; }
    void setnRoleNo(int value) { nRoleNo = value; }
    int getntag() const { return ntag; }
    void setntag(int value) { ntag = value; }
    bool isRoleBought(int roleNo) const;
    engine::Sprite* getpBackground() const { return pBackground; }
    // The tab button of a page (1 to 4), or null.
    Button* tabButton(int page) const;
    Button* getpCloseBtn() const { return pCloseBtn; }

protected:
    ShopLayer() = default;

private:
    // Puts the page of that number on the background (removing the one shown) and makes it current.
    void showPage(int page);
    // Lays the selected-tab button over the tab of that page, `drop` units lower.
    void markTab(int page, float drop);
    void removePanel();
    void showBoughtGoods(const Json::Value& body);

    Json::Value vCatalogue;
    int nCurPage = 0;
    int nRoleNo = 0;
    int ntag = 0;
    std::map<int, int> mBoughtRoles; // role number -> 1 for roles bought while the panel is open
    engine::Sprite* pBackground = nullptr; // not owned: a child
    Button* pCloseBtn = nullptr;           // not owned: a child of the background
    Button* pTabs[4] = {};                 // not owned: children of the background
    bool bClosing = false;
};
