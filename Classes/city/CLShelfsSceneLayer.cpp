/*
 * Shows the inside of one store, built from stored reply 8: six shelves, the shop manager, the
 * balances and the exit. init sums the shelves' stars, and that total together with the countdown
 * decides the manager's status icon. A join, from a shelf or from the manager, goes through
 * sendJoin, while the exit starts a picture load; AdvImageLoadEnd then picks the next scene from
 * nGSceneIndex. During the countdown a press on the manager sends request 29 instead, and the
 * remove-time reply leads to the join. Timers drive the countdown, the talk bubble and the shelf
 * jumps.
 */
#include "city/CLShelfsSceneLayer.h"

#include "app/CLAnalyticsEvents.h"
#include "app/CLShopRequest.h"
#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "app/UserInfoSprite.h"
#include "app/WealthBar.h"
#include "city/CLShelfPanel.h"
#include "city/NoviceGuide.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/NumberText.h"
#include "Common/RefUnits.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "data/SaturatingInt.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <cstdio>

using namespace protocol;

namespace {

constexpr int kReplyMsgId = 8;
constexpr int kJoinRequest = 9;
constexpr int kGiftMemoryRequest = 29;
constexpr int kWealthAddPriority = engine::Menu::kDefaultTouchPriority; // as a menu's items
constexpr int kStoreBackgroundNumber = 3;
constexpr const char* kCoolFont = "Arial";
constexpr float kShopManFontSize = 22;
const engine::Vec2 kOpenIconAt(425, 712); // on the background

// Where the six shelves stand (percent of the scene) and their z-orders, in reply order.
struct ShelfPlace {
    float x;
    float y;
    int z;
};
// Pairs run left then right, from the lowest row to the highest. Lower rows have the higher
// z-order, so they are drawn over the rows behind them. A place belongs to a reply index, so
// reordering this table moves shelves.
constexpr ShelfPlace kShelfPlaces[CLShelfsSceneLayer::kShelfCount] = {
    {6.5625f, 11.6f, 3}, {66.25f, 11.6f, 3}, {0.0f, 30.875f, 2},
    {71.09f, 30.8f, 2},  {6.5625f, 49.64f, 1}, {66.25f, 49.6f, 1},
};

CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

UserInfo* profile()
{
    return CLPlayerManager::shardPlayerManager()->getpUserInfo();
}

// The panel an item of a shelf menu belongs to (item -> menu -> panel).
CLShelfPanel* panelOfItem(engine::Ref* sender)
{
    // The walk up mirrors the nesting made in CLShelfPanel::initPanel. A sender that is no node,
    // or that sits in some other parent, gives null, and the press is then ignored.
    auto* item = dynamic_cast<engine::Node*>(sender);
    engine::Node* menu = item ? item->getParent() : nullptr;
    return menu ? dynamic_cast<CLShelfPanel*>(menu->getParent()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- messages

void CLShelfsSceneLayer::OnNetMessage(int msgid, const Json::Value& body)
{
    switch (msgid) {
    case CMD_WEALTH_REPLY:
        // The message body is not read: the profile must already hold the new balances when this
        // runs.
        if (const UserInfo* user = profile())
            showWealth(user->getMoneys(), user->getJetton());
        break;
    case CMD_REMOVETIME_REPLY: _CanceSmCool(); break;
    default: CLSceneLayer::OnNetMessage(msgid, body); break;
    }
}

// ---------------------------------------------------------------- recorded star totals

// The totals live in the scene manager's map (in memory only, empty at start), which only this
// scene reads and writes.
void CLShelfsSceneLayer::recordShelfStar(int smNo, int stars)
{
    scenes()->recordShelfStar(smNo, stars);
}

int CLShelfsSceneLayer::getShelfStar(int smNo)
{
    return scenes()->getShelfStar(smNo);
}

void CLShelfsSceneLayer::clearShelfStarsForTests()
{
    scenes()->ClearShelfStarMap();
}

std::string CLShelfsSceneLayer::formatCoolTime(int seconds)
{
    // Hours are not wrapped into days and grow past two digits when needed: 3725 gives 01:02:05
    // and 360000 gives 100:00:00. A negative time shows as zero.
    if (seconds < 0)
        seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// ---------------------------------------------------------------- building the scene

CLShelfsSceneLayer* CLShelfsSceneLayer::create()
{
    auto* layer = new CLShelfsSceneLayer();
    return engine::finishCreate(layer, layer->init());
}

bool CLShelfsSceneLayer::readReply(Json::Value& reply)
{
    Json::Value* stored = scenes()->GetJsonDataFromMsgID(kReplyMsgId);
    if (!stored) {
        engine::logWarning("shelves: no stored shelves reply; the scene is not built");
        return false;
    }
    // A deep copy, so the references init takes into the reply stay valid after the stored one is
    // removed.
    reply = *stored;
    const Json::Value& shelfs = memberOf(reply, "shelfs");
    // Element 0 is the shop manager and 1 to 6 are the shelves, so fewer than seven elements
    // cannot fill the scene. A reply that fails here is dropped at once; a good one stays stored
    // until init is done with it.
    if (!shelfs.isArray() || shelfs.size() < 1 + kShelfCount) {
        engine::logWarning("shelves: reply 8 \"shelfs\" holds %u elements, %d wanted; the scene is not built",
                           shelfs.isArray() ? shelfs.size() : 0u, 1 + kShelfCount);
        scenes()->RemoveJsonDataFromMsgID(kReplyMsgId);
        return false;
    }
    return true;
}

// The order of the steps matters. The shelves come first because they give the star total, then
// the manager, which sets iSmNo and its panel, then the countdown, which may clear bJihuo.
// addStatusIcon reads all of these, and the new total is recorded only after it has compared the
// old one.
bool CLShelfsSceneLayer::init()
{
    if (!CLSceneLayer::init())
        return false;
    // 1. Kind, sound, the stored reply.
    setnCTIndex(CLScene_ShelfScene);
    // While this value stands, the talk bubble plays its sound; leaving for the city or a stage
    // replaces it.
    nGSceneIndex = kSceneStay;
    Json::Value reply;
    if (!readReply(reply))
        return false;
    setContentSize(engine::Director::getInstance().getWinSize());
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kShowSound);
    CLSceneManager* manager = scenes();
    // A reply without gifts leaves the manager's earlier number untouched.
    if (hasMember(reply, "gifts"))
        manager->setiCleanNeedNum(asIntModestyle(memberOf(reply, "gifts")));
    nStoreNo = asIntModestyle(memberOf(reply, "storeno"));
    nStartNum = asIntModestyle(memberOf(reply, "startnum"));
    if (UserInfo* user = profile())
        user->setnStoreNo(nStoreNo);
    manager->setnCheckShopNo(nStoreNo);
    setTouchEnabled(true);

    // 2. Background and the top bar.
    addBackground();
    addTopBar();
    // 3. Exit.
    addExit();
    // 4. Shelves.
    const Json::Value& shelfs = reply["shelfs"];
    addShelves(shelfs);
    // 5. Shop manager.
    addShopManager(shelfs[0]);
    // 6. Cool-down label and countdown.
    pShopManSchTTF = engine::LabelTTF::create("", kCoolFont, refUnits(kShopManFontSize));
    pShopManSchTTF->setColor(engine::Color3B(102, 102, 102));
    pShopManSchTTF->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 35, 76));
    addChild(pShopManSchTTF, kCoolLabelZOrder);
    // With one second or more left this clears bJihuo, so it has to run before the status icon is
    // chosen. It also needs the label created just above, since it returns early without one.
    StartSchTime(asIntModestyle(memberOf(shelfs[0], "bufftime")));
    // 7. The shop manager's status.
    addStatusIcon();
    // 8. Record the total, settle the new player, drop the reply, start the jumps and the bubble's clean-up.
    recordShelfStar(iSmNo, nAllStars);
    if (UserInfo* user = profile())
        user->setbNewPlayer(false);
    manager->RemoveJsonDataFromMsgID(kReplyMsgId);
    scheduleOnce([this](float dt) { startShelfJumps(dt); }, 5, "CLShelfsSceneLayer::startShelfJumps");
    // This timer runs on its own beat, apart from the manager's squash that adds the bubble, so a
    // bubble lasts until the next run and not for a fixed time.
    schedule([this](float dt) { RemoveShopManStr(dt); }, "CLShelfsSceneLayer::RemoveShopManStr", 2);
    return true;
}

bool CLShelfsSceneLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return true; // the scene takes every touch; only its menus (above it) react
}

void CLShelfsSceneLayer::addBackground()
{
    char name[64];
    std::snprintf(name, sizeof name, "Image/LoginLayer/StoreBG%d.png", kStoreBackgroundNumber);
    engine::Sprite* background = engine::Sprite::create(name);
    if (!background) {
        engine::logWarning("shelves: background %s is missing", name);
        return;
    }
    background->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 50, 50));
    addChild(background, 0, kBackgroundTag);
}

void CLShelfsSceneLayer::addTopBar()
{
    if (UserInfoSprite* panel = UserInfoSprite::create()) {
        panel->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 24.1f, 93.5f));
        addChild(panel, kTopZOrder);
    }
    const UserInfo* user = profile();
    addWealthBar(96.3f, WealthBar::kMoney, user ? user->getMoneys() : 0, pMoneyFont);
    addWealthBar(89.3f, WealthBar::kCard, user ? user->getJetton() : 0, pCardFont);
}

// The font parameter is a reference to the scene's own member, through which showWealth later
// updates the number. It is left unchanged when the bar cannot be created.
void CLShelfsSceneLayer::addWealthBar(float yPercent, WealthBar::Kind kind, int value, engine::LabelBMFont*& font)
{
    WealthBar* bar = WealthBar::create(kind, value, true);
    if (!bar)
        return;
    bar->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 83.5f, yPercent));
    if (Button* add = bar->getpAddBtn()) {
        add->nPriority = kWealthAddPriority;
        add->setClickHandler(this, &CLShelfsSceneLayer::onWealthAddPress);
    }
    addChild(bar, kTopZOrder);
    font = bar->getpBalanceFont();
}

void CLShelfsSceneLayer::addExit()
{
    engine::Sprite* normal = engine::Sprite::create(kExitNormal);
    engine::Sprite* selected = engine::Sprite::create(kExitSelected);
    if (!normal || !selected)
        return;
    auto* item = engine::MenuItemSprite::create(normal, selected, nullptr, this, &CLShelfsSceneLayer::onExitPress);
    item->setPosition(engine::Vec2(getContentSize().width / 2, item->getContentSize().height / 2 + refUnits(10)));
    pShelfsMenu = engine::Menu::createWithItem(item);
    pShelfsMenu->setPosition(engine::Vec2(0, 0));
    addChild(pShelfsMenu, kTopZOrder);
    pExitItem = item;
    NoviceGuide::show(GuidePoint::ShelvesExit, item);
}

void CLShelfsSceneLayer::addShelves(const Json::Value& shelfs)
{
    // Summed wide and clamped: each shelf's stars may be any int the server sends.
    long long stars = nAllStars;
    // Starts at 1 because element 0 is the shop manager, whose stars do not count towards the
    // total.
    for (int k = 1; k <= kShelfCount; ++k) {
        const Json::Value& element = shelfs[k];
        const int no = asIntModestyle(memberOf(element, "No"));
        const ShelfInfo* info = JsonDataManager::shardJDManager()->GetShelfInfoFromNo(no);
        // The class only selects the picture: class 2 loads GoodsShelf2.png. A shelf unknown to
        // the static data still gets a panel and can be pressed.
        const int classNo = info ? info->getnClassNo() : 1;
        if (!info)
            engine::logWarning("shelves: shelf %d has no static record; class 1 is shown", no);
        char picture[64];
        std::snprintf(picture, sizeof picture, "Image/ShelfLayer/GoodsShelf%d.png", classNo);
        // The same picture is loaded into two sprites because a node can have only one parent, and
        // the item needs one for each state.
        CLShelfPanel* panel = CLShelfPanel::create(element, engine::Sprite::create(picture),
                                                   engine::Sprite::create(picture), nullptr, this,
                                                   &CLShelfsSceneLayer::onShelfMenuPress);
        if (!panel) {
            engine::logWarning("shelves: shelf %d (picture %s) could not be built", no, picture);
            // A skipped shelf leaves its place empty and the others keep theirs, as places go by
            // k. Its stars are missing from the total, and it takes no turn in the jumps.
            continue;
        }
        const ShelfPlace& place = kShelfPlaces[k - 1];
        panel->setAnchorPoint(engine::Vec2(0, 0));
        panel->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), place.x, place.y));
        addChild(panel, place.z, no);
        vShelfPanels.push_back(panel);
        stars += panel->getpShelfData()->getnStars();
        if (k == 1)
            NoviceGuide::show(GuidePoint::ShelvesFirstShelf, panel->getpItem());
    }
    nAllStars = clampToInt(stars);
}

void CLShelfsSceneLayer::addShopManager(const Json::Value& element)
{
    iSmNo = asIntModestyle(memberOf(element, "No"));
    CLSceneManager* manager = scenes();
    // Preselects the manager's shelf in the scene manager; a press on any shelf overwrites it with
    // that shelf's number.
    manager->setnCheckShelf(iSmNo);
    manager->setnCheckShopNo(nStoreNo);
    pShopManPanel = CLShelfPanel::create(element, engine::Sprite::create(kShopManPicture),
                                         engine::Sprite::create(kShopManPicture), nullptr, this,
                                         &CLShelfsSceneLayer::onShopManagerPress);
    if (!pShopManPanel) {
        engine::logWarning("shelves: the shop manager could not be built");
        return;
    }
    pSMMenu = pShopManPanel->getpMenu();
    // With the anchor at the lower edge, the squash below stretches the figure upwards while its
    // base stays in place.
    pShopManPanel->setAnchorPoint(engine::Vec2(0.2f, 0));
    pShopManPanel->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 36.5625f, 56));
    addChild(pShopManPanel, 0, iSmNo);
    // One round takes 5.4 seconds: a wait of 5, then two scalings of 0.2 each. The bubble is added
    // at the end of every round. The action runs on a child of this scene, which the callback's
    // captured pointer relies on.
    auto* squash = engine::Sequence::create(engine::DelayTime::create(5), engine::ScaleTo::create(0.2f, 0.95f, 1.05f),
                                            engine::ScaleTo::create(0.2f, 1.0f),
                                            engine::CallFunc::create([this]() { AddShopManStr(); }));
    pShopManPanel->runAction(engine::RepeatForever::create(squash));
}

void CLShelfsSceneLayer::addStatusIcon()
{
    if (!pShopManPanel)
        return;
    const char* picture = nullptr;
    bool opening = false;
    // Too few stars outrank the countdown: the lock shows whether or not the manager is resting,
    // and the disabled item no longer takes presses. With 12 stars needed, 11 lock it and 12 do
    // not.
    if (nAllStars < nStartNum) {
        picture = kLockIcon;
        pShopManPanel->getpItem()->setEnabled(false);
    } else if (bJihuo) {
        // The map still holds the total recorded earlier, since init records the new one after
        // this method. With 12 stars needed and 13 now, an earlier 10 plays the opening, while an
        // earlier 0 or 12 shows the icon at once.
        const int before = getShelfStar(iSmNo);
        opening = before != 0 && before < nStartNum;
        picture = kOpenIcon;
    } else {
        picture = kRestIcon;
    }
    engine::Sprite* icon = engine::Sprite::create(picture);
    if (!icon)
        return;
    icon->setPosition(CLSceneManager::GetProportionPon2(pShopManPanel->getContentSize(), 27.5f, 25));
    pShopManPanel->addChild(icon, 5, kStatusIconTag);
    if (opening) {
        // The icon starts tiny and invisible and waits one second. The old lock fades out within
        // the first half second, so the two do not overlap.
        icon->setScale(0.1f);
        icon->setOpacity(0);
        icon->runAction(engine::Sequence::create(
            engine::DelayTime::create(1),
            engine::Spawn::create(engine::ScaleTo::create(0.5f, 1.0f), engine::FadeIn::create(0.5f))));
        playOpening();
    }
}

void CLShelfsSceneLayer::playOpening()
{
    // Set before the pictures are checked, so it records that the opening was due even if no lock
    // could be shown.
    bOpeningPlayed = true;
    engine::Node* background = getChildByTag(kBackgroundTag);
    engine::Sprite* lock = engine::Sprite::create(kLockIcon);
    if (!background || !lock)
        return;
    lock->setPosition(refUnits(kOpenIconAt.x), refUnits(kOpenIconAt.y));
    background->addChild(lock, 1, kOpeningLockTag);
    // The lock grows to one and a half times its size while fading, then removes itself, so
    // nothing has to track it.
    lock->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleBy::create(0.5f, 1.5f), engine::FadeOut::create(0.5f)),
        engine::RemoveSelf::create()));
}

// ---------------------------------------------------------------- balances

void CLShelfsSceneLayer::showWealth(int moneys, int jetton)
{
    // Either font may be absent when its bar could not be created; the other balance is still
    // updated.
    if (pMoneyFont)
        pMoneyFont->setString(numberText(moneys));
    if (pCardFont)
        pCardFont->setString(numberText(jetton));
}

void CLShelfsSceneLayer::onWealthAddPress(engine::Node* /*sender*/)
{
    CLShopRequest::OpenForMoreCurrency();
}

// ---------------------------------------------------------------- shelves and the shop manager

void CLShelfsSceneLayer::sendJoin(int storeNo, int shelfNo, bool shopManager)
{
    CLSceneManager* manager = scenes();
    // A join from here is never a repeat from inside a stage: the reply loads the stage's pictures.
    manager->setnBuildPveAtOnce(0);
    Json::Value body(Json::objectValue);
    body["storeNo"] = storeNo;
    body["shelfNo"] = shelfNo;
    body["mode"] = 1;
    if (!CLNetWorkManager::shardNetWorkManager()->SendNetMessage(kJoinRequest, body))
        engine::logWarning("shelves: the join request could not be sent");
    manager->BeginNetToChangeScene(this, &CLShelfsSceneLayer::AdvImageLoadEnd);
    bClickSM = shopManager;
    nGSceneIndex = kScenePve;
}

void CLShelfsSceneLayer::onShelfMenuPress(engine::Ref* sender)
{
    CLShelfPanel* panel = panelOfItem(sender);
    if (!panel)
        return;
    const CLShelfData* shelf = panel->getpShelfData();
    CLSceneManager* manager = scenes();
    manager->setnCheckShopNo(nStoreNo);
    // The scene manager keeps the choice beyond this scene's own members, so it is stored before
    // the join is sent.
    manager->setnCheckShelf(shelf->getnNomber());
    sendJoin(nStoreNo, shelf->getnNomber(), false);
    CLAnalyticsEvents::ShelfPressed(shelf->getsShelfID());
}

void CLShelfsSceneLayer::onShopManagerPress(engine::Ref* /*sender*/)
{
    if (!pShopManPanel)
        return;
    const int no = pShopManPanel->getpShelfData()->getnNomber();
    CLSceneManager* manager = scenes();
    // Stored on both paths: after a skipped cool-down, _CanceSmCool reads the store and shelf back
    // from here to build its join.
    manager->setnCheckShopNo(nStoreNo);
    manager->setnCheckShelf(no);
    // bJihuo is true when the manager is rested. Otherwise the press asks to end the rest, and the
    // join waits for the reply. The key in that request is spelled shelfno, while the join uses
    // shelfNo.
    if (bJihuo) {
        sendJoin(nStoreNo, no, true);
        return;
    }
    manager->setiShopManNo(no);
    manager->SetWaitNetLayer(true);
    Json::Value body(Json::objectValue);
    body["shelfno"] = no;
    if (!CLNetWorkManager::shardNetWorkManager()->SendNetMessage(kGiftMemoryRequest, body))
        engine::logWarning("shelves: the cool-down request could not be sent");
}

void CLShelfsSceneLayer::onExitPress(engine::Ref* /*sender*/)
{
    // Set before the load begins, because AdvImageLoadEnd chooses the city by this value.
    nGSceneIndex = kSceneCity;
    CLSceneManager* manager = scenes();
    manager->BeginNetToChangeScene(this, &CLShelfsSceneLayer::AdvImageLoadEnd);
    manager->BeginLoadAdvImages(2, 0);
}

void CLShelfsSceneLayer::AdvImageLoadEnd()
{
    if (nGSceneIndex == kSceneCity)
        scenes()->ChangeToNewScene(CLScene_MainScene);
    else if (nGSceneIndex == kScenePve)
        scenes()->ChangeToNewScene(CLScene_PveScene, bClickSM ? 1 : 0);
    else
        engine::logWarning("shelves: nothing to open for scene index %d", nGSceneIndex);
}

// ---------------------------------------------------------------- cool-down

void CLShelfsSceneLayer::StartSchTime(int seconds)
{
    if (!pShopManSchTTF)
        return;
    // Nothing left to wait for: only the label is hidden, and bJihuo keeps the value it had.
    if (seconds < 1) {
        pShopManSchTTF->setVisible(false);
        return;
    }
    pShopManSchTTF->setVisible(true);
    bJihuo = false;
    nCoolTime = seconds;
    pShopManSchTTF->setString(formatCoolTime(nCoolTime));
    // The first tick comes a second later: 90 shows 00:01:30 at once and 00:01:29 after it.
    schedule(&CLShelfsSceneLayer::CoolTimeSch, 1.0f);
}

void CLShelfsSceneLayer::CoolTimeSch(float /*dt*/)
{
    --nCoolTime;
    if (pShopManSchTTF)
        pShopManSchTTF->setString(formatCoolTime(nCoolTime));
    // From 1 the count drops to 0 and the countdown ends in the same tick; EndSchTime then takes
    // the timer off, so the count does not run below zero.
    if (nCoolTime <= 0)
        EndSchTime();
}

void CLShelfsSceneLayer::EndSchTime()
{
    unschedule(&CLShelfsSceneLayer::CoolTimeSch);
    nCoolTime = 0;
    if (pShopManSchTTF)
        pShopManSchTTF->setVisible(false);
    bJihuo = true;
    // A store still short of stars keeps its lock: the rest ending does not open the fight.
    if (nAllStars < nStartNum || !pShopManPanel)
        return;
    // The rest icon sat on the manager's panel, but the open icon goes on the background, at the
    // same spot where playOpening shows its lock.
    pShopManPanel->removeChildByTag(kStatusIconTag);
    engine::Node* background = getChildByTag(kBackgroundTag);
    if (engine::Sprite* icon = background ? engine::Sprite::create(kOpenIcon) : nullptr) {
        icon->setPosition(refUnits(kOpenIconAt.x), refUnits(kOpenIconAt.y));
        background->addChild(icon, 1);
    }
}

// Runs when the server has lifted the rest. The countdown stops without passing through
// EndSchTime, so the icon and bJihuo stay as they are, and the join follows at once.
void CLShelfsSceneLayer::_CanceSmCool()
{
    unschedule(&CLShelfsSceneLayer::CoolTimeSch);
    if (pShopManSchTTF)
        pShopManSchTTF->setVisible(false);
    CLSceneManager* manager = scenes();
    sendJoin(manager->getnCheckShopNo(), manager->getnCheckShelf(), true);
}

// ---------------------------------------------------------------- talk bubble and jumps

void CLShelfsSceneLayer::AddShopManStr()
{
    // Stores numbered below the shop lock value get no bubble: with a value of 3, store 2 stays
    // silent and store 3 talks.
    if (nStoreNo < scenes()->getnShopLock())
        return;
    // Takes away a bubble that is still up, so there is at most one and the pointer does not lose
    // track of the older one.
    RemoveShopManStr(0);
    pShopManBubble = engine::Scale9Sprite::create(kBubblePicture);
    if (!pShopManBubble)
        return;
    pShopManBubble->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pShopManBubble->setPreferredSize(engine::Size(refUnits(200), refUnits(70)));
    pShopManBubble->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 31.25f, 80.2f));
    addChild(pShopManBubble, kBubbleZOrder, kBubbleTag);
    pShopManStrTTF = engine::LabelTTF::create(CLChangeString::sharedChangeString()->GetChangeString("ShopManTalk"),
                                              kCoolFont, refUnits(kShopManFontSize));
    pShopManStrTTF->setColor(engine::Color3B(255, 0, 0));
    pShopManStrTTF->setPosition(CLSceneManager::GetProportionPon2(pShopManBubble->getContentSize(), 50, 50));
    pShopManBubble->addChild(pShopManStrTTF, 1);
    if (nGSceneIndex == kSceneStay)
        CLSoundManager::sharedSoundManager()->PlayEffectSound(kComeFightSound);
}

void CLShelfsSceneLayer::RemoveShopManStr(float /*dt*/)
{
    if (!pShopManBubble)
        return;
    // The text is a child of the bubble and goes with it, so both pointers are cleared together;
    // the next timer run then finds nothing to do.
    pShopManBubble->removeFromParentAndCleanup(true);
    pShopManBubble = nullptr;
    pShopManStrTTF = nullptr;
}

void CLShelfsSceneLayer::startShelfJumps(float /*dt*/)
{
    nNextJump = 0;
    jumpNextShelf(0);
}

void CLShelfsSceneLayer::jumpNextShelf(float /*dt*/)
{
    if (vShelfPanels.empty())
        return;
    // Only panels that were built are in the list, so the turn wraps at its real length. With six,
    // the index runs 0 to 5 and returns to 0, a round of about 19 seconds.
    CLShelfPanel* panel = vShelfPanels[nNextJump % vShelfPanels.size()];
    nNextJump = (nNextJump + 1) % vShelfPanels.size();
    // The two moves cancel out, so the shelf ends where it began. Both finish within 0.2 seconds,
    // long before the next jump 3.2 seconds later.
    panel->runAction(engine::Sequence::create(engine::MoveBy::create(0.1f, engine::Vec2(0, refUnits(30))),
                                              engine::MoveBy::create(0.1f, engine::Vec2(0, refUnits(-30)))));
    scheduleOnce([this](float dt) { jumpNextShelf(dt); }, 3.2f, "CLShelfsSceneLayer::jumpNextShelf");
}
