/*
 * Runs one question stage, either at an ordinary shelf or against the shop manager. init reads the
 * join reply, picks the shelf and builds one of two screens; a countdown or a menu tap then calls
 * BeginToPve. From there the server leads: EndSchTime sends an answer, and the reply reaches
 * UpdateTopicLayer, which shows the question and restarts the clock, until a round-end push opens
 * a result screen. bEnded shuts out late questions, bTicking mirrors whether onTimeFrame is
 * scheduled, and pYinhuaIcon is the one stamp that can still be caught.
 */
#include "pve/CLPveSceneLayer.h"
#include "pve/CLPveSprite.h"

#include "pve/CLFightPropItem.h"
#include "pve/CLPveGiveupLayer.h"
#include "pve/CLPveGuide.h"
#include "pve/CLPveResultLayer.h"
#include "pve/CLPveSMangerLayer.h"

#include "app/CLAnimationManager.h"
#include "app/CLShopRequest.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "app/WealthBar.h"
#include "app/UserInfoSprite.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "app/CLNetWorkManager.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "data/SaturatingInt.h"
#include "data/UserInfo.h"
#include "data/playerCardJueseInfo.h"

#include "engine/ActionEase.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/ActionProgress.h"
#include "engine/ActionSpline.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/GUIReader.h"
#include "engine/UILayer.h"
#include "engine/UIWidgets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace protocol;

namespace {

using engine::Vec2;

constexpr const char* kArial = "Arial";
constexpr const char* kTimerFont = "Data/strings/shuzu3.fnt";
// Each countdown step finds the picture of the step before by this tag and removes it, so two
// digits do not stand on top of each other.
constexpr int kCountDownTag = 2525;
constexpr int kLifeBarZ = 10;
constexpr float kLifeBarHeightPercent = 91; // of the question board
constexpr float kBossBarHeightPercent = 80;  // of the window

// Life bar segments as percentages of the bar.
constexpr Vec2 kLifeSegments[10] = {{4.395605f, 25},      {14.468864f, 26.5625f}, {24.725275f, 28.125f},
                                    {34.798534f, 29.6875f}, {44.871796f, 32.8125f}, {55.12821f, 35.9375f},
                                    {65.38461f, 39.0625f},  {75.64103f, 42.1875f},  {85.89744f, 46.875f},
                                    {95.6044f, 51.5625f}};



CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

// May be null when no user is loaded. The callers in this file test for that and either fall back
// to 0 or a stored number, or skip the step.
UserInfo* profile()
{
    return CLPlayerManager::shardPlayerManager()->getpUserInfo();
}

void playSound(const std::string& name)
{
    CLSoundManager::sharedSoundManager()->PlayEffectSound(name);
}

} // namespace

// ---------------------------------------------------------------- factories and tables



std::pair<std::string, std::string> CLPveSceneLayer::TopicIconsForClass(int classNo)
{
    // Row classNo - 1 holds the two pictures, so class 1 gives AchiIcon_IQ and AchiIcon_SH. Class
    // 0 or 13 gives a pair of empty names, which buildNormal takes as "place no icons".
    static const char* const icons[12][2] = {
        {"AchiIcon_IQ.png", "AchiIcon_SH.png"}, {"AchiIcon_XW.png", "AchiIcon_IQ.png"},
        {"AchiIcon_XW.png", "AchiIcon_DL.png"}, {"AchiIcon_SH.png", "AchiIcon_KX.png"},
        {"AchiIcon_SS.png", "AchiIcon_YL.png"}, {"AchiIcon_YX.png", "AchiIcon_YL.png"},
        {"AchiIcon_XW.png", "AchiIcon_WS.png"}, {"AchiIcon_WS.png", "AchiIcon_TY.png"},
        {"AchiIcon_SS.png", "AchiIcon_WS.png"}, {"AchiIcon_YL.png", "AchiIcon_TY.png"},
        {"AchiIcon_SH.png", "AchiIcon_DL.png"}, {"AchiIcon_KX.png", "AchiIcon_YX.png"},
    };
    if (classNo < 1 || classNo > 12)
        return {};
    return {icons[classNo - 1][0], icons[classNo - 1][1]};
}

// Returns fractions of the shelf picture's width and height, not pixels; buildNormal multiplies
// them by the picture's size. Index 7 falls into column 3 like index 3. Class 4 with i = 2
// normally gives (0.68, 0.72), but on shelf 4 it gives (0.38, 0.54). Classes 3 and 9 have no row.
Vec2 CLPveSceneLayer::GoodsPosition(int classNo, int shelfNo, int i)
{
    // Rows for i = 0, 1, 2 and i >= 3; classes without a row put every decoration at (0, 0).
    struct Row {
        int classNo;
        Vec2 at[4];
    };
    static const Row rows[] = {
        {1, {{0.30f, 0.88f}, {0.10f, 0.64f}, {0.13f, 0.40f}, {0.13f, 0.40f}}},
        {2, {{0.34f, 0.85f}, {0.34f, 0.85f}, {0.34f, 0.85f}, {0.34f, 0.85f}}},
        {4, {{0.38f, 0.94f}, {0.08f, 0.71f}, {0.68f, 0.72f}, {0.38f, 0.54f}}},
        {5, {{0.58f, 0.88f}, {0.58f, 0.63f}, {0.12f, 0.65f}, {0.12f, 0.65f}}},
        {6, {{0.68f, 0.46f}, {0.68f, 0.46f}, {0.68f, 0.46f}, {0.68f, 0.46f}}},
        {7, {{0.78f, 0.96f}, {0.78f, 0.96f}, {0.78f, 0.96f}, {0.78f, 0.96f}}},
        {8, {{0.17f, 0.86f}, {0.12f, 0.56f}, {0.53f, 0.36f}, {0, 0}}},
        {10, {{0.12f, 0.68f}, {0.12f, 0.68f}, {0.12f, 0.68f}, {0.12f, 0.68f}}},
        {11, {{0.67f, 0.23f}, {0.12f, 0.68f}, {0.14f, 0.45f}, {0, 0}}},
        {12, {{0.56f, 0.52f}, {0.06f, 0.80f}, {0.35f, 0.47f}, {0.56f, 0.52f}}},
    };
    // A negative index would read in front of the row, since the limit below only caps the upper
    // end.
    if (i < 0)
        return Vec2(0, 0);
    const int column = std::min(i, 3);
    for (const Row& row : rows) {
        if (row.classNo != classNo)
            continue;
        // Two shelves put their third decoration elsewhere (and class 5 its later ones with it).
        if (classNo == 4 && shelfNo == 4 && column == 2)
            return Vec2(0.38f, 0.54f);
        if (classNo == 5 && shelfNo == 5 && column >= 2)
            return Vec2(0.58f, 0.63f);
        return row.at[column];
    }
    return Vec2(0, 0);
}

// Horizontal places of a card's stars, as percentages of the card widget's width. InitWinLayer
// takes 3 off each, so a single star ends up at 53.5. A count outside 1 to 5 gives an empty list
// and the card is shown without stars.
std::vector<float> CLPveSceneLayer::CardStarPercents(int stars)
{
    switch (stars) {
    case 1: return {56.5f};
    case 2: return {46.5f, 68.5f};
    case 3: return {32.5f, 56.5f, 75.5f};
    case 4: return {23.5f, 45.5f, 66.5f, 88.5f};
    case 5: return {10.5f, 32.5f, 56.5f, 75.5f, 98.5f};
    default: return {};
    }
}

// Names must match the widgets in the win layout. A single card borrows card3_1 from the set of
// three, while two cards have a pair of their own. The result is empty for 0 and also for 4 or
// more, so the caller has to limit the count first.
std::vector<std::string> CLPveSceneLayer::CardWidgetNames(int distinct)
{
    switch (distinct) {
    case 1: return {"card3_1"};
    case 2: return {"card2_0", "card2_1"};
    case 3: return {"card3_0", "card3_1", "card3_2"};
    default: return {};
    }
}

// Widgets to switch on for a star count; the names belong to the win layout. One star reuses star1
// from the set of three, two stars use star3 and star4. Counts outside 1 to 3 switch nothing on.
std::vector<std::string> CLPveSceneLayer::StarWidgetNames(int stars)
{
    switch (stars) {
    case 1: return {"star1"};
    case 2: return {"star3", "star4"};
    case 3: return {"star0", "star1", "star2"};
    default: return {};
    }
}

// Groups the won cards by number: [7, 5, 0, 5] becomes {5: 2, 7: 1}. An entry that reads as 0 is
// no card and is left out. The map is sorted by card number, which also settles the order on the
// win screen.
std::map<int, int> CLPveSceneLayer::CountCards(const Json::Value& cards)
{
    std::map<int, int> counts;
    if (!cards.isArray())
        return counts;
    for (const Json::Value& card : cards) {
        const int no = asIntModestyle(card);
        if (no != 0)
            ++counts[no];
    }
    return counts;
}

// ---------------------------------------------------------------- building

CLPveSceneLayer* CLPveSceneLayer::create(bool smStyle)
{
    auto* layer = new CLPveSceneLayer();
    return engine::finishCreate(layer, layer->init(smStyle));
}

engine::Size CLPveSceneLayer::windowSize() const
{
    return engine::Director::getInstance().getWinSize();
}

// The order matters: shelf, class and store numbers are set first because the build steps use them
// to choose pictures, icons and positions. The stored join reply is removed only at the end, after
// buildNormal has read the goods from it.
bool CLPveSceneLayer::init(bool smStyle)
{
    if (!CLSceneLayer::init())
        return false;
    bSMStyle = smStyle;
    setContentSize(windowSize());
    // The random source is a function object, read through nextRandom. The mask keeps the value at
    // 0 or above, so the remainders taken in randomAction and CreateyinhuaIcon start at 0.
    m_random = []() { return static_cast<int>(lrand48() & 0x7fffffff); };

    // The join reply names the shelf; its record gives the class.
    CLSceneManager* manager = scenes();
    // The scene manager's last join data is the fallback; a join reply still stored under its
    // message id takes precedence. Both are copied into join, so removing the stored message later
    // does not pull the data away from under the build.
    Json::Value join = manager->getvLastJoinData();
    if (const Json::Value* stored = manager->GetJsonDataFromMsgID(CMD_JOIN_REPLY))
        join = *stored;
    nShelfNo = asIntModestyle(memberOf(join, "shelfno"));
    if (const ShelfInfo* shelf = JsonDataManager::shardJDManager()->GetShelfInfoFromNo(nShelfNo))
        nClassNo = shelf->getnClassNo();
    else
        engine::logWarning("stage: no shelf record %d", nShelfNo);
    if (UserInfo* user = profile())
        nStoreNo = user->getnStoreNo();
    // Keeps the shelf this stage was joined for. nShelfNo is raised when the player taps "Next",
    // while this number stays and serves the gift offer, the shop manager's fail screen and the
    // repeated join after a cool-down.
    iBossShelfNo = nShelfNo;

    buildCommon();
    if (bSMStyle)
        buildShopManager();
    else
        buildNormal(join);

    // 7. The join reply has been read; the scene kind.
    manager->RemoveJsonDataFromMsgID(CMD_JOIN_REPLY);
    setnCTIndex(CLScene_PveScene);
    return true;
}

void CLPveSceneLayer::buildCommon()
{
    const engine::Size win = windowSize();
    // 1. The background.
    pBackground = engine::Sprite::create("Image/LoginLayer/StoreBG3.png");
    if (pBackground) {
        pBackground->setPosition(win.width / 2, win.height / 2);
        addChild(pBackground, 0, kBackgroundTag);
    }
    //    The player info panel, a little smaller on screens of 3:2 or wider.
    if (UserInfoSprite* panel = UserInfoSprite::create()) {
        const bool wide = scenes()->getdAspectRatio() <= 1.5;
        panel->setScale(wide ? 0.85f : 1.0f);
        panel->setPosition(CLSceneManager::GetProportionPon2(win, wide ? 20.6f : 24.1f, wide ? 94.0f : 93.5f));
        addChild(panel, 0, kPlayerPanelTag);
    }

    // 2. The give-up button, hidden until the first question.
    engine::MenuItemSprite* giveUp = scenes()->AddMenuButton(
        "Image/PveLayer/CP_GiveupIcon_N.png", "Image/PveLayer/CP_GiveupIcon_N.png",
        CLSceneManager::GetProportionPon2(win, 93.5f, 95.7f), this, this, &CLPveSceneLayer::onGiveupMenuPress, 0);
    if (giveUp) {
        // The menu around the button is what gets hidden and shown, not the button itself. If the
        // parent is no Menu the pointer is null, and the later users test for that.
        pGiveUpMenu = dynamic_cast<engine::Menu*>(giveUp->getParent());
        if (pGiveUpMenu)
            pGiveUpMenu->setVisible(false);
    }
}

// Builds the ordinary stage's waiting screen. The shelf, the two bars and the topic icons stay for
// the countdown and are taken away by FrameTime; the stamp menu and the prop menu made at the end
// stay for the questions.
void CLPveSceneLayer::buildNormal(const Json::Value& join)
{
    const engine::Size win = windowSize();
    // 3. The city's money and card bars, with plain add icons; they go with the countdown.
    const UserInfo* user = profile();
    // The tags in this table are the ones FrameTime uses to remove the bars, so a bar added here
    // needs its tag in that list too. Without a user both balances show 0.
    const struct {
        WealthBar::Kind kind;
        float y;
        int tag;
        int balance;
    } bars[2] = {{WealthBar::kMoney, 96.3f, kMoneyBarTag, user ? user->getMoneys() : 0},
                 {WealthBar::kCard, 89.3f, kCardBarTag, user ? user->getJetton() : 0}};
    for (const auto& b : bars) {
        if (WealthBar* bar = WealthBar::create(b.kind, b.balance, false)) {
            bar->setPosition(CLSceneManager::GetProportionPon2(win, 83.5f, b.y));
            addChild(bar, 1, b.tag);
        }
    }
    // 4. Topic icons of the shelf class.
    const auto icons = TopicIconsForClass(nClassNo);
    // TopicIconsForClass fills both names or neither, so testing the first one is enough.
    if (!icons.first.empty()) {
        if (engine::Sprite* first = engine::Sprite::create("Image/BackPack/" + icons.first)) {
            first->setPosition(CLSceneManager::GetProportionPon2(win, 15, 81));
            addChild(first, 10, kFirstIconTag);
        }
        if (engine::Sprite* second = engine::Sprite::create("Image/BackPack/" + icons.second)) {
            second->setPosition(CLSceneManager::GetProportionPon2(win, 33, 81));
            addChild(second, 10, kSecondIconTag);
        }
    }

    //    The shelf with one twinkling decoration per good.
    const std::string shelfPicture = nClassNo == kShopManagerClass
                                         ? std::string("Image/ShelfLayer/SL_SMIcon_N.png")
                                         : "Image/ShelfLayer/GoodsShelf" + std::to_string(nClassNo) + ".png";
    pShowGoodsBG = engine::Sprite::create(shelfPicture);
    if (pShowGoodsBG && pBackground) {
        pShowGoodsBG->setScale(1.4f);
        const engine::Size bg = pBackground->getContentSize();
        // The shelf hangs on the background, so its place is counted in the background picture's
        // own coordinates: horizontally in the middle, 110 reference units below the centre.
        pShowGoodsBG->setPosition(bg.width / 2, bg.height / 2 - refUnits(110));
        pBackground->addChild(pShowGoodsBG, 10);
        const engine::Size shelf = pShowGoodsBG->getContentSize();
        const Json::Value& goods = memberOf(join, "goods");
        // Goods that are missing or not a list count as none; the shelf then stands without
        // decorations.
        const int count = goods.isArray() ? static_cast<int>(goods.size()) : 0;
        CLAnimationManager* animations = CLAnimationManager::sharedAnimationManager();
        for (int i = 0; i < count; ++i) {
            engine::Animation* star = animations->animationWithName("star", 0.041f);
            engine::Sprite* sprite = animations->spriteWithAnimation(star);
            // The same animation is asked for on each pass, so once it is missing the loop ends
            // instead of logging one warning per good.
            if (!sprite) {
                engine::logWarning("stage: the star animation is missing");
                break;
            }
            const Vec2 at = GoodsPosition(nClassNo, nShelfNo, i);
            sprite->setPosition(at.x * shelf.width, at.y * shelf.height);
            sprite->runAction(engine::RepeatForever::create(engine::Animate::create(star)));
            pShowGoodsBG->addChild(sprite, 20, i);
        }
    } else {
        engine::logWarning("stage: shelf picture %s is missing", shelfPicture.c_str());
        // The shelf picture can have loaded while the background did not. It then has no parent,
        // and the pointer is cleared so that FrameTime does not work on a sprite that was not
        // added to the stage.
        pShowGoodsBG = nullptr;
    }

    // 5. The countdown, 6. the stamp and prop menus.
    buildCountDown();
    pYinhuaMenu = engine::Menu::create();
    pYinhuaMenu->setPosition(0, 0);
    pYinhuaMenu->setTouchPriority(-1000);
    addChild(pYinhuaMenu, 2);
    buildPropMenu();
}

// The menu is built hidden and BeginToPve shows it once the countdown is over. Without a user it
// stays empty but still exists, so the show, hide and enable calls work on it unchanged.
void CLPveSceneLayer::buildPropMenu()
{
    pPorpMenu = engine::Menu::create();
    pPorpMenu->setPosition(0, 0);
    pPorpMenu->setContentSize(windowSize());
    pPorpMenu->setVisible(false);
    addChild(pPorpMenu, 1);
    UserInfo* user = profile();
    if (!user)
        return;
    // Counts the items really placed, not the props looked at. A prop whose item cannot be created
    // therefore leaves no gap, and the next one takes its position and tag.
    int placed = 0;
    const float xs[2] = {3.0f, 49.8f};
    for (const playerCardJueseInfo* prop : user->GetPveProps()) {
        CLFightPropItem* item = CLFightPropItem::create(
            prop->getnArtNo(), this, [this](engine::Ref* sender) { onPropMenuPress(sender); }, false);
        if (!item)
            continue;
        item->setAnchorPoint(Vec2(0, 0));
        item->setPosition(CLSceneManager::GetProportionPon2(pPorpMenu->getContentSize(), xs[placed], 1));
        pPorpMenu->addChild(item, 0, placed);
        ++placed;
    }
}

// Starts at 3 and shows the pictures no3, no2 and no1 for 1.2 seconds each, so the first question
// is asked for about 3.6 seconds after the stage appears.
void CLPveSceneLayer::buildCountDown()
{
    nEnterTime = 3;
    showCountDownStep();
}

// Shows the picture for nEnterTime as a radial sweep from 0 to 100 percent and calls FrameTime
// when the sweep is done. FrameTime calls back here for the next digit, so the two methods drive
// each other until the count reaches 0.
void CLPveSceneLayer::showCountDownStep()
{
    if (getChildByTag(kCountDownTag))
        removeChildByTag(kCountDownTag, true);
    const std::string picture = "Image/PveLayer/no" + std::to_string(nEnterTime) + ".png";
    playSound(kCountDownSound);
    engine::Sprite* sprite = engine::Sprite::create(picture);
    engine::ProgressTimer* timer = sprite ? engine::ProgressTimer::create(sprite) : nullptr;
    if (timer) {
        timer->setType(engine::ProgressTimer::Type::Radial);
        timer->setReverseDirection(true);
        timer->setPosition(CLSceneManager::GetProportionPon2(windowSize(), 81.0156f, 78.5f));
        addChild(timer, 10, kCountDownTag);
        timer->runAction(engine::Sequence::create(
            engine::ProgressFromTo::create(1.2f, 0, 100),
            engine::CallFunc::create([this]() { FrameTime(0); })));
    } else {
        engine::logWarning("stage: countdown picture %s is missing", picture.c_str());
        // A missing picture must not hold up the stage: a one-time timer of the same 1.2 seconds
        // takes over the part of the finished sweep.
        scheduleOnce(&CLPveSceneLayer::FrameTime, 1.2f);
    }
}

// Ends one countdown step. From 3 the first two calls lower nEnterTime to 2 and 1 and show the
// next picture; the third lowers it to 0, clears the waiting screen and starts the questions.
void CLPveSceneLayer::FrameTime(float /*dt*/)
{
    if (--nEnterTime > 0) {
        showCountDownStep();
        return;
    }
    // The countdown is over: its picture, the shelf and the bars and icons go.
    if (getChildByTag(kCountDownTag))
        removeChildByTag(kCountDownTag, true);
    if (pShowGoodsBG) {
        pShowGoodsBG->removeFromParent();
        pShowGoodsBG = nullptr;
    }
    for (int tag : {kMoneyBarTag, kCardBarTag, kSecondIconTag, kFirstIconTag}) {
        if (getChildByTag(tag))
            removeChildByTag(tag, true);
    }
    BeginToPve();
}

// Builds the shop manager's screen, which has no countdown: nothing happens until the player taps
// a button. It makes no prop menu, stamp menu or shelf either, which is why methods shared by both
// kinds of stage test those pointers for null.
void CLPveSceneLayer::buildShopManager()
{
    const engine::Size win = windowSize();
    CLChangeString* strings = CLChangeString::sharedChangeString();
    pSMNameBG = engine::Sprite::create("Image/PveLayer/CP_BossNameBG.png");
    if (pSMNameBG) {
        // Below the player panel, above the figure.
        pSMNameBG->setPosition(CLSceneManager::GetProportionPon2(win, 50, kBossBarHeightPercent));
        addChild(pSMNameBG, 3);
        engine::LabelTTF* name = engine::LabelTTF::create(strings->GetChangeString("ShopManager"), kArial, refUnits(28));
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(refUnits(300), pSMNameBG->getContentSize().height / 2);
        pSMNameBG->addChild(name, 1);
    }
    pSMForm = engine::Sprite::create("Image/ShelfLayer/SL_SMIcon_N.png");
    if (pSMForm) {
        pSMForm->setPosition(refUnits(320), refUnits(462));
        addChild(pSMForm, 2);
    }
    pSMMenu = engine::Menu::create();
    pSMMenu->setPosition(0, 0);
    addChild(pSMMenu, 4);
    const char* keys[2] = {"GiveGift", "KickIt"};
    // The index serves as the button's tag, and onBossMenuClicked decides by it: 0 gives the gift,
    // 1 starts the fight. The buttons stand at x = 180 and 180 + 290 = 470 reference units. A
    // missing picture drops that button alone.
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* normal = engine::Sprite::create("Image/BackPack/C_composite.png");
        engine::Sprite* selected = engine::Sprite::create("Image/BackPack/C_composite.png");
        if (!normal || !selected)
            continue;
        auto* item = engine::MenuItemSprite::create(normal, selected, nullptr, this, &CLPveSceneLayer::onBossMenuClicked);
        item->setPosition(refUnits(180 + 290.0f * i), refUnits(86));
        item->setTag(i);
        engine::LabelTTF* label = engine::LabelTTF::create(strings->GetChangeString(keys[i]), kArial, refUnits(32));
        label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        item->addChild(label, 1);
        pSMMenu->addChild(item, 0, i);
    }
    engine::Sprite* closeN = engine::Sprite::create("Image/PublicUI/Close.png");
    engine::Sprite* closeS = engine::Sprite::create("Image/PublicUI/Close.png");
    if (closeN && closeS) {
        auto* close = engine::MenuItemSprite::create(closeN, closeS, nullptr, this, &CLPveSceneLayer::onBossMenuClicked);
        close->setPosition(win.width - close->getContentSize().width / 2 - refUnits(10),
                           win.height - close->getContentSize().height / 2 - refUnits(10));
        close->setTag(2);
        pSMMenu->addChild(close, 0, 2);
    }
}

// Branches on the tags set in buildShopManager. The gift only opens the offer layer here; its
// outcome comes back later as CMD_DIRECTPASS_REPLY.
void CLPveSceneLayer::onBossMenuClicked(engine::Ref* sender)
{
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item)
        return;
    switch (item->getTag()) {
    case 0:
        // Status 2 asks for the gift offer, not the cool-down payment. kOfferTag lets the result
        // methods find and remove an offer that is still open.
        if (CLPveSMangerLayer* offer = CLPveSMangerLayer::create(iBossShelfNo, 2)) {
            offer->setAnchorPoint(Vec2(0, 0));
            offer->setPosition(0, 0);
            addChild(offer, 100, kOfferTag);
        }
        break;
    case 1:
        BeginToPve();
        break;
    case 2:
        ReturnToShelfsLayer();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- questions

void CLPveSceneLayer::BeginToPve()
{
    // The first question is fetched by sending an answer without a choice. The server's reply to
    // it is handled like the reply to a real answer, and UpdateTopicLayer builds the board when it
    // comes in.
    EndSchTime(-1);
    if (pPorpMenu)
        pPorpMenu->setVisible(true);
}

// Builds the board with its clock digits and, on an ordinary stage, the life bar. UpdateTopicLayer
// calls it only while pTopicLayer is null, that is for the first question and again after a result
// screen has cleared the board.
void CLPveSceneLayer::createTopicLayer(const Json::Value& reply)
{
    pTopicLayer = CLPveTopicLayer::create(reply, true, this);
    if (!pTopicLayer)
        return;
    const engine::Size win = windowSize();
    // The shop manager's board sits 13 percent of the window lower, which leaves room above it for
    // the figure.
    pTopicLayer->setPosition(bSMStyle ? CLSceneManager::GetProportionPon2(win, 0, -13) : Vec2(0, 0));
    addChild(pTopicLayer, 1);
    if (bSMStyle) {
        if (pSMNameBG)
            pSMNameBG->setVisible(false);
        if (pSMMenu)
            pSMMenu->setVisible(false);
        if (pSMForm) {
            // The smaller figure stands on the lowered board instead of covering its text.
            pSMForm->setScale(0.6f);
            if (engine::Sprite* board = pTopicLayer->getBoard()) {
                // Adds half the board's height to its centre to get the top edge, then half the
                // scaled figure, so the figure's lower edge touches the board. With the edge at
                // 500 and a picture 300 high, the centre goes to 500 + 300 × 0.6 / 2 = 590.
                const float boardTop = pTopicLayer->getPosition().y + board->getPosition().y +
                                       board->getContentSize().height / 2;
                pSMForm->setPosition(pSMForm->getPosition().x,
                                     boardTop + pSMForm->getContentSize().height * 0.6f / 2);
            }
        }
    }
    // The timer digits on the board.
    engine::Sprite* board = pTopicLayer->getBoard();
    pSchedueTTF = engine::LabelBMFont::create("", kTimerFont, engine::TextHAlignment::Center);
    if (pSchedueTTF && board) {
        const bool tall = scenes()->getdAspectRatio() > 1.5;
        pSchedueTTF->setPosition(CLSceneManager::GetProportionPon2(board->getContentSize(), 92, tall ? 90.5f : 90));
        if (!bSMStyle)
            pSchedueTTF->setScale(0.85f);
        board->addChild(pSchedueTTF, 6);
    }
    // The life bar with its ten hidden segments.
    if (bSMStyle)
        return;
    engine::Sprite* bar = engine::Sprite::create("Image/PveLayer/farme_boold.png");
    if (!bar)
        return;
    // In the board's header row, between the question number and the clock.
    if (board) {
        const engine::Size b = board->getContentSize();
        // The board's position is its centre, hence the 0.5 taken off the percentage. On a board
        // 500 high the bar's centre lies 500 × (0.91 - 0.5) = 205 above it.
        bar->setPosition(board->getPosition() + Vec2(0, b.height * (kLifeBarHeightPercent / 100.0f - 0.5f)));
    } else {
        bar->setPosition(CLSceneManager::GetProportionPon2(win, 50, 80));
    }
    pTopicLayer->addChild(bar, kLifeBarZ);
    const engine::Size barSize = bar->getContentSize();
    // Segments carry the tags 1 to 10, matching the numbers in their picture names, while the
    // position table starts at 0. They start hidden, and the finished bar is handed to the topic
    // layer below.
    for (int i = 1; i <= 10; ++i) {
        engine::Sprite* segment = engine::Sprite::create("Image/PveLayer/boold_n" + std::to_string(i) + ".png");
        if (!segment)
            continue;
        const Vec2& at = kLifeSegments[i - 1];
        segment->setPosition(CLSceneManager::GetProportionPon2(barSize, at.x, at.y));
        segment->setVisible(false);
        bar->addChild(segment, 1, i);
    }
    pTopicLayer->setpLifeBar(bar);
}

// Handles each question the server sends, the first one included. Once bEnded is set a late reply
// is dropped; otherwise it would build a new board and start the clock behind a result screen or
// while the player is leaving.
void CLPveSceneLayer::UpdateTopicLayer(const Json::Value& reply)
{
    if (bEnded)
        return;
    // 1. Sound; no prop used yet.
    playSound("Sound/Sl_QuestionChange.wav");
    // A new question allows one prop again: this flag lets the stage jolt in the last seconds, and
    // the prop buttons switched off by the last use are switched on at the end of this method.
    bRoundUseProp = false;
    // 2. The board comes with the first question.
    if (!pTopicLayer)
        createTopicLayer(reply);
    if (!pTopicLayer)
        return;
    if (pGiveUpMenu)
        pGiveUpMenu->setVisible(true);
    // 3. The question, the timer and the props.
    pTopicLayer->UpdateTopicData(reply);
    StartSchTime(asIntModestyle(memberOf(reply, "times")));
    if (!bSMStyle)
        SetPropMenuEnable(true);
}

void CLPveSceneLayer::setTimerDigits(int seconds)
{
    if (!pSchedueTTF)
        return;
    pSchedueTTF->setString(std::to_string(seconds));
    pSchedueTTF->setColor(engine::Color3B(255, 255, 255));
}

// Starts the clock for a new question. The last seconds of the previous one may have left a pulse
// running on the digits, so their actions are stopped and the scale goes back to 1. The tick is
// unscheduled before it is scheduled, so that one tick a second is left.
void CLPveSceneLayer::StartSchTime(int seconds)
{
    if (pSchedueTTF) {
        pSchedueTTF->stopAllActions();
        pSchedueTTF->setScale(1.0f);
    }
    setTimerDigits(seconds);
    nSchTime = seconds;
    bRedClock = false;
    unschedule(&CLPveSceneLayer::onTimeFrame);
    schedule(&CLPveSceneLayer::onTimeFrame, 1.0f);
    bTicking = true;
}

// One tick of the question clock. Starting from 7, six ticks count down to 1 and the seventh finds
// nSchTime at 1 and ends the question, so the player gets the full 7 seconds. From 5 downwards
// each tick also sounds, pulses the digits and may shake the stage.
void CLPveSceneLayer::onTimeFrame(float /*dt*/)
{
    engine::Sprite* board = pTopicLayer ? pTopicLayer->getBoard() : nullptr;
    // 1. Time is up: the red clock blasts and the answer goes without a choice.
    if (nSchTime <= 1) {
        nSchTime = 0;
        unschedule(&CLPveSceneLayer::onTimeFrame);
        bTicking = false;
        setTimerDigits(0);
        // The blast plays where the red clock stands. This position, the same as the red clock's,
        // serves when no red clock was shown, for example when a question starts with 1 second.
        Vec2 at = board ? CLSceneManager::GetProportionPon2(board->getContentSize(), 84.5f, 92.1f) : Vec2(0, 0);
        if (board) {
            if (engine::Node* red = board->getChildByTag(CLPveTopicLayer::kRedClockTag)) {
                at = red->getPosition();
                red->removeFromParent();
            }
            if (engine::Node* clock = board->getChildByTag(CLPveTopicLayer::kClockTag))
                clock->removeFromParent();
        }
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
        frames.addSpriteFramesWithFile("Image/Animation/blast.plist");
        std::vector<engine::SpriteFrame*> list;
        // Collects blast0001, blast0002 and so on and stops at the first number without a frame,
        // so the length of the animation follows the picture sheet and not a fixed count.
        for (int i = 1; i <= 99; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "blast%04d.png", i);
            if (!frames.hasSpriteFrame(name))
                break;
            list.push_back(frames.getSpriteFrameByName(name));
        }
        if (board && !list.empty()) {
            engine::Sprite* blast = engine::Sprite::createWithSpriteFrame(list.front());
            blast->setPosition(at);
            board->addChild(blast, 6);
            engine::Animation* animation = engine::Animation::createWithSpriteFrames(list, 0.04f);
            // The answer is sent when the blast has played, not when the time runs out. Until then
            // the player can still tap an answer, which blastEnd checks for.
            blast->runAction(engine::Sequence::create(engine::Animate::create(animation),
                                                      engine::CallFunc::create([this]() { blastEnd(); }),
                                                      engine::RemoveSelf::create()));
        } else {
            // With no board or no frames there is no animation to wait for. The question must
            // still be closed, or the server would get no answer and the stage would stand still.
            blastEnd();
        }
        return;
    }
    // 2. One second less.
    --nSchTime;
    setTimerDigits(nSchTime);
    if (nSchTime > 5)
        return;
    playSound(kCountDownSound);
    // bRedClock makes the swap from the normal to the red clock happen once per question, although
    // this part runs on each of the last ticks.
    if (!bRedClock && board) {
        bRedClock = true;
        if (board->getChildByTag(CLPveTopicLayer::kClockTag))
            board->removeChildByTag(CLPveTopicLayer::kClockTag, true);
        if (engine::Sprite* red = PlaceSprite("Image/PveLayer/CP_SchTimeIcon2.png", board, Vec2(84.5f, 92.1f),
                                                      CLPveTopicLayer::kRedClockTag)) {
            red->setLocalZOrder(5);
            red->setScale(1.22f);
        }
    }
    if (pSchedueTTF)
        pSchedueTTF->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.5f),
                                                        engine::ScaleTo::create(0.2f, 1.0f)));
    // A prop used on this question keeps the stage still, and the shop manager's stage does not
    // shake at all.
    if (!bRoundUseProp && !bSMStyle)
        jolt();
}

// Runs after the blast, or at once when there is none. It puts the normal clock back for the next
// question unless one is there already, then sends an answer without a choice if the player has
// not answered in the meantime.
void CLPveSceneLayer::blastEnd()
{
    engine::Sprite* board = pTopicLayer ? pTopicLayer->getBoard() : nullptr;
    if (board && !board->getChildByTag(CLPveTopicLayer::kClockTag)) {
        if (engine::Sprite* clock = PlaceSprite(CLPveTopicLayer::kClock, board, Vec2(84.5f, 92.1f),
                                                        CLPveTopicLayer::kClockTag)) {
            clock->setLocalZOrder(5);
            clock->setScale(1.22f);
        }
    }
    // An answer tapped while the clock blasted has gone already; a second request would answer
    // the next question too.
    if (pTopicLayer && pTopicLayer->getbHasAnswer())
        return;
    EndSchTime(-1);
}

void CLPveSceneLayer::jolt()
{
    for (engine::Node* child : getChildren()) {
        child->runAction(engine::Sequence::create(engine::MoveBy::create(0.1f, Vec2(0, refUnits(25))),
                                                  engine::MoveBy::create(0.1f, Vec2(0, -refUnits(25)))));
    }
}

// Closes the current question and sends the answer; it also fetches the first question of a stage.
// The clock is stopped first, so that no tick sends a second answer while the reply is awaited. -1
// means no choice and leaves "submit" out of the request.
void CLPveSceneLayer::EndSchTime(int answer)
{
    unschedule(&CLPveSceneLayer::onTimeFrame);
    bTicking = false;
    Json::Value request(Json::objectValue);
    if (answer != -1)
        request["submit"] = answer;
    // A new player's first stage always answers right.
    if (scenes()->getisRookiePlayer() == 1)
        request["submit"] = 1;
    scenes()->SetWaitNetLayer(true);
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_Answer, request);
    // A stamp belongs to the question during which it fell. Answering removes it, whether or not
    // it has reached the centre.
    onDeleteYinhaIcon();
    if (pTopicLayer)
        pTopicLayer->ReSetAnswerState();
}

// ---------------------------------------------------------------- props

CLFightPropItem* CLPveSceneLayer::FindPropItem(int propNo) const
{
    if (!pPorpMenu)
        return nullptr;
    for (engine::Node* child : pPorpMenu->getChildren()) {
        auto* item = dynamic_cast<CLFightPropItem*>(child);
        if (item && item->getnPropNo() == propNo)
            return item;
    }
    return nullptr;
}

// Switches the prop buttons together: off as soon as one prop is used, on again with the next
// question.
void CLPveSceneLayer::SetPropMenuEnable(bool enable)
{
    if (!pPorpMenu)
        return;
    for (engine::Node* child : pPorpMenu->getChildren()) {
        if (auto* item = dynamic_cast<CLFightPropItem*>(child))
            item->setEnabled(enable);
    }
}

// Only asks the server to use the prop. The count is left alone here and goes down in
// UsePropSucces, when the reply confirms the use. The buttons are switched off at once, so a
// second tap before the reply sends nothing.
void CLPveSceneLayer::onPropMenuPress(engine::Ref* sender)
{
    auto* item = dynamic_cast<CLFightPropItem*>(sender);
    if (!item || item->getnCount() <= 0)
        return;
    Json::Value request(Json::objectValue);
    request["propNo"] = item->getnPropNo();
    scenes()->SetWaitNetLayer(true);
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_PVE_USEPROP, request);
    bRoundUseProp = true;
    SetPropMenuEnable(false);
}

// Plays a prop's animation in the middle of the window and replaces one still showing. delay goes
// to the animation manager when the animation is made; life is the number of seconds until the
// sprite removes itself. With remove false it stays until the next call replaces it.
void CLPveSceneLayer::animationWithPro(int propNo, bool remove, float delay, float life, int repeats)
{
    if (getChildByTag(kPropAnimationTag))
        removeChildByTag(kPropAnimationTag, true);
    CLAnimationManager* animations = CLAnimationManager::sharedAnimationManager();
    engine::Animation* animation = animations->animationWithName("proAnimation" + std::to_string(propNo), delay);
    engine::Sprite* sprite = animations->spriteWithAnimation(animation);
    if (!sprite) {
        engine::logWarning("stage: no animation for prop %d", propNo);
        return;
    }
    const engine::Size win = windowSize();
    sprite->setPosition(win.width / 2, win.height / 2);
    addChild(sprite, 10, kPropAnimationTag);
    // Raising repeats to at least 1 comes before the cast, because a negative number would become
    // a huge unsigned one.
    sprite->runAction(engine::Repeat::create(engine::Animate::create(animation), static_cast<unsigned>(std::max(1, repeats))));
    if (remove)
        sprite->runAction(engine::Sequence::create(engine::DelayTime::create(life), engine::RemoveSelf::create()));
}

// Applies a prop the server has accepted: animation and sound first, then the count, then the
// effect. A count of 3 drops to 2 and the item starts its cooling rounds; a count of 1 drops to 0
// and the prop leaves both the menu and the user's profile.
void CLPveSceneLayer::UsePropSucces(const Json::Value& reply)
{
    const int propNo = asIntModestyle(memberOf(reply, "prop"));
    animationWithPro(propNo, true, 0.3f, 1.1f, 1);
    if (propNo == 46)
        playSound("Sound/Sl_AddTimeCard.wav");
    else if (propNo == 47)
        playSound("Sound/Sl_Handssors.wav");

    if (CLFightPropItem* item = FindPropItem(propNo)) {
        const int left = item->getnCount() - 1;
        if (left > 0) {
            item->setnCount(left);
            item->setnCoolRound(asIntModestyle(memberOf(reply, "cooling")));
        } else {
            item->removeFromParent();
            if (UserInfo* user = profile())
                user->RemovePropFromID(propNo);
        }
    }
    const std::string effect = asStringModeStyle(memberOf(reply, "class"));
    if (effect == "D1") {
        // "D1" adds time to the running clock: with 8 seconds left and an arg2 of 10 the digits
        // jump to 18 and the scheduled tick goes on from there.
        nSchTime = saturatingAdd(nSchTime, asIntModestyle(memberOf(reply, "arg2")));
        if (pSchedueTTF)
            pSchedueTTF->setScale(1.0f);
        setTimerDigits(nSchTime);
    } else if (effect == "D2" && pTopicLayer) {
        pTopicLayer->GiveAnanswerIndex(false, asIntModestyle(memberOf(reply, "arg1")));
    }
}

// ---------------------------------------------------------------- the falling stamp

int CLPveSceneLayer::nextRandom()
{
    // Without a source the result is 0, which makes the stamp's start and path fixed. A negative
    // value is turned positive, because a negative remainder would match none of the numbered
    // cases and could index in front of the curve table.
    const int value = m_random ? m_random() : 0;
    return value < 0 ? -value : value;
}

// Drops a new stamp into the stage. The previous one is removed first, so there is at most one to
// catch. If the menu, the record or the picture is missing, nothing falls and nYinhuaNo keeps its
// old value.
void CLPveSceneLayer::CreateyinhuaIcon(int stampNo)
{
    onDeleteYinhaIcon();
    if (!pYinhuaMenu)
        return;
    const YinHuaInfo* stamp = JsonDataManager::shardJDManager()->GetYinHuaFromNo(stampNo);
    if (!stamp) {
        engine::logWarning("stage: no stamp record %d", stampNo);
        return;
    }
    char picture[160];
    std::snprintf(picture, sizeof picture, "Image/GoodIcon/%sSmall.png", stamp->getsSYS_ID().c_str());
    engine::Sprite* normal = engine::Sprite::create(picture);
    engine::Sprite* selected = engine::Sprite::create(picture);
    if (!normal || !selected) {
        engine::logWarning("stage: stamp picture %s is missing", picture);
        return;
    }
    nYinhuaNo = stampNo;
    pYinhuaIcon = engine::MenuItemSprite::create(normal, selected, nullptr, this, &CLPveSceneLayer::onYinhuaIconPress);
    const float half = pYinhuaIcon->getContentSize().width / 2;
    // Somewhere across the reference screen's width, above its top edge.
    float x = refUnits(static_cast<float>(nextRandom() % 640));
    // Keeps the whole icon within the 640 units of width. At a scale of 1 and with an icon 80
    // wide, half is 40: a random x of 10 becomes 40 and one of 630 becomes 600.
    x = std::min(std::max(x, half), refUnits(640) - half);
    pYinhuaIcon->setPosition(x, refUnits(1000));
    pYinhuaMenu->addChild(pYinhuaIcon, 0, stampNo);
    randomAction(pYinhuaIcon);
}

// Gives the stamp a random flight: r picks one of three paths, e one of five easing curves, and k,
// from 1 to 5, varies the path. Whichever is drawn, onYinhuaDownEnd runs at the end and decides
// how long the stamp can still be tapped.
void CLPveSceneLayer::randomAction(engine::MenuItemSprite* icon)
{
    const engine::Size win = windowSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    auto ended = engine::CallFunc::create([this]() { onYinhuaDownEnd(); });
    // A new player's stamp flies straight to the centre in 0.3 seconds, so that the guide shown on
    // arrival has a fixed place to point at.
    if (scenes()->getisRookiePlayer() == 1) {
        icon->runAction(engine::Sequence::create(engine::MoveTo::create(0.3f, centre), ended));
        return;
    }
    const int r = nextRandom();
    const int e = nextRandom();
    const int k = 1 + nextRandom() % 5;
    engine::ActionInterval* path = nullptr;
    switch (r % 3) {
    case 0:
        // Drops 240 to 719 reference units in half a second, then takes 1.5 seconds to the centre.
        path = engine::Sequence::create(
            engine::MoveBy::create(0.5f, Vec2(0, -refUnits(static_cast<float>(240 + nextRandom() % 480)))),
            engine::MoveTo::create(1.5f, centre));
        break;
    case 1: {
        engine::FiniteTimeAction* first = nullptr;
        // An odd k makes the stamp hop k times to the lower left; an even k sends it quickly
        // towards the upper right corner. After a pause of half a second both go on along a curve
        // through k random points, which are offsets from where the stamp then stands.
        if (k % 2 == 1)
            first = engine::JumpTo::create(
                1.0f, Vec2(refUnits(static_cast<float>(10 + nextRandom() % 200)), refUnits(100)), refUnits(20), k);
        else
            first = engine::MoveTo::create(0.2f, Vec2(win.width - refUnits(static_cast<float>(10 + nextRandom() % 200)),
                                                      win.height - refUnits(static_cast<float>(10 + nextRandom() % 300))));
        std::vector<Vec2> points;
        for (int i = 0; i < k; ++i)
            points.emplace_back(refUnits(static_cast<float>(10 + nextRandom() % 100)),
                                refUnits(static_cast<float>(20 + nextRandom() % 500)));
        path = engine::Sequence::create(first, engine::DelayTime::create(0.5f), engine::CatmullRomBy::create(1.0f, points));
        break;
    }
    default: {
        engine::BezierConfig bezier;
        bezier.endPosition = Vec2(refUnits(static_cast<float>(30 + nextRandom() % 500)),
                                  refUnits(static_cast<float>(100 + nextRandom() % 700)));
        bezier.controlPoint1 = Vec2(0, win.height / 2);
        bezier.controlPoint2 = Vec2(win.width / 2, -win.width / 2);
        engine::FiniteTimeAction* toCentre = engine::MoveTo::create(0.5f, centre);
        // An odd k flies the curve out and, after a pause, back again, so the stamp ends at the
        // centre. An even k flies it once, and the stamp ends away from the centre.
        if (k % 2 == 1) {
            engine::BezierBy* there = engine::BezierBy::create(0.4f, bezier);
            path = engine::Sequence::create(toCentre, there, engine::DelayTime::create(0.5f), there->reverse());
        } else {
            path = engine::Sequence::create(toCentre, engine::BezierBy::create(0.2f, bezier));
        }
        break;
    }
    }
    static const engine::EaseCurve curves[5] = {engine::EaseCurve::ExponentialInOut, engine::EaseCurve::SineIn,
                                                engine::EaseCurve::ElasticIn, engine::EaseCurve::BounceOut,
                                                engine::EaseCurve::BackIn};
    const engine::EaseCurve curve = curves[e % 5];
    // Only the elastic curve gets a parameter, 0.3; the other four are given 0.
    engine::ActionInterval* eased =
        engine::ActionEase::create(path, curve, curve == engine::EaseCurve::ElasticIn ? 0.3f : 0.0f);
    // The end call stays outside the eased part, so it runs once after the whole path, whatever
    // the curve does to the timing in between.
    icon->runAction(engine::Sequence::create(eased, ended));
}

// The stamp has landed. A new player gets a guide and a stopped clock and can take as long as
// needed. Everyone else has the five fades, 5 × 0.6 = 3 seconds, to tap it before it is deleted.
void CLPveSceneLayer::onYinhuaDownEnd()
{
    if (!pYinhuaIcon)
        return;
    if (scenes()->getisRookiePlayer() == 1) {
        // A new player is shown the stamp: everything waits for the tap.
        unschedule(&CLPveSceneLayer::onTimeFrame);
        bTicking = false;
        if (pTopicLayer)
            pTopicLayer->removeAnswerRookie();
        CLPveGuide::Show(pYinhuaIcon, 1.0f, "Rookie004");
        return;
    }
    pYinhuaIcon->runAction(engine::Sequence::create(
        engine::FadeOut::create(0.6f), engine::FadeIn::create(0.6f), engine::FadeOut::create(0.6f),
        engine::FadeIn::create(0.6f), engine::FadeOut::create(0.6f),
        engine::CallFunc::create([this]() { onDeleteYinhaIcon(); })));
}

// The player caught the stamp: report it to the server and let the icon fly off to the upper
// right. The fade started on landing is stopped and full opacity restored, since the tap can come
// while the icon is almost invisible.
void CLPveSceneLayer::onYinhuaIconPress(engine::Ref* /*sender*/)
{
    if (!pYinhuaIcon)
        return;
    engine::MenuItemSprite* icon = pYinhuaIcon;
    // From here on the icon belongs to its own flight and removes itself at the end. With the
    // pointer cleared, an answer sent in the next moments does not delete it halfway through
    // onDeleteYinhaIcon.
    pYinhuaIcon = nullptr; // caught: no longer the falling stamp
    icon->stopAllActions();
    icon->setOpacity(255);
    icon->setEnabled(false);
    Json::Value request(Json::objectValue);
    request["yinhua"] = std::to_string(nYinhuaNo);
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_YINHUA, request);
    icon->runAction(engine::Sequence::create(
        engine::ActionEase::create(engine::MoveTo::create(0.3f, Vec2(refUnits(680), icon->getPosition().y + refUnits(300))),
                                   engine::EaseCurve::SineOut, 0),
        engine::RemoveSelf::create()));
    if (scenes()->getisRookiePlayer() == 1) {
        CLPveGuide::Remove(icon);
        if (pTopicLayer)
            pTopicLayer->setAnswerRookie();
        // Restarts the clock that onYinhuaDownEnd stopped. A new player who taps before the
        // landing still has it running, and bTicking then prevents a second schedule. No restart
        // happens when the time is used up or the stage has ended.
        if (!bTicking && nSchTime > 0 && !bEnded) {
            schedule(&CLPveSceneLayer::onTimeFrame, 1.0f);
            bTicking = true;
        }
    }
}

// Removes the uncaught stamp and does nothing when there is none, so the callers need no test of
// their own. The guide goes first, while the icon it was shown on still exists.
void CLPveSceneLayer::onDeleteYinhaIcon()
{
    if (!pYinhuaIcon)
        return;
    CLPveGuide::Remove(pYinhuaIcon);
    pYinhuaIcon->removeFromParent();
    pYinhuaIcon = nullptr;
}

// ---------------------------------------------------------------- leaving

void CLPveSceneLayer::ReturnToShelfsLayer()
{
    // A stage left behind answers nothing more: its clock stops and late questions are ignored.
    unschedule(&CLPveSceneLayer::onTimeFrame);
    bTicking = false;
    bEnded = true;
    onDeleteYinhaIcon();
    Json::Value request(Json::objectValue);
    // The profile's store number is preferred; the one noted in init stands in when the profile is
    // gone.
    request["storeNo"] = profile() ? profile()->getnStoreNo() : nStoreNo;
    // The callback is registered before the request goes out, so it is in place when the reply
    // arrives and the scene can change.
    scenes()->BeginNetToChangeScene(this, &CLPveSceneLayer::AdvImageLoadEnd);
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_SHELFS, request);
}

// Called back by the scene manager once the switch requested in ReturnToShelfsLayer is ready; only
// then is this stage replaced.
void CLPveSceneLayer::AdvImageLoadEnd()
{
    ChangeToShelvesScene();
}

void CLPveSceneLayer::ChangeToShelvesScene()
{
    scenes()->ChangeToNewScene(CLScene_ShelfScene);
}

void CLPveSceneLayer::removeGiveupLayers()
{
    // Collects the layers first and removes them in a second pass, because removing a child
    // changes the list the first loop walks through.
    std::vector<engine::Node*> open;
    for (engine::Node* child : getChildren())
        if (dynamic_cast<CLPveGiveupLayer*>(child))
            open.push_back(child);
    for (engine::Node* layer : open)
        layer->removeFromParent();
}

// Opens the give-up question over the board. Nothing here stops the clock, so the question can run
// out behind it. A tap that opens a second layer is covered too, since removeGiveupLayers takes
// away as many as it finds.
void CLPveSceneLayer::onGiveupMenuPress(engine::Ref* /*item*/)
{
    if (CLPveGiveupLayer* layer = CLPveGiveupLayer::create())
        addChild(layer, 5);
}

// ---------------------------------------------------------------- stage end

void CLPveSceneLayer::ShowPveResultLayer(const Json::Value& push)
{
    // Set before anything is taken down, so that a question reply arriving after this push cannot
    // build the board again.
    bEnded = true;
    // 1. The top menu, the timer and the question board go.
    if (pGiveUpMenu)
        pGiveUpMenu->setVisible(false);
    if (pSchedueTTF)
        pSchedueTTF->setVisible(false);
    onDeleteYinhaIcon();
    if (pTopicLayer) {
        pTopicLayer->removeFromParent();
        pTopicLayer = nullptr;
        // The digits are a child of the board and go with the topic layer, so their pointer is
        // cleared together with it. The next createTopicLayer makes new ones.
        pSchedueTTF = nullptr;
    }
    unschedule(&CLPveSceneLayer::onTimeFrame);
    bTicking = false;
    // An offer or a give-up question still open has nothing left to decide.
    if (getChildByTag(kOfferTag))
        removeChildByTag(kOfferTag, true);
    removeGiveupLayers();

    const Json::Value& rightsValue = memberOf(push, "rights");
    const int rights = rightsValue.isInt() ? rightsValue.asInt() : asIntModestyle(rightsValue);

    // 2. The shop manager's stage.
    if (bSMStyle) {
        if (pSMForm)
            pSMForm->setVisible(false);
        CLPveResultLayer* result = CLPveResultLayer::create();
        if (!result)
            return;
        // For the shop manager "rights" is a verdict, with 1 meaning beaten. On an ordinary stage
        // further down the same field is a number of right answers and has to exceed kPassRights.
        if (rights == 1) {
            result->SuccessBoos(push);
            const int newlevel = asIntModestyle(memberOf(push, "newlevel"));
            if (hasMember(push, "newlevel"))
                scenes()->UpdateNewStoreLevel(newlevel);
        } else {
            result->FailBoos(push, iBossShelfNo);
        }
        result->setAnchorPoint(Vec2(0, 0));
        result->setPosition(0, 0);
        addChild(result, 2);
        return;
    }

    // 3. A normal stage: the first stage of a new player moves the guidance on.
    if (scenes()->getisRookiePlayer() == 1) {
        scenes()->setisRookiePlayer(2);
        JsonDataManager::shardJDManager()->ModifyRookieStepLevel(2);
    }
    // A stage end without the new total leaves the money as it was rather than at 0.
    UserInfo* user = profile();
    if (user && hasMember(push, "jetton"))
        user->setMoneys(asIntModestyle(push["jetton"]));
    if (rights > kPassRights)
        InitWinLayer(push);
    else
        InitLostLayer(push);
    if (pPorpMenu)
        pPorpMenu->setVisible(false);
}

// Builds the pass screen from a layout file and fills in what the push brings: stamp, right
// answers, money, stars and cards. Widgets are looked up by name, and one missing from the layout
// is skipped. The layer carries kResultTag so that ContiueToPve can remove it for another round.
void CLPveSceneLayer::InitWinLayer(const Json::Value& push)
{
    playSound("Sound/Sl_PvpWin.wav");
    const engine::Size win = windowSize();
    CLSceneManager* manager = scenes();

    // 1. The UI layer: the background at the window centre, the layout over it.
    engine::ui::UILayer* layer = engine::ui::UILayer::create();
    layer->setContentSize(win);
    layer->setTouchPriority(kResultTouchPriority);
    addChild(layer, kResultZ, kResultTag);
    if (engine::Sprite* bg = engine::Sprite::create("Image/PveLayer/C_PveWinBg.png")) {
        bg->setPosition(win.width / 2, win.height / 2);
        layer->addChild(bg, 0);
    }
    engine::ui::Widget* ui = engine::ui::GUIReader::getInstance().widgetFromJsonFile(kWinLayout);
    if (!ui) {
        engine::logError("stage: the pass screen's layout %s cannot be read", kWinLayout);
        return;
    }
    layer->addChild(ui, 10);
    auto seek = [ui](const std::string& name) { return engine::ui::Helper::seekWidgetByName(ui, name); };

    // 2. The four buttons; a won stamp; "Next" off on the store's last shelf.
    const char* names[4] = {"viewItem_but", "return", "reset", "Next"};
    for (int i = 0; i < 4; ++i) {
        engine::ui::Widget* widget = seek(names[i]);
        if (!widget) {
            engine::logWarning("stage: the pass screen has no widget \"%s\"", names[i]);
            continue;
        }
        // The tag follows the order of the names: 1001 is "return", 1002 "reset" and 1003 "Next".
        // WinUiCallBack branches on these, so a change in the order of the list changes what the
        // buttons do.
        widget->setTag(1000 + i);
        widget->addTouchEventListener([this](engine::Ref* sender, engine::ui::TouchEventType type) {
            // A touch reports several stages; reacting to its end alone makes one tap count once.
            if (type == engine::ui::TouchEventType::Ended)
                WinUiCallBack(dynamic_cast<engine::Node*>(sender));
        });
    }
    // Cleared first, so that a win without a stamp does not keep the number from an earlier round.
    // examineStamp sends this number when the stamp button is tapped.
    nWonStamp = 0;
    if (hasMember(push, "gdsno")) {
        nWonStamp = asIntModestyle(push["gdsno"]);
        if (const YinHuaInfo* stamp = JsonDataManager::shardJDManager()->GetYinHuaFromNo(nWonStamp)) {
            if (Button* button = Button::createBtn("Image/GoodIcon/" + stamp->getsSYS_ID() + ".png")) {
                button->nPriority = kResultTouchPriority - 1;
                button->setClickHandler<CLPveSceneLayer>(this, &CLPveSceneLayer::examineStamp);
                button->setPosition(win.width / 2, win.height * 0.22f);
                layer->addChild(button, 20);
            }
        } else {
            engine::logWarning("stage: the won stamp %d has no record", nWonStamp);
        }
        if (engine::ui::Widget* view = seek("viewItem_but"))
            view->setVisible(false);
    }
    // Shelves are counted in sixes across the stores, so 6, 12 and 18 are last ones. "Next" is
    // greyed and renamed to "ddd", which WinUiCallBack tests for. The rename must follow the
    // button loop above, which finds the widget by its old name.
    if (nShelfNo % 6 == 0) {
        if (engine::ui::Widget* next = seek("Next")) {
            next->setName("ddd");
            next->setColor(engine::Color3B(100, 100, 100));
        }
    }

    // 3. Correct answers and money on the plate.
    if (engine::ui::Widget* plate = seek("ImageView_25")) {
        plate->setScale(1.0f);
        const engine::Size size = plate->getContentSize();
        const engine::Color3B yellow(250, 230, 5);
        engine::LabelTTF* rights = engine::LabelTTF::create(
            "正确答题数:" + std::to_string(asIntModestyle(memberOf(push, "rights"))), kArial, refUnits(34));
        rights->setColor(yellow);
        rights->setName("rightsLabel");
        rights->setPosition(CLSceneManager::GetProportionPon2(size, 50, 90));
        plate->addChild(rights, 5);
        engine::LabelTTF* money = engine::LabelTTF::create(
            "获得钞票:" + std::to_string(asIntModestyle(memberOf(push, "jetton_add"))), kArial, refUnits(28));
        money->setColor(yellow);
        money->setName("moneyLabel");
        money->setPosition(CLSceneManager::GetProportionPon2(size, 50, 79));
        plate->addChild(money, 5);
    }

    // 4. Stars.
    for (const std::string& name : StarWidgetNames(asIntModestyle(memberOf(push, "stars")))) {
        if (engine::ui::Widget* star = seek(name))
            star->setVisible(true);
    }

    // 5. Cards won, one widget per distinct card.
    const std::map<int, int> cards = CountCards(memberOf(push, "cards"));
    // The layout holds three card places; more distinct cards show the first three.
    const std::vector<std::string> widgets = CardWidgetNames(std::min(3, static_cast<int>(cards.size())));
    size_t w = 0;
    // Goes through the cards in rising card number, each taking the next widget name. A widget
    // missing from the layout uses up its name, and that card is not shown.
    for (const auto& [cardNo, count] : cards) {
        if (w >= widgets.size())
            break;
        engine::ui::Widget* widget = seek(widgets[w++]);
        if (!widget)
            continue;
        widget->setVisible(true);
        const engine::Size size = widget->getContentSize();
        const engine::Size parent = widget->getParent() ? widget->getParent()->getContentSize() : win;
        // Moves the card down by 3.8 percent of its parent's height: 38 in a parent 1000 high.
        widget->setPosition(widget->getPosition() - Vec2(0, parent.height * 0.038f));
        const CardJueseDaoju* record = JsonDataManager::shardJDManager()->GetArticleFromNo(cardNo);
        if (record) {
            if (engine::Sprite* picture = engine::Sprite::create("Image/BackPack/" + record->getsArt_Class() + ".png")) {
                picture->setScale(0.52f);
                picture->setPosition(size.width / 2, size.height / 2);
                widget->addChild(picture, 1);
            }
        } else {
            engine::logWarning("stage: the won card %d has no record", cardNo);
        }
        engine::LabelTTF* label = engine::LabelTTF::create("x" + std::to_string(count), kArial, refUnits(34));
        label->setName("countLabel");
        // Percentages above 100 lie outside the card: the count stands to the right of it, and the
        // stars below at 128 stand above it.
        label->setPosition(CLSceneManager::GetProportionPon2(size, 123, 13));
        widget->addChild(label, 2);
        // Without a record the class value is taken as 0, which gives no stars; the card and its
        // count are still shown.
        for (float x : CardStarPercents(record ? record->getnArtClassValue() : 0)) {
            if (engine::Sprite* star = engine::Sprite::create("Image/PublicUI/star5.png")) {
                star->setPosition(CLSceneManager::GetProportionPon2(size, x - 3, 128));
                widget->addChild(star, 3);
            }
        }
    }

    // 6. A new player is pointed at "return".
    if (manager->getisRookiePlayer() == 2) {
        if (engine::ui::Widget* back = seek("return"))
            CLPveGuide::Show(back, 100, "");
    }
}

// Handles the pass screen's buttons by the tags given in InitWinLayer. The tag 1000,
// "viewItem_but", has no case and does nothing.
void CLPveSceneLayer::WinUiCallBack(engine::Node* widget)
{
    if (!widget)
        return;
    switch (widget->getTag()) {
    case 1001:
        ReturnToShelfsLayer();
        break;
    case 1002:
        ContiueToPve();
        break;
    case 1003: {
        // The renamed button on a store's last shelf still gets touches and keeps its tag, so its
        // name is what stops it here.
        if (widget->getName() == "ddd")
            return;
        // Joins the following shelf, for example 5 after 4. setnBuildPveAtOnce(1) marks that the
        // join should lead to a stage, which is why no callback is passed, unlike in _CanceSmCool.
        nShelfNo = saturatingAdd(nShelfNo, 1);
        Json::Value request(Json::objectValue);
        request["storeNo"] = nStoreNo;
        request["shelfNo"] = nShelfNo;
        request["mode"] = 1;
        CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_JOIN, request);
        scenes()->setnBuildPveAtOnce(1);
        scenes()->BeginNetToChangeScene(nullptr, std::function<void()>());
        break;
    }
    default:
        break;
    }
}

// Plays the same shelf again without leaving the scene. bEnded has to be cleared before the empty
// answer goes out, or the question coming back would be ignored. The board was removed with the
// last result, so UpdateTopicLayer builds a new one.
void CLPveSceneLayer::ContiueToPve()
{
    if (getChildByTag(kResultTag))
        removeChildByTag(kResultTag, true);
    bEnded = false;
    if (pPorpMenu)
        pPorpMenu->setVisible(true);
    EndSchTime(-1);
}

void CLPveSceneLayer::examineStamp(engine::Node* /*button*/)
{
    Json::Value request(Json::objectValue);
    request["No"] = nWonStamp;
    scenes()->SetWaitNetLayer(true);
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_PRIZEINFO, request);
}

// Builds the fail screen in code instead of from a layout. Its layer swallows touches, so the
// stage underneath does not react while it is open. Both buttons share LostUiCallBack and are told
// apart by their tags, 2000 for going back and 2001 for the shop.
void CLPveSceneLayer::InitLostLayer(const Json::Value& /*push*/)
{
    playSound("Sound/Sl_PvpFail.wav");
    const engine::Size win = windowSize();
    engine::Layer* layer = engine::Layer::create();
    layer->setContentSize(win);
    layer->setTouchPriority(kResultTouchPriority);
    layer->setSwallowsTouches(true);
    layer->setTouchEnabled(true);
    addChild(layer, kResultZ, kResultTag);
    CLSceneManager* manager = scenes();
    PlaceSprite("Image/PveLayer/C_PveFailBg.png", layer, Vec2(50, 50), 0);
    engine::Sprite* plate = PlaceSprite("Image/PveLayer/C_BgWinLab.png", layer, Vec2(50, 35), 1);
    if (engine::Sprite* hand = PlaceSprite("Image/PveLayer/hand.png", layer, Vec2(50, 80), 2))
        hand->setLocalZOrder(10);
    if (Button* back = Button::createBtn("Image/PveLayer/buf_ru.png")) {
        back->setPosition(CLSceneManager::GetProportionPon2(win, 50, 8));
        back->nPriority = -10002;
        back->setDefaultHandler<CLPveSceneLayer>(this, &CLPveSceneLayer::LostUiCallBack);
        layer->addChild(back, 11, 2000);
        manager->SetGameFont("返回店铺", refUnits(39), back, Vec2(0, 0));
    }
    if (Button* shop = Button::createBtn("Image/PveLayer/but_1.png")) {
        shop->nPriority = -10002;
        shop->setDefaultHandler<CLPveSceneLayer>(this, &CLPveSceneLayer::LostUiCallBack);
        // The shop button belongs on the plate, at a percentage of the plate's size. If that
        // picture is missing it goes directly on the layer at nearly the same height, so the way
        // to the shop remains.
        if (plate) {
            shop->setPosition(CLSceneManager::GetProportionPon2(plate->getContentSize(), 50, 25));
            plate->addChild(shop, 11, 2001);
        } else {
            shop->setPosition(CLSceneManager::GetProportionPon2(win, 50, 30));
            layer->addChild(shop, 11, 2001);
        }
    }
    playLostArmature(layer);
}

// Adds the fail screen's animation once its file is loaded. The callback holds the layer through a
// counted pointer and does not use the stage, so the load may finish after the player has left.
void CLPveSceneLayer::playLostArmature(engine::Layer* layer)
{
    // The file is read in the background; the screen may be gone by the time it is in.
    engine::RefPtr<engine::Layer> screen(layer);
    engine::ArmatureDataManager::getInstance().addArmatureFileInfoAsync(kLostArmatureFile, [screen](bool ok) {
        if (!ok) {
            engine::logWarning("stage: %s did not load; the fail screen has no animation", kLostArmatureFile);
            return;
        }
        // A layer without a parent has been taken off the screen and needs no animation any more.
        // The tag test keeps a second one from being added to the same layer.
        if (!screen->getParent() || screen->getChildByTag(kLostArmatureTag))
            return;
        engine::Armature* armature = engine::Armature::create(kLostArmature);
        if (!armature)
            return;
        armature->getAnimation()->playWithIndex(0);
        const engine::Size size = screen->getContentSize();
        armature->setPosition(size.width / 2, size.height / 2);
        screen->addChild(armature, 2, kLostArmatureTag);
    });
}

void CLPveSceneLayer::LostUiCallBack(engine::Node* button)
{
    if (!button)
        return;
    if (button->getTag() == 2000) {
        ReturnToShelfsLayer();
        return;
    }
    if (button->getTag() == 2001) {
        CLShopRequest::Open(4);
    }
}

// Runs when the server confirms that the shop manager's cool-down is gone, and joins the shelf
// again to reach the fight. A shop or shelf number of 0 in the scene manager means none was set,
// and the stage's own number is sent instead.
void CLPveSceneLayer::_CanceSmCool()
{
    // The shelves scene set the shop manager being looked at; the stage's own shelf stands in
    // when it did not.
    CLSceneManager* manager = scenes();
    Json::Value request(Json::objectValue);
    request["storeNo"] = manager->getnCheckShopNo() != 0 ? manager->getnCheckShopNo() : nStoreNo;
    request["shelfNo"] = manager->getnCheckShelf() != 0 ? manager->getnCheckShelf() : iBossShelfNo;
    request["mode"] = 1;
    // Not a repeat of this stage: the join reply loads the pictures and then calls back here.
    manager->setnBuildPveAtOnce(0);
    manager->BeginNetToChangeScene(this, &CLPveSceneLayer::OpenShopManagerStage);
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_JOIN, request);
}

// Callback of the join sent by _CanceSmCool. The new stage reads its shelf from the join data in
// init, so it can only be created after that reply has come in. It then takes the place of this
// one.
void CLPveSceneLayer::OpenShopManagerStage()
{
    CLPveSceneLayer* stage = create(true);
    if (!stage)
        return;
    stage->setAnchorPoint(Vec2(0, 0));
    stage->setPosition(0, 0);
    scenes()->ChangeScene(stage);
}

// The gift was accepted, so the shop manager counts as passed without a question. Setting bSMStyle
// and bEnded here means that a question reply still on its way is dropped and a round-end push is
// treated as the shop manager's. The success screen is then filled from the reply itself.
void CLPveSceneLayer::_GiftBossResultLayer(const Json::Value& reply)
{
    bSMStyle = true;
    bEnded = true;
    if (getChildByTag(kOfferTag))
        removeChildByTag(kOfferTag, true);
    if (pSMMenu)
        pSMMenu->setVisible(false);
    if (pSMForm)
        pSMForm->setVisible(false);
    // The reverse of the crossing in ShowPveResultLayer: this reply's "moneys" is the new card
    // currency total and goes to setJetton. A reply without it leaves the balance unchanged.
    UserInfo* user = profile();
    if (user && hasMember(reply, "moneys"))
        user->setJetton(asIntModestyle(reply["moneys"]));
    if (hasMember(reply, "newlevel"))
        scenes()->UpdateNewStoreLevel(asIntModestyle(reply["newlevel"]));
    CLPveResultLayer* result = CLPveResultLayer::create();
    if (!result)
        return;
    result->SuccessBoos(reply);
    result->setAnchorPoint(Vec2(0, 0));
    result->setPosition(0, 0);
    addChild(result, 2);
}

// ---------------------------------------------------------------- messages

void CLPveSceneLayer::OnNetMessage(int msgid, const Json::Value& body)
{
    // The five messages that drive the stage; other ids go on to the base class. The first two
    // carry the normal course, question after question and then the result, while the other three
    // answer a prop, a gift and a paid cool-down.
    switch (msgid) {
    case CMD_Answer_REPLY: UpdateTopicLayer(body); break;
    case CMD_PVEROUNDEND: ShowPveResultLayer(body); break;
    case CMD_PVE_USEPROP_REPLY: UsePropSucces(body); break;
    case CMD_DIRECTPASS_REPLY: _GiftBossResultLayer(body); break;
    case CMD_REMOVETIME_REPLY: _CanceSmCool(); break;
    default: CLSceneLayer::OnNetMessage(msgid, body); break;
    }
}
