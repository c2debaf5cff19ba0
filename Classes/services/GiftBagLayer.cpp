/*
 * Shows the gifts of a stored server reply, two to a table row, and claims them all with one
 * button. getPipeInfo builds the whole view, at init and again whenever the gift list arrives. The
 * button sends the claim; its reply hides the bag and flies a gift box over the main scene, after
 * which the sign-in request goes out and the bag leaves the tree. The table calls back into the
 * bag for its rows, so it has to be detached before it is dropped.
 */
#include "services/GiftBagLayer.h"

#include "protocol/MessageCatalogue.h"

#include "app/CLAnimationManager.h"
#include "app/CLSceneManager.h"
#include "Common/Button.h"
#include "Common/CardSprite.h"
#include "Common/RefUnits.h"
#include "data/JsonModeStyle.h"
#include "app/CLNetWorkManager.h"

#include "engine/Animate.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cstdio>

using namespace protocol;

namespace {

constexpr const char* kTitlePlate = "Image/PublicUI/TitleBackground.png";
constexpr const char* kTitle = "Image/PublicUI/GiftBag.png";
constexpr const char* kOk = "Image/PublicUI/CommonIcon_Ok.png";
constexpr const char* kAllGet = "Image/PublicUI/allget.png";
constexpr const char* kNotMainScene = "Error: The cur scene is not the main scene!!!";

// Guards the work on the gift box, which is put on and taken off the running scene only while that
// is the main scene.
bool cityIsRunning()
{
    return CLSceneManager::sharedSceneManager()->GetRunningSceneKind() == CLScene_MainScene;
}

} // namespace

GiftBagLayer* GiftBagLayer::create()
{
    auto* bag = new GiftBagLayer();
    return engine::finishCreate(bag, bag->init());
}

GiftBagLayer::~GiftBagLayer()
{
    // The table may outlive the bag for a moment (the autorelease pool): it must not ask it then.
    if (pTable)
        pTable->setDataSource(nullptr);
}

bool GiftBagLayer::init()
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    getPipeInfo();
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// Turns the reply into (item, count) pairs. A null push, or one without a "gifts" array, gives an
// empty list. The limit counts accepted pairs, not entries read, so a malformed entry uses up no
// place: [[5,2],[7],[9,1]] gives (5,2) and (9,1).
std::vector<std::pair<int, int>> GiftBagLayer::ReadGifts(const Json::Value* push)
{
    std::vector<std::pair<int, int>> gifts;
    if (!push || !push->isObject())
        return gifts;
    const Json::Value& list = memberOf(*push, "gifts");
    if (!list.isArray())
        return gifts;
    for (Json::ArrayIndex i = 0; i < list.size() && gifts.size() < kMaxGifts; ++i) {
        const Json::Value& pair = list[i];
        if (!pair.isArray() || pair.size() < 2) {
            engine::logWarning("gift bag: gifts[%u] is not a pair of item and count; skipped", i);
            continue;
        }
        gifts.emplace_back(asIntModestyle(pair[0]), asIntModestyle(pair[1]));
    }
    return gifts;
}

void GiftBagLayer::getPipeInfo()
{
    // Built anew each time: the list may arrive after the bag first showed.
    if (pTable)
        pTable->setDataSource(nullptr);
    // This drops the nodes the three pointers below refer to. They are cleared at once because the
    // early return further down would otherwise leave them dangling for the destructor and
    // rowContent.
    removeAllChildrenWithCleanup(true);
    pLayer = nullptr;
    pTable = nullptr;
    pGetBtn = nullptr;
    const engine::Size window = engine::Director::getInstance().getWinSize();
    // Read before the table is built, since the row callbacks index vGifts. The list comes from
    // the scene manager's stored message, so the reply must be stored there before OnNetMessage
    // calls this.
    vGifts = ReadGifts(CLSceneManager::sharedSceneManager()->GetJsonDataFromMsgID(CMD_PECKOFGIFTS_REPLY));

    pLayer = engine::Sprite::create(kBackground);
    // Without the background the bag stays an empty layer, yet init still succeeds; the next gift
    // list tries the build again.
    if (!pLayer) {
        engine::logWarning("gift bag: %s is missing", kBackground);
        return;
    }
    pLayer->setPosition(window.width / 2, window.height / 2);
    addChild(pLayer, 0);
    const engine::Size size = pLayer->getContentSize();

    // The list: as wide as the background and 460 high, at (0, 150), filled from the top.
    pTable = engine::TableView::create(this, engine::Size(size.width, refUnits(kTableHeight)));
    if (pTable) {
        pTable->setDirection(engine::ScrollDirection::Vertical);
        pTable->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
        pTable->setTouchPriority(kTablePriority);
        pTable->setPosition(0, refUnits(150));
        pLayer->addChild(pTable, 1);
        pTable->reloadData();
    }

    if (engine::Sprite* plate = engine::Sprite::create(kTitlePlate)) {
        plate->setPosition(plate->getContentSize().width * 0.45f, size.height * 0.95f);
        pLayer->addChild(plate, 2);
        if (engine::Sprite* title = engine::Sprite::create(kTitle)) {
            title->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
            plate->addChild(title, 1);
        }
    }
    pGetBtn = Button::createBtn(kOk, kAllGet);
    if (pGetBtn) {
        pGetBtn->nPriority = kButtonPriority;
        pGetBtn->setClickHandler(this, &GiftBagLayer::allGet);
        pGetBtn->setPosition(size.width / 2, size.height * 0.11f);
        pLayer->addChild(pGetBtn, 3);
    }
}

engine::Size GiftBagLayer::cellSizeForTable(engine::TableView* /*table*/)
{
    // Half the table's height, so two rows fill the view: 460 / 2 = 230 reference units each.
    // tableCellAtIndex and fillRow work out the same height and must change with it.
    return engine::Size(refUnits(kRowWidth), refUnits(kTableHeight) / 2);
}

size_t GiftBagLayer::numberOfCellsInTableView(engine::TableView* /*table*/)
{
    return static_cast<size_t>(getRowCount());
}

engine::TableViewCell* GiftBagLayer::tableCellAtIndex(engine::TableView* table, size_t idx)
{
    engine::TableViewCell* cell = table->emptyCell();
    // The row's two places stand centred in the bag, whatever the table's width.
    engine::Node* content = engine::Node::create();
    const float rowHeight = refUnits(kTableHeight) / 2;
    content->setContentSize(engine::Size(refUnits(kRowWidth), rowHeight));
    content->setPosition((table->getViewSize().width - refUnits(kRowWidth)) / 2, 0);
    cell->addChild(content, 0, kRowContentTag);
    fillRow(content, static_cast<int>(idx));
    return cell;
}

// Finds the node that tableCellAtIndex tagged. Negative rows are refused before the cast to
// size_t, which would turn them into huge indexes; a row for which the table returns no cell gives
// null.
engine::Node* GiftBagLayer::rowContent(int row) const
{
    if (!pTable || row < 0)
        return nullptr;
    engine::TableViewCell* cell = pTable->cellAtIndex(static_cast<size_t>(row));
    return cell ? cell->getChildByTag(kRowContentTag) : nullptr;
}

void GiftBagLayer::fillRow(engine::Node* content, int r)
{
    const float rowHeight = refUnits(kTableHeight) / 2;
    for (int k = 0; k < 2; ++k) {
        // Row r holds gifts 2r and 2r + 1. With five gifts, row 2 shows gift 4 on the left, and
        // index 5 ends the loop, leaving the right place empty.
        const size_t index = static_cast<size_t>(2 * r + k);
        if (index >= vGifts.size())
            break;
        // The row's two places: its left and its right end.
        CardSprite* card = CardSprite::create(vGifts[index].first);
        // The holder is made even when the card is not, so the count still shows and the place
        // keeps its tag, 0 or 1. It also keeps the card's 0.8 scale off the label.
        engine::Node* holder = engine::Node::create();
        holder->setPosition(k == 0 ? 0.0f : refUnits(kRowWidth), rowHeight / 2);
        content->addChild(holder, 0, k);
        if (card) {
            card->setScale(0.8f);
            holder->addChild(card, 0);
        } else {
            engine::logWarning("gift bag: item %d makes no card", vGifts[index].first);
        }
        char count[32];
        std::snprintf(count, sizeof count, "x %d", vGifts[index].second);
        if (engine::LabelTTF* label = engine::LabelTTF::create(count, "Arial", refUnits(26))) {
            // Anchored at its right edge, so longer counts grow to the left and the end of the
            // text stays at x = 90.
            label->setAnchorPoint(engine::Vec2(1, 0.5f));
            label->setPosition(refUnits(90), -rowHeight * 0.38f);
            holder->addChild(label, 1);
        }
    }
}

bool GiftBagLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    // Claims a touch only while the bag is shown; with swallowing on, that keeps it from whatever
    // lies behind.
    return isVisible();
}

void GiftBagLayer::allGet(engine::Node* /*sender*/)
{
    CLSceneManager::sharedSceneManager()->SetWaitNetLayer(true);
    // The claim names no gifts: its body is an empty object, and the message id alone carries the
    // request.
    Json::Value body(Json::objectValue);
    if (!CLNetWorkManager::shardNetWorkManager()->SendNetMessage(CMD_DRAW_PECKOFGIFTS, body))
        engine::logWarning("gift bag: the claim could not be sent");
}

void GiftBagLayer::_getSuccee()
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // Set before the scene check, so the claim is recorded even when no animation can play.
    manager->setnewbie(1);
    setVisible(false);
    setTouchEnabled(false);
    engine::Node* city = manager->getpRunningScene();
    if (!cityIsRunning() || !city) {
        engine::logInfo("%s", kNotMainScene);
        return;
    }
    // A box left from an earlier run is removed first, so the tag finds only the new one when
    // removeGiftBox looks it up.
    city->removeChildByTag(kGiftBoxTag, true);
    engine::Sprite* box = engine::Sprite::create(kGiftBox);
    if (!box) {
        // With no picture to animate, the closing step runs directly, so the sign-in request is
        // still sent and the bag still removed.
        removeGiftBox();
        return;
    }
    const engine::Size window = engine::Director::getInstance().getWinSize();
    box->setPosition(window.width / 2, window.height / 2);
    box->setScale(0);
    box->setOpacity(0);
    city->addChild(box, kGiftBoxTag, kGiftBoxTag);
    // The flicker runs beside the flight as its own action, because an endless repeat inside the
    // sequence would never let it reach its last step. The flight takes 0.1 + 0.7 + 0.5 = 1.3
    // seconds and does not depend on the flicker being found.
    if (engine::Animation* flicker = CLAnimationManager::sharedAnimationManager()->animationWithName(kGiftBoxAnimation, 0.041f))
        box->runAction(engine::RepeatForever::create(engine::Animate::create(flicker)));
    // The bag stays in the tree, hidden, until the flight's end removes it.
    box->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeTo::create(0.1f, 255), engine::ScaleTo::create(0.1f, 1.0f)),
        engine::DelayTime::create(0.7f),
        engine::Spawn::create(engine::FadeTo::create(0.5f, 100), engine::ScaleTo::create(0.5f, 0.2f),
                              engine::MoveBy::create(0.5f, engine::Vec2(refUnits(-240), refUnits(400)))),
        engine::CallFunc::create(this, &GiftBagLayer::removeGiftBox)));
}

void GiftBagLayer::removeGiftBox()
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // The scene may have changed during the flight, so it is looked up again. Only the box's
    // removal depends on it; the request and the bag's own removal follow either way.
    if (engine::Node* city = manager->getpRunningScene()) {
        if (cityIsRunning())
            city->removeChildByTag(kGiftBoxTag, true);
    }
    manager->SetWaitNetLayer(true);
    Json::Value body(Json::objectValue);
    if (!CLNetWorkManager::shardNetWorkManager()->SendNetMessage(CMD_SGN_MONTH, body))
        engine::logWarning("gift bag: the sign-in request could not be sent");
    // Kept last: leaving the parent may destroy the bag, so no member may be touched after it.
    removeFromParent();
}

void GiftBagLayer::OnNetMessage(int msgid, const Json::Value& /*body*/)
{
    // The body goes unused because getPipeInfo reads the stored copy, and the claim's reply
    // matters only by its arrival.
    if (msgid == CMD_PECKOFGIFTS_REPLY)
        getPipeInfo();
    else if (msgid == CMD_DRAW_PECKOFGIFTS_REPLY)
        _getSuccee();
}
