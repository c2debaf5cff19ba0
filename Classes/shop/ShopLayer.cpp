/*
 * Runs the shop panel: a background with four tabs, one page at a time, a slide in and out, and
 * the handling of purchase replies. init builds the frame at once and schedules addBaseUI, which
 * puts up the first page and starts the slide in. Tab presses go through menuCallBackButton to
 * markTab and showPage, which replace the selected-tab button and the page. Closing sets bClosing,
 * slides the panel out and ends in removePanel. Replies enter at OnNetMessage; a purchase is
 * recorded, refreshes the role page if that is open, and is shown over the running scene.
 */
#include "shop/ShopLayer.h"

#include "shop/MiBiBuyLayer.h"
#include "shop/ShopGoods.h"
#include "shop/ShopPages.h"
#include "shop/ShowGoodsLayer.h"

#include "protocol/MessageCatalogue.h"

#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "Common/Button.h"
#include "Common/RefUnits.h"
#include "data/JsonModeStyle.h"

#include "engine/ActionEase.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

using namespace protocol;

namespace {

constexpr const char* kBackgroundPicture = "Image/BackPack/BKShop2.png";
constexpr const char* kClosePicture = "Image/PublicUI/Close.png";
constexpr const char* kTitlePlate = "Image/PublicUI/TitleBackground.png";
constexpr const char* kTitle = "Image/BackPack/shop.png";
constexpr const char* kTabPicture = "Image/BackPack/Titlebtn.png";
constexpr const char* kSelectedTabPicture = "Image/BackPack/Titlebtn2.png";
constexpr const char* kNotMainScene = "Error: The cur scene is not the main scene!!!";

struct Tab {
    const char* icon;
    float y;
};
// Question cards, currency items, roles, props (pages 1 to 4), at x 80.
constexpr Tab kTabs[4] = {{"Image/BackPack/card.png", 640},
                          {"Image/BackPack/Currency.png", 470},
                          {"Image/BackPack/Role.png", 300},
                          {"Image/BackPack/Props.png", 130}};
constexpr float kTabX = 80;

// The background's shrink on screens whose height / width ratio r is not the reference 1.5.
float backgroundShrink(float r)
{
    // The shrink peaks at 0.05 for r = 1.5 and falls off on both sides. For r = 1.6 it is 1.4 *
    // 0.05 / 1.5 = 0.047, a scale of about 0.953.
    if (r > 1.5f && r < 1.7f)
        return (1.5f - (r - 1.5f)) * 0.05f / 1.5f;
    // For r = 4 / 3 this gives 0.044, a scale of about 0.956.
    if (r <= 1.5f)
        return r * 0.05f / 1.5f;
    // Reached from r = 1.7 upward; the background then keeps its full size.
    engine::logInfo("分辨率为%f在1.5和1.7以外", r);
    return 0;
}

int pageOfTag(int tag)
{
    // Tags 10 to 13 are the plain tabs and 16 to 19 the selected-tab buttons over them, so 12 and
    // 18 both mean page 3. Tags 14 and 15, the close button and the page, lie between and give 0.
    if (tag >= 10 && tag <= 13)
        return tag - 9;
    if (tag >= 16 && tag <= 19)
        return tag - 15;
    return 0;
}

} // namespace

ShopLayer* ShopLayer::create(int page, const Json::Value& catalogue)
{
    auto* layer = new ShopLayer();
    return engine::finishCreate(layer, layer->init(page, catalogue));
}

ShopLayer* ShopLayer::current()
{
    // The cast turns any other kind of node that carries the same tag into null.
    engine::Node* running = CLSceneManager::sharedSceneManager()->getpRunningScene();
    return running ? dynamic_cast<ShopLayer*>(running->getChildByTag(kPanelTag)) : nullptr;
}

bool ShopLayer::init(int page, const Json::Value& catalogue)
{
    if (!engine::Layer::init())
        return false;
    nCurPage = page;
    // Anything but a JSON object is replaced by an empty one, so code that looks up members always
    // has an object to search.
    vCatalogue = catalogue.isObject() ? catalogue : Json::Value(Json::objectValue);
    const Json::Value& roles = memberOf(vCatalogue, "playerrole");
    engine::logInfo("shop: playerrole holds %u", roles.isArray() ? roles.size() : 0u);
    // doBaseUI reports failure only by leaving pBackground null; a missing button or title does
    // not stop the panel.
    doBaseUI();
    if (!pBackground)
        return false;
    scheduleOnce([this](float dt) { addBaseUI(dt); }, kPageDelaySeconds, "shop.page");
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void ShopLayer::doBaseUI()
{
    const engine::Size win = engine::Director::getInstance().getWinSize();
    // 1. The background, a little smaller on screens narrower than the reference.
    pBackground = engine::Sprite::create(kBackgroundPicture);
    if (!pBackground) {
        engine::logWarning("shop: %s is missing; no shop", kBackgroundPicture);
        return;
    }
    pBackground->setPosition(CLSceneManager::GetProportionPon2(win, 50, 40.5f));
    // A window without width counts as the reference ratio, which avoids a division by zero.
    const float ratio = win.width > 0 ? win.height / win.width : 1.5f;
    pBackground->setScale(1 - backgroundShrink(ratio));
    addChild(pBackground, 0);

    // 2. The close button and the title.
    pCloseBtn = Button::createBtn(kClosePicture);
    if (pCloseBtn) {
        pCloseBtn->setClickHandler(this, &ShopLayer::menuCallBackButton);
        pCloseBtn->setPosition(refUnits(550), refUnits(765));
        pBackground->addChild(pCloseBtn, 5, kCloseTag);
    }
    if (engine::Sprite* plate = engine::Sprite::create(kTitlePlate)) {
        // The plate's left end stands at x 75.
        plate->setAnchorPoint(engine::Vec2(0, 0.5f));
        plate->setPosition(refUnits(75), refUnits(765));
        pBackground->addChild(plate, 5);
        if (engine::Sprite* title = engine::Sprite::create(kTitle)) {
            title->setPosition(refUnits(80), refUnits(25));
            plate->addChild(title, 1);
        }
    }

    // 3. The four tabs.
    for (int i = 0; i < 4; ++i) {
        // A tab that cannot be made leaves its entry null, and tabButton passes that null on.
        pTabs[i] = Button::createBtn(kTabPicture, kTabs[i].icon);
        if (!pTabs[i])
            continue;
        pTabs[i]->setClickHandler(this, &ShopLayer::menuCallBackButton);
        pTabs[i]->setPosition(refUnits(kTabX), refUnits(kTabs[i].y));
        pBackground->addChild(pTabs[i], 3, kFirstTabTag + i);
    }
}

Button* ShopLayer::tabButton(int page) const
{
    return page >= 1 && page <= 4 ? pTabs[page - 1] : nullptr;
}

ShopPage* ShopLayer::getpCurPage() const
{
    // The page is looked up by its tag each time, so no pointer to a replaced page is kept. The
    // result is null before the first page and after removePanel.
    return pBackground ? dynamic_cast<ShopPage*>(pBackground->getChildByTag(kPageTag)) : nullptr;
}

void ShopLayer::addBaseUI(float /*dt*/)
{
    // The page comes from the scene manager, not from the number given to init, which is only the
    // starting value of nCurPage.
    const int page = CLSceneManager::sharedSceneManager()->getnSelectShop();
    if (page >= 1 && page <= 4) {
        showPage(page);
        markTab(page, 0);
    } else {
        engine::logWarning("shop: no page %d to open", page);
    }
    // Slides in even when there is no page to show, so the player still gets a panel with tabs and
    // a close button.
    doAction(this, true);
}

void ShopLayer::showPage(int page)
{
    // The old page goes first, as both use the same tag. If the new one then fails, the background
    // stays empty and nCurPage keeps its old value.
    pBackground->removeChildByTag(kPageTag, true);
    ShopPage* shown = ShopPage::createPage(page);
    if (!shown) {
        engine::logWarning("shop: page %d could not be built", page);
        return;
    }
    shown->setPosition(CLSceneManager::GetProportionPon2(pBackground->getContentSize(), 60, 47));
    pBackground->addChild(shown, kPageZOrder, kPageTag);
    nCurPage = page;
}

void ShopLayer::markTab(int page, float drop)
{
    // ntag is the tag of the selected-tab button now shown, 0 for none. It is cleared before the
    // new button is made, so a failure leaves no stale tag behind.
    if (ntag != 0)
        pBackground->removeChildByTag(ntag, true);
    ntag = 0;
    // page must be 1 to 4, since kTabs is read without a check; both callers make sure of it.
    const int index = page - 1;
    Button* selected = Button::createBtn(kSelectedTabPicture, kTabs[index].icon);
    if (!selected)
        return;
    selected->setClickHandler(this, &ShopLayer::menuCallBackButton);
    // Page 3 after a press stands at y 300 - 2 = 298; the first page is marked with a drop of 0.
    selected->setPosition(refUnits(kTabX), refUnits(kTabs[index].y - drop));
    // For page 3 the tag is 10 + 2 + 6 = 18, which pageOfTag maps back to 3.
    const int tag = kFirstTabTag + index + kSelectedTagOffset;
    pBackground->addChild(selected, 4, tag);
    ntag = tag;
}

void ShopLayer::menuCallBackButton(engine::Node* node)
{
    // Presses during the slide out are ignored, so closing cannot start twice and no page is built
    // on a leaving panel.
    if (!node || bClosing)
        return;
    // Read before markTab runs, because markTab may remove the very button that was pressed. node
    // must not be used after that.
    const int tag = node->getTag();
    if (tag == kCloseTag) {
        doAction(this, false);
        return;
    }
    const int page = pageOfTag(tag);
    if (page == 0)
        return;
    markTab(page, 2);
    // The question-card tab always builds its page anew; another tab stops at its own page.
    if (page != shopgoods::kQuestionCardPage && page == nCurPage && getpCurPage())
        return;
    showPage(page);
}

void ShopLayer::doAction(engine::Node* /*node*/, bool in)
{
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kSlideSound);
    // Ends a slide still under way, so that two moves do not pull at the panel together.
    stopAllActions();
    if (in) {
        runAction(engine::EaseExponentialOut::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(0, 0))));
        return;
    }
    // Set before the slide out and never reset: the panel is removed at the end, not used again.
    bClosing = true;
    const float height = engine::Director::getInstance().getWinSize().height;
    // In a window 960 high the panel moves down to y -960 within 0.4 s, and removePanel runs only
    // after that.
    runAction(engine::Sequence::create(
        engine::EaseExponentialIn::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(getPosition().x, -height))),
        engine::CallFunc::create([this]() { removePanel(); })));
}

void ShopLayer::removePanel()
{
    // The children go first and the pointers to them are cleared, because the getters would
    // otherwise hand out nodes that are gone.
    removeAllChildrenWithCleanup(true);
    pBackground = nullptr;
    pCloseBtn = nullptr;
    for (Button*& tab : pTabs)
        tab = nullptr;
    // Must stay last: leaving the parent can end this layer's life, so no member may be touched
    // afterwards.
    removeFromParentAndCleanup(true);
}

bool ShopLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return isVisible();
}

void ShopLayer::onExit()
{
    // Done here and not in removePanel, so it also happens when the panel leaves the stage without
    // the close button, for example with its scene.
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    manager->setpBuyLayerParent(nullptr);
    manager->ClearBuyGoods();
    engine::Layer::onExit();
}

bool ShopLayer::isRoleBought(int roleNo) const
{
    // Only showBoughtGoods adds entries. They belong to this panel, so a newly opened shop starts
    // with none.
    auto it = mBoughtRoles.find(roleNo);
    return it != mBoughtRoles.end() && it->second == 1;
}

// ---------------------------------------------------------------- replies

void ShopLayer::OnNetMessage(int msgid, const Json::Value& body)
{
    switch (msgid) {
    case CMD_SHOPBUY_REPLY: showBoughtGoods(body); break;
    case CMD_PAYORDER_REPLY:
        // An order belongs to a buy layer on the running scene, never to one inside the panel.
        if (getChildByTag(MiBiBuyLayer::kLayerTag)) {
            engine::logWarning("payment: a buy layer inside the shop panel; the order is not paid");
            break;
        }
        // The message number is passed along, since the same handler receives both the order and
        // its confirmation.
        MiBiBuyLayer::OnShopReply(msgid, body);
        break;
    case CMD_PAYORDER_OK_REPLY: MiBiBuyLayer::OnShopReply(msgid, body); break;
    default: engine::logInfo("shop: message %d is not the shop's", msgid); break;
    }
}

void ShopLayer::showBoughtGoods(const Json::Value& body)
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // Presence is kept apart from the value: nRoleNo starts at 0, so the number alone could not
    // tell a reply without "no" from a match.
    const bool hasNo = body.isMember("no");
    const int no = asIntModestyle(memberOf(body, "no"));
    if (hasNo)
        manager->AddBuyGoods(no);
    // Runs even for a reply without an item number, so the role page is refreshed in that case
    // too.
    _netCallBack();
    if (hasNo) {
        // Added to the scene and not to the panel, at z 50 against the panel's 10, so it lies on
        // top of the shop.
        if (engine::Node* running = manager->getpRunningScene()) {
            if (ShowGoodsLayer* show = ShowGoodsLayer::create(no)) {
                show->setPosition(0, 0);
                running->addChild(show, kShowGoodsZOrder);
            }
        }
    }
    // Only the role that was chosen counts as bought: a prop bought after a role's buy layer was
    // cancelled must not mark that role.
    if (hasNo && no == nRoleNo)
        mBoughtRoles[nRoleNo] = 1;
}

void ShopLayer::_netCallBack()
{
    engine::logInfo("购买成功后，回调函数");
    const int kind = CLSceneManager::sharedSceneManager()->GetRunningSceneKind();
    // Outside the main and shelf scenes the purchase is still recorded by showBoughtGoods; only
    // the page refresh is skipped.
    if (kind != CLScene_MainScene && kind != CLScene_ShelfScene) {
        engine::logInfo("%s", kNotMainScene);
        return;
    }
    if (nCurPage != shopgoods::kRolePage)
        return;
    // The cast gives null when the page is absent or of another kind, and then nothing is
    // refreshed.
    if (auto* roles = dynamic_cast<SpRoleUI*>(getpCurPage()))
        roles->_ShopBuyCallBack(true);
}
