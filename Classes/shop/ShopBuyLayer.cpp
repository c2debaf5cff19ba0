/*
 * Shows the modal panel in which the player picks a quantity and confirms or cancels a purchase.
 * Creation runs in a fixed order: the arguments are stored and bounded, the panel is built from
 * them, then the finished panel slides in. The plus and minus buttons change one shared quantity
 * within its bounds, and both labels are redrawn from it. Confirm sends that quantity without its
 * cost, so the total shown is for display only. Either foot button ends by removing the layer.
 */
#include "shop/ShopBuyLayer.h"

#include "shop/BuyPanel.h"
#include "shop/ShopGoods.h"

#include "protocol/MessageCatalogue.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "Common/TiShiLayer.h"

#include "engine/ActionEase.h"
#include "engine/ActionsInterval.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

using namespace protocol;

namespace {

// The quantity is written in the outlines' dark ink: the picker is light paper.
constexpr engine::Color3B kPickerInk(77, 43, 20);
constexpr const char* kTimesPicture = "Image/BackPack/B_XOfbg.png";
constexpr const char* kPickerPicture = "Image/BackPack/B_SelectBg.png";
constexpr const char* kPlusPicture = "Image/BackPack/A_PlusBtn.png";
constexpr const char* kMinusPicture = "Image/BackPack/A_SubtrBtn.png";
constexpr const char* kSurePicture = "Image/BackPack/B_SureBtn.png";
constexpr const char* kCancelPicture = "Image/BackPack/B_CanceBtn.png";

// The largest 64-bit value has 20 digits, so the text and its terminator fit the 32 bytes.
std::string unsignedText(uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, value);
    return text;
}

void tip(const char* key)
{
    TiShiLayer::create(CLChangeString::sharedChangeString()->GetChangeString(key));
}

} // namespace

// Returns null when init fails. The panel must be built after init, which sets the price, the icon
// and the adjustable flag it reads, and before the slide, which moves it.
ShopBuyLayer* ShopBuyLayer::createLayer(int itemNo, int priceType, int unitPrice, bool adjustable, int maxQuantity,
                                        const std::string& pageKey)
{
    auto* layer = new ShopBuyLayer();
    if (!engine::finishCreate(layer, layer->init(itemNo, priceType, unitPrice, adjustable, maxQuantity, pageKey)))
        return nullptr;
    layer->createInitUI();
    layer->doBuyAction(layer, true);
    return layer;
}

bool ShopBuyLayer::init(int itemNo, int priceType, int unitPrice, bool adjustable, int maxQuantity,
                        const std::string& pageKey)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 191)))
        return false;
    nItemNo = itemNo;
    nPriceType = priceType;
    // A negative price becomes 0 here, so it also counts as unpriced in the cap on the quantity
    // below.
    nUnitPrice = std::max(unitPrice, 0);
    bAdjustable = adjustable;
    sCardName_path = pageKey;
    nBalance = shopgoods::balanceOf(priceType);
    sBalanceIcon = shopgoods::buyLayerIcon(priceType);
    // One at least can be asked for; a priced item at most 99 at a time.
    nMaxQuantity = std::max(maxQuantity, 1);
    // With a price of 10, a maximum of 250 becomes 99 and one of -1 has already become 1. At price
    // 0 the caller's maximum stays uncapped.
    if (nUnitPrice != 0)
        nMaxQuantity = std::min(nMaxQuantity, kMaxQuantity);
    nQuantity = 1;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// Both factors are widened before the multiplication, since 99 x 2147483647 is 212600881053, far
// beyond 32 bits. A quantity or price of 0 or less costs 0, which also keeps a negative number
// from turning into a huge unsigned one.
uint64_t ShopBuyLayer::totalCost(int quantity, int unitPrice)
{
    if (quantity <= 0 || unitPrice <= 0)
        return 0;
    return static_cast<uint64_t>(quantity) * static_cast<uint64_t>(unitPrice);
}

void ShopBuyLayer::createInitUI()
{
    pPanel = buypanel::create(this, kPanelTag, "buy layer");
    if (!pPanel)
        return;
    const engine::Size panel = pPanel->getContentSize();

    // 1. The strip under the total, the title and the item's card.
    const float cardY = refUnits(450);
    // The card moves left to leave room for the times sign and the picker; without a picker it
    // stands in the middle of the panel.
    buypanel::addCard(pPanel, nItemNo, bAdjustable ? refUnits(170) : panel.width / 2, "buy layer");

    // 2. The quantity picker.
    if (bAdjustable) {
        if (engine::Sprite* times = engine::Sprite::create(kTimesPicture)) {
            times->setPosition(refUnits(310), cardY);
            pPanel->addChild(times, 1);
        }
        if (engine::Sprite* picker = engine::Sprite::create(kPickerPicture)) {
            picker->setPosition(refUnits(440), cardY);
            pPanel->addChild(picker, 1);
            // The number and both buttons are children of the picker, so they are placed by its
            // size and not by the panel's.
            const engine::Size size = picker->getContentSize();
            pScollNumSprc = engine::LabelTTF::create("1", "Arial", refUnits(60));
            if (pScollNumSprc) {
                pScollNumSprc->setColor(kPickerInk); // on the picker's light paper
                pScollNumSprc->setPosition(size.width / 2, size.height / 2);
                picker->addChild(pScollNumSprc, 1);
            }
            pPlusBtn = Button::createBtn(kPlusPicture);
            if (pPlusBtn) {
                pPlusBtn->nPriority = kPickerPriority;
                pPlusBtn->setClickHandler(this, &ShopBuyLayer::plusBtnCall);
                pPlusBtn->setPosition(size.width / 2, refUnits(193));
                picker->addChild(pPlusBtn, 2);
            }
            pSubBtn = Button::createBtn(kMinusPicture);
            if (pSubBtn) {
                pSubBtn->nPriority = kPickerPriority;
                pSubBtn->setClickHandler(this, &ShopBuyLayer::subBtnCall);
                pSubBtn->setPosition(size.width / 2, refUnits(47));
                picker->addChild(pSubBtn, 2);
            }
        }
    }

    // 3. The balance icon and the total.
    pSumCostLabel = buypanel::addTotal(pPanel, sBalanceIcon, unsignedText(totalCost(1, nUnitPrice)));

    // 4. Confirm and cancel.
    pSureBtn = buypanel::addFootButton(pPanel, kSurePicture, 0.72f, kButtonPriority, this, &ShopBuyLayer::confirmBtnCall);
    // The two foot buttons differ in the fraction they are given, 0.72 for confirm and 0.28 for
    // cancel.
    pCancelBtn = buypanel::addFootButton(pPanel, kCancelPicture, 0.28f, kButtonPriority, this, &ShopBuyLayer::canceBtnCall);
}

// The resting position is read before the panel is moved, because it is the target of the slide. A
// panel that rests at y 300 starts at -300 and eases up to 300 in 0.4 s. Nothing happens without a
// panel or when `in` is false.
void ShopBuyLayer::doBuyAction(engine::Node* /*node*/, bool in)
{
    if (!pPanel || !in)
        return;
    const engine::Vec2 at = pPanel->getPosition();
    pPanel->setPosition(at.x, -at.y);
    pPanel->runAction(engine::EaseExponentialOut::create(engine::MoveTo::create(kSlideSeconds, at)));
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kSlideSound);
}

// Called after each change of the quantity so that the number and the total agree. The number
// label is null when the quantity is not adjustable, hence the separate checks.
void ShopBuyLayer::showQuantity()
{
    if (pScollNumSprc)
        pScollNumSprc->setString(unsignedText(static_cast<uint64_t>(nQuantity)));
    if (pSumCostLabel)
        pSumCostLabel->setString(unsignedText(totalCost(nQuantity, nUnitPrice)));
}

// At the maximum the quantity stays and a tip appears. With a maximum of 3, two clicks lead from 1
// to 3 and the third only shows the tip.
void ShopBuyLayer::plusBtnCall(engine::Node* /*node*/)
{
    if (nQuantity >= nMaxQuantity) {
        tip("BuyMax");
        return;
    }
    ++nQuantity;
    showQuantity();
}

void ShopBuyLayer::subBtnCall(engine::Node* /*node*/)
{
    if (nQuantity <= 1) {
        tip("BuyMin");
        return;
    }
    --nQuantity;
    showQuantity();
}

// The request is filled and sent before the layer is removed: removal may free this object, so no
// member may be used after it. Without a picker the quantity sent is still the initial 1.
void ShopBuyLayer::confirmBtnCall(engine::Node* /*node*/)
{
    Json::Value body(Json::objectValue);
    body["no"] = nItemNo;
    body["num"] = nQuantity;
    engine::logInfo("sendLog->%d,%d", nItemNo, nQuantity);
    CLSceneManager::sharedSceneManager()->SetWaitNetLayer(true);
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_SHOPBUY, body);
    removeFromParentAndCleanup(true);
}

void ShopBuyLayer::canceBtnCall(engine::Node* /*node*/)
{
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kSlideSound);
    removeFromParentAndCleanup(true);
}

// Claiming the touch while visible, together with the swallowing set in init, keeps it from what
// lies under the layer.
bool ShopBuyLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return isVisible();
}
