/*
 * Shows the goods of one push as a panel that slides in from below and slides out the same way.
 * init copies the push, builds the panel with its close button, title and table, and then starts
 * the slide; closeBtnCall reverses the slide and leaves the removal to removeLayer at its end. The
 * local table class supplies the face of each goods and the answer to a touch, and no purchase is
 * started from here.
 */
#include "shop/BuyMoneyLayer.h"

#include "shop/ShopGoodsTable.h"

#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "Common/TiShiLayer.h"
#include "data/CardJueseDaoju.h"
#include "data/JsonDataManager.h"

#include "engine/ActionEase.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kBackgroundPicture = "Image/BackPack/BKShop2.png";
constexpr const char* kClosePicture = "Image/PublicUI/Close.png";
constexpr const char* kTitlePlate = "Image/PublicUI/TitleBackground.png";
constexpr const char* kTitle = "Image/BackPack/BuyShopType.png";
constexpr const char* kSlideSound = "Sound/Sl_WInClose.wav";

// The goods of the push, drawn as the currency page draws them; only looked at.
class BuyMoneyTable : public ShopGoodsTable {
public:
    static BuyMoneyTable* create(const std::vector<ShopGoods>& goods)
    {
        auto* table = new BuyMoneyTable();
        // All three priorities lie in front of the layer's own -20000 (two at -20001, the last at
        // -20002); otherwise the layer would swallow the touches meant for the table.
        const Style style{"Image/BackPack/BuyMoney_BG.png", 12, 7, 2.8f, false, BuyMoneyLayer::kInnerPriority,
                          BuyMoneyLayer::kInnerPriority, BuyMoneyLayer::kInnerPriority - 1};
        return engine::finishCreate(table, table->initWithGoods(goods, style));
    }

protected:
    bool buildFace(engine::Node* face, const ShopGoods& goods, int /*index*/) override
    {
        // A goods without an article record keeps its place with the price alone, so a push that
        // is ahead of the data file still shows all its rows.
        if (const CardJueseDaoju* record = JsonDataManager::shardJDManager()->GetArticleFromNo(goods.no))
            addPicture(face, "Image/BackPack/" + record->getsArtID() + ".png");
        else
            engine::logWarning("real-money catalogue: goods %d is not in the article table", goods.no);
        addPrice(face, goods, 0, -80);
        return true;
    }
    void chooseGoods(int /*index*/) override
    {
        TiShiLayer::create(CLChangeString::sharedChangeString()->GetChangeString("NoDisparkMsg"));
    }
};

} // namespace

BuyMoneyLayer* BuyMoneyLayer::create(const Json::Value& push)
{
    auto* layer = new BuyMoneyLayer();
    return engine::finishCreate(layer, layer->init(push));
}

bool BuyMoneyLayer::init(const Json::Value& push)
{
    if (!engine::Layer::init())
        return false;
    vReply = push;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    pBackground = engine::Sprite::create(kBackgroundPicture);
    // Without the background there is nothing to hang the rest on, so init fails; a missing
    // button, title or table is merely left out.
    if (!pBackground) {
        engine::logWarning("real-money catalogue: %s is missing", kBackgroundPicture);
        return false;
    }
    pBackground->setPosition(CLSceneManager::GetProportionPon2(win, 50, 43));
    addChild(pBackground, 0);
    const engine::Size size = pBackground->getContentSize();

    pCloseBtn = Button::createBtn(kClosePicture);
    if (pCloseBtn) {
        pCloseBtn->nPriority = kInnerPriority;
        pCloseBtn->setClickHandler(this, &BuyMoneyLayer::closeBtnCall);
        pCloseBtn->setPosition(refUnits(550), refUnits(765));
        pBackground->addChild(pCloseBtn, 5);
    }
    if (engine::Sprite* plate = engine::Sprite::create(kTitlePlate)) {
        // The plate's left end stands at x 75.
        plate->setAnchorPoint(engine::Vec2(0, 0.5f));
        plate->setPosition(refUnits(75), refUnits(765));
        pBackground->addChild(plate, 5);
        if (engine::Sprite* title = engine::Sprite::create(kTitle)) {
            // Counted from the plate's own corner, not the background's, as the title is the
            // plate's child and moves with it.
            title->setPosition(refUnits(80), refUnits(25));
            plate->addChild(title, 1);
        }
    }
    // Read from the layer's copy, so the caller's push need not outlive this call. The table's z
    // order of 3 keeps it under the close button and title at 5.
    pTable = BuyMoneyTable::create(shopgoods::readPage(vReply, "Shop5"));
    if (pTable) {
        pTable->setPosition(size.width / 2, refUnits(380));
        pBackground->addChild(pTable, 3);
    }

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // In from below, as the shop comes.
    setPosition(0, -win.height);
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kSlideSound);
    runAction(engine::EaseExponentialOut::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(0, 0))));
    return true;
}

bool BuyMoneyLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    // Claiming a touch together with swallowing keeps it from whatever lies below; a hidden layer
    // lets touches through.
    return isVisible();
}

void BuyMoneyLayer::closeBtnCall(engine::Node* /*node*/)
{
    // The button stays touchable while the layer slides out; without this flag a second touch
    // would restart the slide and its sound.
    if (bClosing)
        return;
    bClosing = true;
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kSlideSound);
    // Closing may come during the opening slide, and two moves would then both set the position.
    // The new one starts from wherever the layer has got to.
    stopAllActions();
    const float height = engine::Director::getInstance().getWinSize().height;
    runAction(engine::Sequence::create(
        engine::EaseExponentialIn::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(getPosition().x, -height))),
        engine::CallFunc::create([this]() { removeLayer(); })));
}

void BuyMoneyLayer::removeLayer()
{
    removeAllChildrenWithCleanup(true);
    // The pointers are cleared because their nodes went with the children. Leaving the parent
    // comes last, since it may destroy this layer and no member may be used after it.
    pBackground = nullptr;
    pTable = nullptr;
    pCloseBtn = nullptr;
    removeFromParentAndCleanup(true);
}
