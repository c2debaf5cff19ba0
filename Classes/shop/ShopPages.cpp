/*
 * Builds the shop's goods tables from the open shop's catalogue and turns a touch on a goods into
 * a tip or a buy layer. createPage picks the class for a page number; its create runs init, which
 * reads the goods and hands them with a Style to initWithGoods, and buildFace draws one goods.
 * chooseGoods lets ShopChoice::decide judge the goods against balance and buy limit, then goes to
 * showTip or openBuyLayer. Selection, bought goods and the buy layers' parent are shared through
 * CLSceneManager, so they outlive a page.
 */
#include "shop/ShopPages.h"

#include "shop/MiBiBuyLayer.h"
#include "shop/ShopBuyLayer.h"
#include "shop/ShopChoice.h"
#include "shop/ShopLayer.h"

#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "Common/TiShiLayer.h"
#include "data/CardJueseDaoju.h"
#include "data/JsonDataManager.h"

#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

// May give null for a number that is not in the table; each caller here tests the record before
// reading it.
const CardJueseDaoju* article(int no)
{
    return JsonDataManager::shardJDManager()->GetArticleFromNo(no);
}

// The name "a1" gives "Image/BackPack/a1.png".
std::string picturePath(const std::string& name)
{
    return "Image/BackPack/" + name + ".png";
}

// init runs after construction because it calls the virtual pageNo(), which is pure in ShopPage
// and answers with the page's own number once the object is complete.
template <typename Page>
Page* makePage()
{
    auto* page = new Page();
    return engine::finishCreate(page, page->init());
}

// The price line sits in the lower part of every face.
constexpr float kPriceY = -80;

} // namespace

// ---------------------------------------------------------------- every page

ShopPage* ShopPage::createPage(int page)
{
    switch (page) {
    case shopgoods::kQuestionCardPage: return SpQuestionCardUI::create();
    case shopgoods::kCurrencyPage: return SpCurrency::create();
    case shopgoods::kRolePage: return SpRoleUI::create();
    case shopgoods::kPropPage: return SpPropsUI::create();
    default: return nullptr;
    }
}

bool ShopPage::init()
{
    // Stays empty when no shop panel is open; the table is still built from it, so the page exists
    // without goods instead of failing.
    std::vector<ShopGoods> goods;
    if (ShopLayer* shop = ShopLayer::current())
        goods = shopgoods::readPage(shop->getvCatalogue(), shopgoods::pageKey(pageNo()));
    else
        engine::logWarning("shop: page %d built with no shop panel open; it stays empty", pageNo());
    // The fifth value is true for the role page alone; the others are the same for all four pages.
    Style style{kFramePicture, 12, 7, 3, pageNo() == shopgoods::kRolePage, kRecorderPriority, kTablePriority,
                kExplainPriority};
    return initWithGoods(goods, style);
}

void ShopPage::onExit()
{
    CLSceneManager::sharedSceneManager()->setnSelectShop(0);
    ShopGoodsTable::onExit();
}

// Takes the key of a text in the string table, not the text itself. The created tip is not kept,
// so a page has no handle to change or close it later.
void ShopPage::showTip(const std::string& key)
{
    TiShiLayer::create(CLChangeString::sharedChangeString()->GetChangeString(key));
}

// The index is not checked here: the caller must pass one from 0 to the size of getvGoods() less
// 1.
void ShopPage::chooseGoods(int index)
{
    const ShopGoods& goods = getvGoods()[static_cast<size_t>(index)];
    const CardJueseDaoju* record = article(goods.no);
    // A goods without a record goes into the decision with a limit of 0.
    const int limit = record ? record->getnArtBuyLimit() : 0;
    // The balance is fetched at the touch, so money spent or gained since the page was built
    // counts.
    const ShopChoice choice = ShopChoice::decide(pageNo(), goods, shopgoods::balanceOf(goods.priceType), limit);
    if (choice.action == ShopChoice::kTip) {
        showTip(choice.tipKey);
        return;
    }
    openBuyLayer(choice);
}

void ShopPage::openBuyLayer(const ShopChoice& choice)
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    engine::Node* running = manager->getpRunningScene();
    if (!running)
        return;
    // Both kinds of buy layer are added under this one tag, so a single test finds either, and a
    // second touch cannot stack another layer on the first.
    if (running->getChildByTag(ShopBuyLayer::kLayerTag)) {
        engine::logInfo("shop: a buy layer is open already");
        return;
    }
    engine::Node* layer = nullptr;
    // Any action but kOpenRealMoneyLayer ends in ShopBuyLayer, so callers must deal with kTip
    // before they come here.
    if (choice.action == ShopChoice::kOpenRealMoneyLayer)
        layer = MiBiBuyLayer::createLayer(choice.no, choice.priceType, choice.price, choice.adjustable,
                                          choice.maxQuantity, choice.pageKey);
    else
        layer = ShopBuyLayer::createLayer(choice.no, choice.priceType, choice.price, choice.adjustable,
                                          choice.maxQuantity, choice.pageKey);
    if (!layer) {
        engine::logWarning("shop: no buy layer could be made for item %d", choice.no);
        return;
    }
    layer->setPosition(0, 0);
    // Recorded before addChild, so whatever the layer runs while it is being added already finds
    // its parent set.
    manager->setpBuyLayerParent(running);
    running->addChild(layer, ShopBuyLayer::kLayerZOrder, ShopBuyLayer::kLayerTag);
}

// ---------------------------------------------------------------- question cards

SpQuestionCardUI* SpQuestionCardUI::create()
{
    return makePage<SpQuestionCardUI>();
}

bool SpQuestionCardUI::buildFace(engine::Node* face, const ShopGoods& goods, int /*index*/)
{
    addPicture(face, "Image/BackPack/CardBackground.png");
    if (const CardJueseDaoju* record = article(goods.no)) {
        if (engine::Sprite* picture = addPicture(face, picturePath(record->getsArtID()), 1)) {
            // The class value becomes a row of at most 10 stars; zero or a negative value draws
            // none.
            const int stars = std::min(record->getnArtClassValue(), 10);
            for (int k = 0; k < stars; ++k) {
                if (engine::Sprite* star = engine::Sprite::create("Image/BackPack/C_card_star.png")) {
                    const float w = star->getContentSize().width;
                    // Star k has its centre at 50 reference units plus (2k + 1) half widths. With
                    // a width of 20 the centres lie 10, 30 and 50 beyond that margin, so
                    // neighbours touch without overlapping. The stars are children of the picture
                    // and are placed by its height, so they move with it.
                    star->setPosition(refUnits(50) + w * 0.5f * (2 * k + 1), picture->getContentSize().height - refUnits(55));
                    picture->addChild(star, 1);
                }
            }
        }
    } else {
        engine::logWarning("shop: item %d is not in the article table; no picture", goods.no);
    }
    // Added outside the record test, so a goods without a picture still shows its price.
    addPrice(face, goods, 0, kPriceY);
    // The other three pages return true here, so this override cannot be merged with theirs
    // without changing what the caller receives.
    return false;
}

// ---------------------------------------------------------------- currency items and props

namespace {

// The part that currency items and props share. A missing record and a missing picture file are
// logged with different texts, and either leaves the face without a picture while the caller goes
// on to add the price.
void buildPlainFace(engine::Node* face, const ShopGoods& goods)
{
    if (const CardJueseDaoju* record = article(goods.no)) {
        engine::Sprite* picture = engine::Sprite::create(picturePath(record->getsArtID()));
        if (picture) {
            face->addChild(picture, 0);
        } else {
            // The temporary path string lives until the end of the full expression, so its c_str()
            // stays valid during the log call.
            engine::logWarning("shop: %s is missing", picturePath(record->getsArtID()).c_str());
        }
    } else {
        engine::logWarning("shop: item %d is not in the article table; no picture", goods.no);
    }
}

} // namespace

SpCurrency* SpCurrency::create()
{
    return makePage<SpCurrency>();
}

bool SpCurrency::buildFace(engine::Node* face, const ShopGoods& goods, int /*index*/)
{
    buildPlainFace(face, goods);
    addPrice(face, goods, 0, kPriceY);
    return true;
}

SpPropsUI* SpPropsUI::create()
{
    return makePage<SpPropsUI>();
}

bool SpPropsUI::buildFace(engine::Node* face, const ShopGoods& goods, int /*index*/)
{
    buildPlainFace(face, goods);
    addPrice(face, goods, 0, kPriceY);
    return true;
}

// ---------------------------------------------------------------- roles

SpRoleUI* SpRoleUI::create()
{
    return makePage<SpRoleUI>();
}

bool SpRoleUI::isOwned(int index) const
{
    // An index outside the list counts as not owned, which keeps the lookup below within bounds.
    if (index < 0 || static_cast<size_t>(index) >= getvGoods().size())
        return false;
    const ShopGoods& goods = getvGoods()[static_cast<size_t>(index)];
    const auto& bought = CLSceneManager::sharedSceneManager()->getmBuyGoodsMap();
    // Either source is enough. The held count comes from the page's own list, while the scene
    // manager's map is asked on every call. A role with held 0 and an entry in the map is
    // therefore owned, which lets a purchase show its mark without the catalogue being read again.
    return goods.held > 0 || bought.count(goods.no) != 0;
}

bool SpRoleUI::buildFace(engine::Node* face, const ShopGoods& goods, int index)
{
    addPicture(face, "Image/BackPack/RoleBackground.png");
    if (const CardJueseDaoju* record = article(goods.no))
        addPicture(face, picturePath(record->getsArtID()), 1);
    else
        engine::logWarning("shop: item %d is not in the article table; no picture", goods.no);
    if (engine::LabelTTF* days = engine::LabelTTF::create(CLChangeString::sharedChangeString()->GetChangeString("DayThirty"),
                                                          "Arial", refUnits(24))) {
        days->setColor(engine::Color3B(110, 27, 0));
        days->setPosition(refUnits(-60), refUnits(90));
        face->addChild(days, 3);
    }
    addPrice(face, goods, 0, kPriceY);
    // Decided anew whenever a face is built, which is why rebuilding the rows is all that a
    // purchase needs.
    if (isOwned(index)) {
        if (engine::Sprite* mark = addPicture(face, kOwnedMark, 10)) {
            // The tag is the index moved by a fixed offset, so the mark can be looked up by its
            // goods. Its z of 10 puts it above the picture (1) and the day label (3).
            mark->setTag(index + kOwnedTagOffset);
            mark->setPosition(0, refUnits(-20));
        }
    }
    return true;
}

// Replaces the base version instead of calling it, because the owned test has to come before the
// decision, and the role number and the shop's own test between the decision and the buy layer.
void SpRoleUI::chooseGoods(int index)
{
    if (isOwned(index)) {
        // Touches on owned roles are dropped without an answer until removeUI arms the tip again.
        // Touches at 0, 0.3 and 0.6 s give tips at 0 and 0.6 s.
        if (!bTipArmed)
            return;
        bTipArmed = false;
        showTip("RoleUpperLimit");
        scheduleOnce([this](float dt) { removeUI(dt); }, kTipSeconds, "role.tip");
        return;
    }
    const ShopGoods& goods = getvGoods()[static_cast<size_t>(index)];
    const CardJueseDaoju* record = article(goods.no);
    const ShopChoice choice = ShopChoice::decide(pageNo(), goods, shopgoods::balanceOf(goods.priceType),
                                                 record ? record->getnArtBuyLimit() : 0);
    if (choice.action == ShopChoice::kTip) {
        showTip(choice.tipKey);
        return;
    }
    ShopLayer* shop = ShopLayer::current();
    if (shop) {
        // Set before the test below, so the shop holds the touched role's number even when the
        // answer is a tip.
        shop->setnRoleNo(goods.no);
        // The shop keeps its own view of bought roles, asked in addition to isOwned. This tip does
        // not use bTipArmed, so it is not held back for half a second.
        if (shop->isRoleBought(goods.no)) {
            showTip("RoleUpperLimit");
            return;
        }
    }
    openBuyLayer(choice);
}

void SpRoleUI::_ShopBuyCallBack(bool bought)
{
    // The rebuild runs buildFace again, and with it isOwned. A purchase that did not happen leaves
    // the rows as they are.
    if (bought)
        reloadRows();
}

void SpRoleUI::removeUI(float /*dt*/)
{
    bTipArmed = true;
}
