/*
 * Builds and runs the city: a two-picture map dragged up and down with shop buildings on it, a
 * drifting sky building, a fold-out corner menu and the balance bars. A touch starts in
 * onTouchBegan, which notes the building under it, gathers its moves in onTouchMoved, and is
 * judged a tap or a fling in Rolling_effect. Entering a shop or the PvP hall switches the scene's
 * touch off, sends a request and leaves AdvImageLoadEnd as the callback that changes the scene.
 * nEnterSceneID tells that callback which scene was asked for.
 */
#include "city/CLMainSceneLayer.h"

#include "app/CLAnalyticsEvents.h"
#include "app/CLShopRequest.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "app/GameVolumeSet.h"
#include "app/CLNetWorkManager.h"
#include "app/CLScreenRegistry.h"
#include "app/UserInfoSprite.h"
#include "app/WealthBar.h"
#include "city/NoviceGuide.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/NumberText.h"
#include "Common/RefUnits.h"
#include "Common/TiShiLayer.h"
#include "data/CLPlayerManager.h"
#include "data/UserInfo.h"

#include "engine/ActionEase.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace protocol;

namespace {

constexpr const char* kMap0 = "Image/PublicUI/map0.jpg";
constexpr const char* kMap1 = "Image/PublicUI/map1.jpg";
constexpr const char* kSkyBuild = "Image/PublicUI/skyBuild4.png";
constexpr const char* kMainBtn = "Image/LoginLayer/mainBut.png";
constexpr const char* kAwardBtn = "Image/LoginLayer/award.png";
constexpr const char* kNewMsg = "Image/PublicUI/new_msg.png";
constexpr const char* kComeInShop = "Sound/Sl_ComeInShop.wav";
constexpr const char* kWinClose = "Sound/Sl_WInClose.wav";
constexpr const char* kNotMainScene = "Error: The cur scene is not the main scene!!!";

// The index of a picture becomes its button's tag in AddMainMenu, and herebackCall switches on
// that tag, so this order must agree with kShop, kBackpack, kMessages, kAchievements and
// kSettings.
constexpr const char* kFunctionPictures[CLMainSceneLayer::kFunctionCount] = {
    "Image/LoginLayer/shop.png", "Image/LoginLayer/item.png", "Image/LoginLayer/Message.png",
    "Image/LoginLayer/achievement.png", "Image/LoginLayer/set.png"};

// Percentages of the main button's size, measured from its lower-left corner.
struct MenuPoints {
    // A button first shoots out to the outer point and then falls back to the rest point. Values
    // above 100 lie beyond the main button's own edge.
    float outerX, outerY, restX, restY;
};
constexpr MenuPoints kMenuPoints[CLMainSceneLayer::kFunctionCount] = {
    {35.253933f, 367.74124f, 31.785715f, 195.7143f},
    {174.31512f, 329.22974f, 97.27689f, 184.8964f},
    {283.47925f, 257.27408f, 153.7143f, 156.1678f},
    {370.4178f, 161.65527f, 190.93161f, 100.52897f},
    {411.08487f, 38.351517f, 205.21252f, 33.707333f},
};

// Building and signboard places, percentages of the map's and of the building's size.
struct SlotPlace {
    float buildX, buildY, signX, signY;
};
// Entries 0 to 3 count from map0 and the later ones from map1, the same split that Setbuild and
// buildingAt make. A signY above 100 lifts the signboard over the roof, and a negative signX puts
// it left of the building.
constexpr SlotPlace kSlots[CLMainSceneLayer::kSlotCount] = {
    {76.84145f, 33.86104f, 65.11628f, 126.17021f},   {28.77653f, 48.460865f, 51.766785f, 143.23143f},
    {72.34707f, 71.63589f, 66.0f, 130.07117f},       {35.518105f, 96.04222f, 39.17379f, 128.3046f},
    {72.34707f, 23.218998f, 64.11411f, 150.0f},      {44.069912f, 55.98065f, -21.153845f, 82.73381f},
};

engine::Size winSize()
{
    return engine::Director::getInstance().getWinSize();
}

// For requests that carry no fields. A failed send is only logged; the caller gets no result.
void sendEmpty(int msgid)
{
    Json::Value body(Json::objectValue);
    if (!CLNetWorkManager::shardNetWorkManager()->SendNetMessage(msgid, body))
        engine::logWarning("city: request %d could not be sent", msgid);
}

} // namespace

CLMainSceneLayer* CLMainSceneLayer::create()
{
    auto* scene = new CLMainSceneLayer();
    return engine::finishCreate(scene, scene->init());
}

// The order of the steps matters: the wealth bars hang on pHeadLayer, the buildings on the map
// pictures, the marks and the badge on the corner menu's buttons, and the guidance points at nodes
// made in the earlier steps.
bool CLMainSceneLayer::init()
{
    if (!CLSceneLayer::init())
        return false;
    setContentSize(winSize());
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();

    // 1. The scene's touch handler and the head panel.
    setTouchHandler(true);
    pHeadLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    addChild(pHeadLayer, kHeadLayerTag, kHeadLayerTag);
    reflashHeadInfo();

    // 2. The money and card bars.
    addWealthBars();

    // 3. The news ticker.
    addTicker();

    // 4. and 5. The map and its buildings.
    addMap();
    Setbuild();

    // 6. The sky building and the clouds.
    addSkyAndClouds();

    // 7. The corner menu, and the marks that waited for the city.
    AddMainMenu();
    // The flag stands for a message that came while no city could show it. It is cleared once the
    // mark is set, so the next city does not show the same news again.
    if (manager->getbNewMessage()) {
        SetNewMsgMark(true);
        manager->setbNewMessage(false);
    }
    UpdateNewAchi();

    // 8. The achievement notice, a moment after the city shows.
    scheduleOnce([this](float dt) { afterBuilt(dt); }, 1.0f, "city.afterBuilt");

    // 9. The scene kind, and the gift bag or the daily sign-in.
    setnCTIndex(CLScene_MainScene);
    // With a non-zero newbie value the wait layer goes up and a request is sent; with zero the
    // gift bag opens at once, without asking the server first.
    if (manager->getnewbie() != 0) {
        manager->SetWaitNetLayer(true);
        sendEmpty(161);
    } else {
        NewbieGiftbag();
    }

    // 10. Novice guidance: each shows only at its own rookie step.
    NoviceGuide::show(GuidePoint::CityStoreSlot0, pBuild[0]);
    NoviceGuide::show(GuidePoint::CitySkyBuilding, pSkyBuild);
    NoviceGuide::show(GuidePoint::CityAwardButton, pAwardBtn);
    return true;
}

// The wealth and achievement cases do not read the body. ShowWealth takes its figures from
// CLPlayerManager, so the new balances must be stored there before this runs.
void CLMainSceneLayer::OnNetMessage(int msgid, const Json::Value& body)
{
    switch (msgid) {
    case CMD_WEALTH_REPLY: ShowWealth(); break;
    case CMD_ACHIEVE_LIST: reflashHeadInfo(); break;
    case CMD_NEWMESSAGE_SEND: SetNewMsgMark(true); break;
    case CMD_PECKOFGIFTS_REPLY:
    case CMD_DRAW_PECKOFGIFTS_REPLY: {
        // The bag is a plain node from the screen registry, found again by its tag. The cast gives
        // null both when no bag is open and when the node takes no net messages, so one test
        // covers the two cases.
        auto* bag = dynamic_cast<CLNetMessageTarget*>(getChildByTag(kGiftBagTag));
        if (bag)
            bag->OnNetMessage(msgid, body);
        else if (msgid == CMD_DRAW_PECKOFGIFTS_REPLY)
            engine::logInfo("city: the gift bag answered, but no bag is open");
        break;
    }
    default:
        // FIXME: the other panels (sign-in, messages, prizes, achievements) take their replies here.
        CLSceneLayer::OnNetMessage(msgid, body);
        break;
    }
}

// Changes only the text of the two existing labels. Without user data the old figures stay, and a
// bar that could not be created has a null label and is skipped.
void CLMainSceneLayer::ShowWealth()
{
    const UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    if (!user)
        return;
    if (pMoneyFont)
        pMoneyFont->setString(numberText(user->getMoneys()));
    if (pCardFont)
        pCardFont->setString(numberText(user->getJetton()));
}

// ---------------------------------------------------------------- building the scene

void CLMainSceneLayer::reflashHeadInfo()
{
    if (!pHeadLayer)
        return;
    // The old panel goes first, so repeated calls replace it instead of stacking panels under one
    // tag.
    pHeadLayer->removeChildByTag(kHeadPanelTag, true);
    UserInfoSprite* panel = UserInfoSprite::create();
    if (!panel)
        return;
    panel->setPosition(CLSceneManager::GetProportionPon2(winSize(), 24.1f, 93.5f));
    panel->setOpacity(155);
    pHeadLayer->addChild(panel, 1, kHeadPanelTag);
}

// Without user data both bars start at 0; a later ShowWealth writes the real figures through the
// two label pointers kept here.
void CLMainSceneLayer::addWealthBars()
{
    const UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    const int moneys = user ? user->getMoneys() : 0;
    const int jetton = user ? user->getJetton() : 0;
    pMoneyFont = addWealthBar(96.3f, WealthBar::kMoney, moneys);
    pCardFont = addWealthBar(89.3f, WealthBar::kCard, jetton);
}

// Returns the balance label inside the bar, or null when the bar could not be made. The label
// belongs to the bar, so the pointer is good only as long as the bar stays in the head layer.
engine::LabelBMFont* CLMainSceneLayer::addWealthBar(float yPercent, WealthBar::Kind kind, int balance)
{
    WealthBar* bar = WealthBar::create(kind, balance, true);
    if (!bar)
        return nullptr;
    bar->setPosition(CLSceneManager::GetProportionPon2(winSize(), 83.5f, yPercent));
    if (Button* add = bar->getpAddBtn()) {
        add->nPriority = kButtonPriority;
        add->setClickHandler(this, &CLMainSceneLayer::onAddPress);
    }
    pHeadLayer->addChild(bar, 1);
    return bar->getpBalanceFont();
}

void CLMainSceneLayer::addTicker()
{
    pTicker = CLScreenRegistry::sharedScreenRegistry()->createPanel(CLPanel_NewsTicker);
    if (!pTicker)
        return;
    pTicker->setPosition(CLSceneManager::GetProportionPon2(winSize(), 28.125f, 78.041f));
    addChild(pTicker, 10, kTickerTag);
}

void CLMainSceneLayer::addMap()
{
    const engine::Size window = winSize();
    // A transparent carrier for both pictures: dragging, flinging and clamping move this one node,
    // and the buildings follow as children of the pictures.
    pMapLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    pMapLayer->setPosition(0, 0);
    addChild(pMapLayer, 0);
    pMap0 = engine::Sprite::create(kMap0);
    pMap1 = engine::Sprite::create(kMap1);
    if (!pMap0 || !pMap1) {
        engine::logError("city: the map pictures are missing");
        return;
    }
    const engine::Size size0 = pMap0->getContentSize();
    const engine::Size size1 = pMap1->getContentSize();
    // map0 stands on the window's bottom edge when it is taller than the window.
    float y0 = window.height / 2;
    if (size0.height > window.height)
        y0 += (size0.height - window.height) / 2;
    pMap0->setPosition(window.width / 2, y0);
    pMapLayer->addChild(pMap0, 0, kMap0Tag);
    // map1 directly above: its bottom edge on map0's top edge, whatever the two heights.
    pMap1->setPosition(window.width / 2, y0 + size0.height / 2 + size1.height / 2);
    pMapLayer->addChild(pMap1, 0, kMap1Tag);
    pMapLayer->setContentSize(engine::Size(size0.width, size0.height + size1.height));

    fSlack = std::fabs(window.height - size0.height);
    // The map may go down until its top edge reaches the window's top edge, and no further; with two
    // equally tall pictures that is -(map0 height + slack).
    const float bottomOfMap0 = y0 - size0.height / 2;
    const float topOfMap = bottomOfMap0 + size0.height + size1.height;
    // With a window 960 high and two pictures of 1136, y0 is 480 + 88 = 568, so map0's bottom is
    // at 0, the map's top at 2272 and the slack 176. Both terms then give -1312, at which the
    // map's top edge meets the window's. The inner min keeps the bound at 0 or below when the map
    // is no taller than the window.
    fMinMapY = std::max(-(size0.height + fSlack), std::min(0.0f, window.height - topOfMap));
}

// Fills pBuild by slot. Slots below the shop lock value get an open shop with highlight and
// signboard, the others a locked picture: a value of 2 opens slots 0 and 1. The tag records the
// difference, as kStoreTagBase + i or kLockedTagBase + i, and Rolling_effect reads it back. A slot
// whose picture does not load is left out of pBuild, so users of the array test for null.
void CLMainSceneLayer::Setbuild()
{
    const int unlocked = CLSceneManager::sharedSceneManager()->getnShopLock();
    for (int i = 0; i < kSlotCount; ++i) {
        engine::Sprite* map = i < 4 ? pMap0 : pMap1;
        if (!map)
            continue;
        char name[64];
        engine::Sprite* building = nullptr;
        if (i < unlocked) {
            std::snprintf(name, sizeof name, "Image/PublicUI/storea%d.png", i);
            building = engine::Sprite::create(name);
            if (!building)
                continue;
            map->addChild(building, 10, kStoreTagBase + i);
            const engine::Size size = building->getContentSize();
            std::snprintf(name, sizeof name, "Image/PublicUI/storeb%d.png", i);
            if (engine::Sprite* highlight = engine::Sprite::create(name)) {
                highlight->setPosition(size.width / 2, size.height / 2);
                // Stays hidden until a tap on the open shop shows it; Rebound hides it again.
                highlight->setVisible(false);
                building->addChild(highlight, 0, kHighlightTag);
            }
            std::snprintf(name, sizeof name, "Image/PublicUI/facia%d.png", i);
            if (engine::Sprite* sign = engine::Sprite::create(name)) {
                sign->setPosition(CLSceneManager::GetProportionPon2(size, kSlots[i].signX, kSlots[i].signY));
                building->addChild(sign, 1);
            }
        } else {
            std::snprintf(name, sizeof name, "Image/PublicUI/No_store%d.png", i);
            building = engine::Sprite::create(name);
            if (!building)
                continue;
            map->addChild(building, 10, kLockedTagBase + i);
        }
        // The place is in the map picture's own coordinates, because the building is its child.
        // buildingAt relies on this when it compares bounding boxes with a point in map space.
        building->setPosition(CLSceneManager::GetProportionPon2(map->getContentSize(), kSlots[i].buildX, kSlots[i].buildY));
        pBuild[i] = building;
    }
}

// The sky building and the clouds are children of the scene, not of pMapLayer, so they keep their
// own course while the map is dragged beneath them.
void CLMainSceneLayer::addSkyAndClouds()
{
    const engine::Size scene = getContentSize();
    pSkyBuild = engine::Sprite::create(kSkyBuild);
    if (pSkyBuild) {
        pSkyBuild->setPosition(CLSceneManager::GetProportionPon2(scene, 10, 66));
        pSkyBuild->setOpacity(0);
        addChild(pSkyBuild, 5, kSkyBuildTag);
        pSkyBuild->runAction(engine::FadeIn::create(3.5f));
        // The points of a BezierBy are offsets from where the node stands, not places on the
        // screen. Running the curve and then its reverse ends at the start, so the endless repeat
        // has no jump.
        engine::BezierConfig path;
        path.controlPoint1 = engine::Vec2(scene.width, scene.height / 4);
        path.controlPoint2 = engine::Vec2(0, -scene.height / 16);
        path.endPosition = engine::Vec2(scene.width - refUnits(140), refUnits(20));
        engine::BezierBy* there = engine::BezierBy::create(29, path);
        pSkyBuild->runAction(engine::RepeatForever::create(engine::Sequence::create(there, there->reverse())));
    }
    for (int k = 0; k < 4; ++k) {
        char name[40];
        std::snprintf(name, sizeof name, "Image/PublicUI/yun%d.png", k);
        engine::Sprite* cloud = engine::Sprite::create(name);
        if (!cloud)
            continue;
        // Even clouds start beyond the left edge and drift right, odd ones start at the right and
        // drift left. In reference units the turning point is the same: -300 + 840 = 540 and 840 -
        // 300 = 540.
        const bool fromLeft = k % 2 == 0;
        const int y = CLSceneManager::rand_C(static_cast<int>(refUnits(220)), static_cast<int>(0.75 * scene.height));
        cloud->setPosition(refUnits(fromLeft ? -300.0f : 840.0f), static_cast<float>(y));
        addChild(cloud, 4, kCloudTagBase + k);
        const float seconds = CLSceneManager::rand_D(15, 25);
        engine::MoveBy* drift = engine::MoveBy::create(seconds, engine::Vec2(refUnits(fromLeft ? 840.0f : -300.0f), 0));
        cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(drift, drift->reverse())));
    }
}

void CLMainSceneLayer::AddMainMenu()
{
    const engine::Size window = winSize();
    pMainBtn = Button::createBtn(kMainBtn);
    if (pMainBtn) {
        const engine::Size size = pMainBtn->getContentSize();
        pMainBtn->setPosition(size.width / 2, size.height / 2);
        pMainBtn->nPriority = kButtonPriority;
        pMainBtn->setClickHandler(this, &CLMainSceneLayer::herebackCall);
        addChild(pMainBtn, kMenuZOrder, kMainBtnTag);
        // The function buttons are children of the main button, folded and hidden at its centre,
        // and their tag is the menu index. A picture that does not load leaves its pFunBtn entry
        // unset, which the menu code skips.
        for (int i = 0; i < kFunctionCount; ++i) {
            Button* fun = Button::createBtn(kFunctionPictures[i]);
            if (!fun)
                continue;
            // Lower numbers get a touch first, so a function button is asked before the main
            // button where the two overlap.
            fun->nPriority = kButtonPriority - 1;
            fun->setClickHandler(this, &CLMainSceneLayer::herebackCall);
            // FadeOut in FoldMenu works on the button node; cascading passes the opacity on to the
            // children that hang on it.
            fun->setCascadeOpacityEnabled(true);
            fun->setPosition(0, 0);
            fun->setVisible(false);
            pMainBtn->addChild(fun, 1000 + i, i);
            pFunBtn[i] = fun;
        }
    }
    pAwardBtn = Button::createBtn(kAwardBtn);
    if (pAwardBtn) {
        const engine::Size size = pAwardBtn->getContentSize();
        pAwardBtn->setPosition(window.width - size.width / 2, size.height / 2);
        pAwardBtn->nPriority = kButtonPriority;
        pAwardBtn->setClickHandler(this, &CLMainSceneLayer::herebackCall);
        addChild(pAwardBtn, kMenuZOrder, kAwardBtnTag);
    }
    // The unclaimed-achievement badge, on the main button's upper-left corner.
    if (pMainBtn && (pAchiNumBg = engine::Sprite::create(kNewMsg))) {
        const engine::Size size = pMainBtn->getContentSize();
        // The percentage point is measured from the corner while children sit around the centre,
        // so half the size is taken off. On a button of 200 by 200, 12 and 88 percent give (24,
        // 176), which becomes (-76, 76).
        pAchiNumBg->setPosition(CLSceneManager::GetProportionPon2(size, 12, 88) -
                                engine::Vec2(size.width / 2, size.height / 2));
        pMainBtn->addChild(pAchiNumBg, 11);
        // The zero is only a starting text; init calls UpdateNewAchi after the menu is built,
        // which writes the count and decides whether the badge shows.
        pAchiTTF = engine::LabelTTF::create("0", "Arial", refUnits(20));
        if (pAchiTTF) {
            const engine::Size badge = pAchiNumBg->getContentSize();
            pAchiTTF->setPosition(badge.width / 2, badge.height / 2);
            pAchiNumBg->addChild(pAchiTTF, 1);
        }
    }
}

void CLMainSceneLayer::afterBuilt(float /*dt*/)
{
    if (!CLSceneManager::sharedSceneManager()->GetIfHadMsgShow())
        return;
    // FIXME: the achievement reached layer (tag 1006, z 10) comes with the achievements.
    engine::logInfo("city: an achievement notice waits; this build has no achievement layer");
}

void CLMainSceneLayer::NewbieGiftbag()
{
    // Keeps a second bag from being laid over an open one. The same tag serves OnNetMessage to
    // find the bag, and it is also the bag's z order.
    if (getChildByTag(kGiftBagTag))
        return;
    engine::Node* bag = CLScreenRegistry::sharedScreenRegistry()->createPanel(CLPanel_GiftBag);
    if (!bag)
        return;
    bag->setPosition(0, 0);
    addChild(bag, kGiftBagTag, kGiftBagTag);
}

void CLMainSceneLayer::AddComRookie()
{
    NoviceGuide::show(GuidePoint::CityMainButton, pMainBtn);
}

// ---------------------------------------------------------------- marks and badges

void CLMainSceneLayer::SetNewMsgMark(bool show)
{
    // The mark goes on two buttons: the main one, seen while the menu is folded, and the message
    // one, seen when it is open. Each is looked up by tag before it is added, so repeated calls do
    // not double it. Removing a mark that is not there changes nothing.
    if (!pMainBtn)
        return;
    Button* messages = pFunBtn[kMessages];
    if (!show) {
        pMainBtn->removeChildByTag(kMainMarkTag, true);
        if (messages)
            messages->removeChildByTag(kMessageMarkTag, true);
        return;
    }
    // Children of a button sit around its centre; the marks' places are measured from the corner.
    if (!pMainBtn->getChildByTag(kMainMarkTag)) {
        if (engine::Sprite* mark = engine::Sprite::create(kNewMsg)) {
            const engine::Size size = pMainBtn->getContentSize();
            mark->setPosition(CLSceneManager::GetProportionPon2(size, 97, 88) - engine::Vec2(size.width / 2, size.height / 2));
            pMainBtn->addChild(mark, 10, kMainMarkTag);
        }
    }
    if (messages && !messages->getChildByTag(kMessageMarkTag)) {
        if (engine::Sprite* mark = engine::Sprite::create(kNewMsg)) {
            const engine::Size size = messages->getContentSize();
            mark->setPosition(CLSceneManager::GetProportionPon2(size, 60, 60) - engine::Vec2(size.width / 2, size.height / 2));
            messages->addChild(mark, 10, kMessageMarkTag);
        }
    }
}

// Does nothing when the menu has no badge. A count of 0 is still written to the label, but the
// whole badge is then hidden.
void CLMainSceneLayer::UpdateNewAchi()
{
    if (!pAchiNumBg)
        return;
    const int count = CLSceneManager::sharedSceneManager()->GetUngetAchiNum();
    if (pAchiTTF)
        pAchiTTF->setString(numberText(count));
    pAchiNumBg->setVisible(count >= 1);
}

// ---------------------------------------------------------------- map dragging

void CLMainSceneLayer::setTouchHandler(bool on, int priority)
{
    if (!on) {
        setTouchEnabled(false);
        return;
    }
    // Touch is switched off before the new priority and the swallowing are set, so that switching
    // it on registers the layer afresh with both.
    setTouchEnabled(false);
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

// Gives the slot under a window point, or -1. The first picture that contains the point decides
// alone: on the shared edge map0 wins, and a building that sticks out over its picture's edge is
// not hit there. The test uses the bounding box, so a building's transparent corners count as hits
// too.
int CLMainSceneLayer::buildingAt(const engine::Vec2& point) const
{
    for (engine::Sprite* map : {pMap0, pMap1}) {
        if (!map)
            continue;
        const engine::Vec2 local = map->convertToNodeSpace(point);
        const engine::Size size = map->getContentSize();
        if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height)
            continue;
        const int first = map == pMap0 ? 0 : 4;
        const int last = map == pMap0 ? 4 : kSlotCount;
        for (int i = first; i < last; ++i) {
            if (pBuild[i] && pBuild[i]->getBoundingBox().containsPoint(local))
                return i;
        }
        return -1;
    }
    return -1;
}

void CLMainSceneLayer::scaleAllBuildings(float scale)
{
    for (engine::Sprite* building : pBuild) {
        if (building)
            building->setScale(scale);
    }
}

bool CLMainSceneLayer::onTouchBegan(engine::Touch* touch)
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // Claimed and left alone, moves and end included, while another scene runs or a blocker shows.
    m_ignoreGesture = manager->GetRunningSceneKind() != CLScene_MainScene ||
                      (getParent() && getParent()->getChildByTag(kBlockerTag));
    if (m_ignoreGesture)
        return true;
    const engine::Vec2 point = touch->getLocation();
    FoldMenu();
    // A fling still running would go on setting the map's position against the finger. Stopping it
    // also drops the closing CallFunc that ends the clamp timer, which is why the timer is
    // unscheduled by hand below.
    if (pMapLayer)
        pMapLayer->stopAllActions();
    unschedule("city.clamp");
    vMoveDelta.clear();
    fMaxDelta = -1;
    nSelectTag = -1;
    m_touchDown = point;
    // Tested before the buildings because the sky building is drawn above the map. The selection
    // and the samples are already cleared here, so an end that still arrives for this touch finds
    // nothing to open.
    if (pSkyBuild && pSkyBuild->getBoundingBox().containsPoint(convertToNodeSpace(point))) {
        openPvpHall();
        return true;
    }
    const int slot = buildingAt(point);
    if (slot >= 0) {
        pBuild[slot]->setScale(kPressedScale);
        // The tag is kept rather than the slot because it also tells an open shop from a locked
        // one.
        nSelectTag = pBuild[slot]->getTag();
    }
    return true;
}

void CLMainSceneLayer::openPvpHall()
{
    // With touch off, a second tap cannot send the request twice while the reply is awaited.
    // AdvImageLoadEnd switches it on again if the scene cannot be built.
    setTouchHandler(false);
    nEnterSceneID = 2;
    // Every way into the PvP scene asks for the hall list (301); its reply preloads the scene's
    // pictures, then AdvImageLoadEnd builds the scene.
    CLSceneManager::sharedSceneManager()->BeginNetToChangeScene(this, &CLMainSceneLayer::AdvImageLoadEnd);
    CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_PK1_HALL, Json::Value(Json::objectValue));
}

void CLMainSceneLayer::onTouchMoved(engine::Touch* touch)
{
    if (!pMapLayer || m_ignoreGesture)
        return;
    // Previous minus current, so an upward finger gives a negative delta and the subtraction below
    // raises the map: from 400 to 420 the delta is -20, and a map at -100 goes to -80.
    const float delta = touch->getPreviousLocation().y - touch->getLocation().y;
    // The pressed look ends with the first move, but nSelectTag stays, so a touch with only a few
    // small moves can still count as a tap.
    scaleAllBuildings(1.0f);
    // The number of samples later separates a tap from a drag. For deltas -5, -12, -8, 3 the
    // extreme below runs -5, -12, -12, 3: a weaker move the same way leaves it, and the first move
    // the other way replaces it.
    vMoveDelta.push_back(delta);
    // The tracked extreme follows the strongest move in the latest direction.
    if (vMoveDelta.size() == 1 || (delta < 0 && delta < fMaxDelta) || (delta > 0 && delta > fMaxDelta))
        fMaxDelta = delta;
    float y = pMapLayer->getPositionY() - delta;
    if (y >= 0)
        y = 0;
    if (y < fMinMapY)
        y = fMinMapY;
    pMapLayer->setPositionY(y);
}

void CLMainSceneLayer::onTouchEnded(engine::Touch* /*touch*/)
{
    if (m_ignoreGesture)
        return;
    Rolling_effect();
}

void CLMainSceneLayer::Rolling_effect()
{
    // The locked base is tested first because a locked tag would pass the store test as well. A
    // slot of -1 means the touch did not begin on a building.
    const int slot = nSelectTag >= kLockedTagBase ? nSelectTag - kLockedTagBase
                     : nSelectTag >= kStoreTagBase ? nSelectTag - kStoreTagBase
                                                   : -1;
    engine::Sprite* selected = slot >= 0 && slot < kSlotCount ? pBuild[slot] : nullptr;
    if (selected)
        selected->setScale(1.0f);

    // Fewer than kTapSamples moves count as a tap, so a slightly trembling finger still opens a
    // shop. From that number on the touch is a drag, and the building it began on is not opened.
    if (static_cast<int>(vMoveDelta.size()) < kTapSamples) {
        vMoveDelta.clear();
        // A tap on open ground does nothing.
        if (!selected) {
            nSelectTag = -1;
            return;
        }
        // Tags above 109 are treated as locked shops: the player gets the hint, no request goes
        // out and the scene's touch stays on.
        if (nSelectTag > 109) {
            TiShiLayer::create(CLChangeString::sharedChangeString()->GetChangeString("LockMsg"));
            nSelectTag = -1;
            return;
        }
        if (engine::Node* highlight = selected->getChildByTag(kHighlightTag))
            highlight->setVisible(true);
        // Rebound also resets nSelectTag. It runs later from the scheduler, so onStoreMenuPress,
        // called directly below, still finds the tag of the tapped shop.
        scheduleOnce([this](float dt) { Rebound(dt); }, 0.08f, "city.rebound");
        setTouchHandler(false);
        selected->setScale(kPressedScale);
        onStoreMenuPress();
        return;
    }

    // A fling: the last delta (or the one before when the last is 0) decides whether it carries on.
    float last = vMoveDelta.back();
    // A finger often rests for one sample before it lifts. For deltas ending in -6, 0 the -6 is
    // judged, so the fling is not lost.
    if (last == 0 && vMoveDelta.size() >= 2)
        last = vMoveDelta[vMoveDelta.size() - 2];
    vMoveDelta.clear();
    nSelectTag = -1;
    const float still = refUnits(kStillDelta);
    // A slow finish leaves the map where the finger left it.
    if (last >= -still && last <= still)
        return;
    if (!pMapLayer)
        return;
    // Each step's end is held within the bounds, so the map never leaves them, not even for a
    // frame; a step that starts on a bound stays there, as the motion stops at a bound.
    const float d = std::fabs(fMaxDelta);
    // The map moves against the sign of the delta, as in onTouchMoved. With an extreme of -20 and
    // the map at -300 the four targets are -270, -250, -234 and -224, 3.8 times the extreme in
    // all. From -40 they are -10, 0, 0 and 0.
    const float sign = fMaxDelta < 0 ? 1.0f : -1.0f;
    float target = pMapLayer->getPositionY();
    std::vector<engine::FiniteTimeAction*> steps;
    for (float factor : {1.5f, 1.0f, 0.8f, 0.5f}) {
        target = std::clamp(target + sign * factor * d, fMinMapY, 0.0f);
        steps.push_back(engine::MoveTo::create(kFlingStepSeconds, engine::Vec2(pMapLayer->getPositionX(), target)));
    }
    steps.push_back(engine::CallFunc::create([this]() { unschedule("city.clamp"); }));
    pMapLayer->stopAllActions();
    pMapLayer->runAction(engine::Sequence::create(steps));
    schedule([this](float dt) { clampMap(dt); }, "city.clamp", kClampInterval);
}

// Runs at intervals while a fling lasts. The comparison is strict, so a map resting exactly on 0
// or fMinMapY does not cut the motion short; beyond a bound it is stopped and set on that bound.
void CLMainSceneLayer::clampMap(float /*dt*/)
{
    if (!pMapLayer)
        return;
    const float y = pMapLayer->getPositionY();
    if (y < fMinMapY || y > 0) {
        pMapLayer->stopAllActions();
        pMapLayer->setPositionY(y > 0 ? 0 : fMinMapY);
        unschedule("city.clamp");
    }
}

// Clears the highlight of every building, not just the tapped one, so it needs no record of which
// was lit. Locked buildings have no such child and are passed over.
void CLMainSceneLayer::Rebound(float /*dt*/)
{
    for (engine::Sprite* building : pBuild) {
        if (!building)
            continue;
        if (engine::Node* highlight = building->getChildByTag(kHighlightTag))
            highlight->setVisible(false);
    }
    nSelectTag = -1;
}

void CLMainSceneLayer::onStoreMenuPress()
{
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kComeInShop);
    if (nSelectTag < 0) {
        engine::MessageBox("动画按钮时钟出错", "出错!");
        return;
    }
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // The tag less its base is the slot, which serves as the index into the store list. The lock
    // is checked again on the store's own data, since the building's picture was chosen when the
    // city was built. Rolling_effect has switched touch off before this call, so the refusals
    // below must switch it on again.
    CLStoreData* store = manager->GetStoreDataFromList(nSelectTag - kStoreTagBase);
    if (!store || store->getbLocked()) {
        TiShiLayer::create(CLChangeString::sharedChangeString()->GetChangeString("LockMsg"));
        setTouchHandler(true, kTouchPriorityAgain);
        return;
    }
    Json::Value body(Json::objectValue);
    body["storeNo"] = store->getnNomber();
    // The reconnect dialog answers a request that cannot go; the city stays and takes taps again.
    if (!CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_SHELFS, body)) {
        setTouchHandler(true, kTouchPriorityAgain);
        return;
    }
    // Begun only after the request has gone out, so a failed send leaves no scene change to
    // cancel.
    manager->BeginNetToChangeScene(this, &CLMainSceneLayer::AdvImageLoadEnd);
    nEnterSceneID = 1;
}

// The shared callback of both ways out of the city. nEnterSceneID 1 leads to the shelf scene and 2
// to the PvP scene; with another value the call does nothing.
void CLMainSceneLayer::AdvImageLoadEnd()
{
    const int kind = nEnterSceneID == 1 ? CLScene_ShelfScene : nEnterSceneID == 2 ? CLScene_PvpScene : CLScene_None;
    if (kind == CLScene_None)
        return;
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    // After a successful change nothing of this layer is used any more, because the new scene
    // takes its place.
    if (manager->ChangeToNewScene(kind))
        return;
    // The reply could not build the scene (a shelf list missing, malformed or too short): the doors
    // open, the error panel says so, and the city stays usable.
    engine::logWarning("city: the scene of kind %d could not be built from its reply; the city stays", kind);
    // Back to no choice, so a further call of this callback without a new request does nothing.
    nEnterSceneID = 0;
    manager->CancelSceneChange();
    manager->SetNetErrorLayer(true, "SceneUnavailable");
    setTouchHandler(true, kTouchPriorityAgain);
}

// ---------------------------------------------------------------- corner menu

void CLMainSceneLayer::FoldMenu()
{
    // onTouchBegan calls this for each touch it handles, so the usual case is a menu already
    // folded, which ends here without starting actions.
    if (!bMenuShown)
        return;
    bMenuShown = false;
    for (Button* fun : pFunBtn) {
        if (!fun)
            continue;
        // Ends a fly-out that may still be running, which would otherwise pull the button outwards
        // while this one brings it back. Hide comes last, so the fade is seen before the button is
        // made invisible.
        fun->stopAllActions();
        fun->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.15f, engine::Vec2(0, 0)), engine::FadeOut::create(0.15f)),
            engine::Hide::create()));
    }
}

// Needs pMainBtn, which holds at its one call in herebackCall, where the sender has just been
// matched with it.
void CLMainSceneLayer::FlyOutMenu()
{
    bMenuShown = true;
    // While this is set herebackCall ignores its buttons, the award button included, so a quick
    // second tap cannot fold the menu in mid-flight. The timer below clears it.
    bMenuAnimating = true;
    scheduleOnce([this](float) { bMenuAnimating = false; }, kMenuLockSeconds, "city.menuLock");
    const engine::Size size = pMainBtn->getContentSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    for (int i = 0; i < kFunctionCount; ++i) {
        Button* fun = pFunBtn[i];
        if (!fun)
            continue;
        const MenuPoints& p = kMenuPoints[i];
        // For the first function on a main button of 200 by 200, the rest point is (63.6, 391.4)
        // from the corner and so (-36.4, 291.4) from the centre.
        const engine::Vec2 outer = CLSceneManager::GetProportionPon2(size, p.outerX, p.outerY) - centre;
        const engine::Vec2 rest = CLSceneManager::GetProportionPon2(size, p.restX, p.restY) - centre;
        fun->stopAllActions();
        fun->setPosition(0, 0);
        fun->setVisible(true);
        // FoldMenu leaves the button hidden and faded to 0, and an interrupted fly-out can leave
        // an odd scale, so all of them are set back before the new actions start.
        fun->setOpacity(255);
        fun->setScale(1.0f);
        // The two sequences run side by side with equal times: the button is largest, 1.6 times,
        // on reaching the outer point at 0.12 s, and back to normal size at its rest point at 0.20
        // s.
        fun->runAction(engine::Spawn::create(
            engine::Sequence::create(engine::ScaleTo::create(0.12f, 1.6f), engine::ScaleTo::create(0.08f, 1.0f)),
            engine::Sequence::create(engine::MoveTo::create(0.12f, outer), engine::MoveTo::create(0.08f, rest))));
    }
}

// One handler for the whole menu. The main and award buttons are known by pointer, and the
// functions by having the main button as parent; only then is the tag read as a menu index, so a
// tag from elsewhere cannot be mistaken for one.
void CLMainSceneLayer::herebackCall(engine::Node* sender)
{
    if (bMenuAnimating || !sender)
        return;
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    CLNetWorkManager* session = CLNetWorkManager::shardNetWorkManager();
    const bool isFunction = sender->getParent() == pMainBtn;
    const int tag = sender->getTag();
    if (sender == pMainBtn) {
        CLAnalyticsEvents::CityMenuOpened();
        if (bMenuShown) {
            FoldMenu();
            return;
        }
        FlyOutMenu();
        NoviceGuide::show(GuidePoint::CityBackpackButton, pFunBtn[kBackpack]);
        return;
    }
    if (sender == pAwardBtn) {
        manager->SetWaitNetLayer(true);
        sendEmpty(81);
        return;
    }
    if (!isFunction)
        return;
    switch (tag) {
    case kShop:
        CLShopRequest::Open(1);
        CLAnalyticsEvents::CityShop();
        break;
    case kBackpack:
        manager->SetWaitNetLayer(true);
        sendEmpty(101);
        manager->setbOPenBack(true);
        CLAnalyticsEvents::CityBackpack();
        break;
    case kMessages: {
        CLAnalyticsEvents::CityMessages();
        Json::Value body(Json::objectValue);
        body["mtype"] = 1;
        body["pretype"] = 0;
        body["pagenum"] = 1;
        manager->SetWaitNetLayer(true);
        if (!session->SendNetMessage(CMD_MESSAGELIST, body))
            engine::logWarning("city: the message list request could not be sent");
        SetNewMsgMark(false);
        CLSoundManager::sharedSoundManager()->PlayEffectSound(kWinClose);
        break;
    }
    case kAchievements:
        manager->SetWaitNetLayer(true);
        sendEmpty(92);
        CLAnalyticsEvents::CityAchievements();
        break;
    case kSettings: {
        CLAnalyticsEvents::CitySettings();
        CLSceneLayer* running = manager->getpRunningScene();
        // The panel is hung on the running scene, so that scene is checked to be a city first. The
        // popup tag then allows just one panel at a time, however often the button is pressed.
        if (!running || running->getnCTIndex() != CLScene_MainScene) {
            engine::logInfo("%s", kNotMainScene);
            break;
        }
        if (running->getChildByTag(kPopupTag))
            break;
        if (GameVolumeSet* settings = GameVolumeSet::create()) {
            // Placed one window height below the screen, so the panel is out of sight at the
            // moment it is added.
            settings->setPosition(0, -winSize().height);
            running->addChild(settings, 10, kPopupTag);
        }
        break;
    }
    default:
        break;
    }
}

// Shared by the add buttons of the money and card bars. The sender is not looked at, so both open
// the same request.
void CLMainSceneLayer::onAddPress(engine::Node* /*sender*/)
{
    CLShopRequest::OpenForMoreCurrency();
}
