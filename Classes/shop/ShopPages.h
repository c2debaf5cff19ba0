// The four pages of the shop: question cards ("shop1"), currency items ("shop2"), roles ("shop3")
// and props ("shop4"). Each is a goods table (ShopGoodsTable) of its page of the open shop's
// catalogue, read from the shop panel under the running scene when the page is built. Touching a
// goods decides by the page (ShopChoice): a buy layer, the real-money buy layer, or a tip. The role
// page marks owned roles ("BuyEnd") and answers them with one tip per 0.5 s.
//
// A page that leaves the stage resets the scene manager's nSelectShop to 0. Owns its child nodes
// only. Frame-loop only.
#pragma once

#include "shop/ShopGoodsTable.h"

class ShopPage : public ShopGoodsTable {
public:
    static constexpr int kRecorderPriority = -10002;
    static constexpr int kTablePriority = -10001;
    static constexpr int kExplainPriority = -10002;
    static constexpr const char* kFramePicture = "Image/BackPack/BKShop1.png";

    // The page of that number (1 to 4), or null for another number or when it cannot be built.
    static ShopPage* createPage(int page);

    virtual int pageNo() const = 0;
    // Reads the page's goods from the open shop and builds the table.
    bool init() override;
    void onExit() override;

protected:
    void chooseGoods(int index) override;
    // Opens the choice's buy layer on the running scene (the buy layers' parent), unless one is open.
    static void openBuyLayer(const struct ShopChoice& choice);
    static void showTip(const std::string& key);
};

class SpQuestionCardUI : public ShopPage {
public:
    static SpQuestionCardUI* create();
    int pageNo() const override { return shopgoods::kQuestionCardPage; }

protected:
    bool buildFace(engine::Node* face, const ShopGoods& goods, int index) override;
};

class SpCurrency : public ShopPage {
public:
    static SpCurrency* create();
    int pageNo() const override { return shopgoods::kCurrencyPage; }

protected:
    bool buildFace(engine::Node* face, const ShopGoods& goods, int index) override;
};

class SpPropsUI : public ShopPage {
public:
    static SpPropsUI* create();
    int pageNo() const override { return shopgoods::kPropPage; }

protected:
    bool buildFace(engine::Node* face, const ShopGoods& goods, int index) override;
};

class SpRoleUI : public ShopPage {
public:
    static constexpr const char* kOwnedMark = "Image/BackPack/BuyEnd.png";
    static constexpr float kTipSeconds = 0.5f;

    static SpRoleUI* create();
    int pageNo() const override { return shopgoods::kRolePage; }
    // After a purchase: the role table is rebuilt so that the bought role shows its mark.
    void _ShopBuyCallBack(bool bought);
    // Re-arms the owned-role tip.
    void removeUI(float dt = 0);
    bool isTipArmed() const { return bTipArmed; }
    // Whether goods `index` shows the owned mark.
    bool isOwned(int index) const;

protected:
    bool buildFace(engine::Node* face, const ShopGoods& goods, int index) override;
    void chooseGoods(int index) override;

private:
    bool bTipArmed = true;
};
