// The lobby's frame: the info panel, the balances, the function buttons, the centre panels and the
// way back to the city. The halls, the rooms and the waiting are in CLPvpReadyHalls.cpp.
#include "pvp/CLPvpReady.h"

#include "pvp/FightBackPackLayer.h"
#include "pvp/PvpNovice.h"
#include "pvp/RankingList.h"

#include "protocol/MessageCatalogue.h"

#include "app/CLAnalyticsEvents.h"
#include "app/CLShopRequest.h"
#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "app/UserInfoSprite.h"
#include "app/WealthBar.h"
#include "Common/Button.h"
#include "Common/NumberText.h"
#include "Common/TiShiLayer.h"
#include "data/CLPlayerManager.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Log.h"

using namespace protocol;

namespace {

// The city's pictures are listed under the message that first opens the city, the login reply.
constexpr int kCityPictures = CMD_LOGIN_REPLY;

CLSceneManager* scenes()
{
    return CLSceneManager::sharedSceneManager();
}

// Sends a request without parameters; its body is an empty JSON object.
void sendRequest(int msgid)
{
    CLNetWorkManager::shardNetWorkManager()->SendRequest(msgid, Json::Value(Json::objectValue));
}

} // namespace

// The order of this table is also the order of pFunBtn: addFunctionButtons fills slot i from row i
// and getFunctionButton reads it back the same way. The two numbers in a row are percentages of
// the window.
const std::array<CLPvpReady::FunctionButton, 4>& CLPvpReady::FunctionButtons()
{
    static const std::array<FunctionButton, 4> buttons = {{
        {kTeamBattleTag, "CP_PvpFunIcon2.png", 11.718f, 8.02f},
        {kRankingBtnTag, "CP_PvpFunIcon4.png", 27.656f, 8.02f},
        {kSettingsBtnTag, "CP_PvpFunIcon8.png", 43.593f, 7.916f},
        {kExitBtnTag, "CP_PvpExit.png", 81.718f, 7.968f},
    }};
    return buttons;
}

CLPvpReady* CLPvpReady::create()
{
    auto* ready = new CLPvpReady();
    return engine::finishCreate(ready, ready->init());
}

bool CLPvpReady::init()
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    // The frame is built before a waiting hall list is taken, so SetRoom finds a lobby that
    // already has its panels and buttons.
    doBaseUI();

    // The hall list that opened the scene waits in the reply store until this lobby takes it.
    CLSceneManager* manager = scenes();
    if (const Json::Value* kept = manager->GetJsonDataFromMsgID(CMD_PK1_HALL_REPLY)) {
        // Copied before the removal, because kept points into the reply store and must not be used
        // once its entry is gone. Removing the entry keeps the same list from being taken a second
        // time.
        const Json::Value halls = *kept;
        manager->RemoveJsonDataFromMsgID(CMD_PK1_HALL_REPLY);
        SetRoom(halls);
    }

    manager->SetWaitNetLayer(true);
    sendRequest(CMD_PK1_ENTER);
    CLAnalyticsEvents::PvpReadyBuilt();
    return true;
}

engine::Size CLPvpReady::screen() const
{
    return engine::Director::getInstance().getWinSize();
}

// All buttons made here share menuCallBackButton, which tells them apart by pointer or by tag. A
// missing picture gives null, and the callers store that null, so a slot may be empty.
Button* CLPvpReady::addButton(const std::string& picture, const engine::Vec2& at, int z, int tag, int priority)
{
    Button* button = Button::createBtn(picture);
    if (!button) {
        engine::logWarning("lobby: %s is missing; no button %d", picture.c_str(), tag);
        return nullptr;
    }
    button->nPriority = priority;
    button->setClickHandler(this, &CLPvpReady::menuCallBackButton);
    button->setPosition(at);
    addChild(button, z, tag);
    return button;
}

// The order matters in one place: the novice hint points at the settings button, which exists only
// after addFunctionButtons has run.
void CLPvpReady::doBaseUI()
{
    // 1. The holder of the info panel and the balances.
    engine::Layer* holder = engine::Layer::create();
    addChild(holder, kButtonZOrder, kHolderTag);
    addInfoAndBalances(holder);

    // 2. The function buttons.
    addFunctionButtons();

    // 3. The battle settings, once, at the last novice step.
    if (PvpNovice::settingsHintDue())
        PvpNovice::point(getFunctionButton(kSettingsBtnTag), PvpNovice::kSettingsKey);

    // 4. The player's item lists, a moment later.
    scheduleOnce([this](float dt) { addBaseUI(dt); }, kBackpackDelay, "lobby.backpack");
}

void CLPvpReady::addInfoAndBalances(engine::Node* holder)
{
    const engine::Size size = screen();
    if (UserInfoSprite* panel = UserInfoSprite::create()) {
        panel->setPosition(CLSceneManager::GetProportionPon2(size, 24.1f, 93.5f));
        holder->addChild(panel, 0);
    }
    // Without a user record both bars are still built and show 0; ShowWealth can fill in the
    // figures later.
    const UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    const struct {
        WealthBar::Kind kind;
        int balance;
        float y;
        engine::LabelBMFont** font;
    } bars[] = {
        {WealthBar::kMoney, user ? user->getMoneys() : 0, 96.3f, &pMoneyFont},
        {WealthBar::kCard, user ? user->getJetton() : 0, 89.3f, &pCardFont},
    };
    // Each row also says which member receives the bar's font, so that ShowWealth can change the
    // figure without rebuilding the bar. A bar that cannot be made is skipped and its member is
    // not written.
    for (const auto& b : bars) {
        WealthBar* bar = WealthBar::create(b.kind, b.balance, true);
        if (!bar)
            continue;
        bar->setPosition(CLSceneManager::GetProportionPon2(size, 83.5f, b.y));
        if (Button* add = bar->getpAddBtn()) {
            add->nPriority = kButtonPriority;
            add->setClickHandler(this, &CLPvpReady::onAddMenuPress);
        }
        holder->addChild(bar, 0);
        *b.font = bar->getpBalanceFont();
    }
}

void CLPvpReady::addFunctionButtons()
{
    const engine::Size size = screen();
    for (size_t i = 0; i < FunctionButtons().size(); ++i) {
        const FunctionButton& f = FunctionButtons()[i];
        pFunBtn[i] = addButton(std::string("Image/PvpLayer/") + f.picture,
                               CLSceneManager::GetProportionPon2(size, f.x, f.y), kButtonZOrder, f.tag,
                               kButtonPriority);
    }
}

// Null has two meanings here: no function button has the tag, or its picture was missing when the
// lobby was built.
Button* CLPvpReady::getFunctionButton(int tag) const
{
    for (size_t i = 0; i < FunctionButtons().size(); ++i) {
        if (FunctionButtons()[i].tag == tag)
            return pFunBtn[i];
    }
    return nullptr;
}

// Writes the player's current balances into the existing bars. Without a user record the old
// figures stay.
void CLPvpReady::ShowWealth()
{
    const UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    if (!user)
        return;
    if (pMoneyFont)
        pMoneyFont->setString(numberText(user->getMoneys()));
    if (pCardFont)
        pCardFont->setString(numberText(user->getJetton()));
}

void CLPvpReady::addBaseUI(float /*dt*/)
{
    scenes()->SetWaitNetLayer(true);
    sendRequest(CMD_BACKPACK);
}

void CLPvpReady::onAddMenuPress(engine::Node* /*node*/)
{
    CLShopRequest::OpenForMoreCurrency();
}

// ---------------------------------------------------------------- the buttons

void CLPvpReady::menuCallBackButton(engine::Node* node)
{
    auto* button = dynamic_cast<Button*>(node);
    if (!button)
        return;
    // The hall is found by comparing pointers, not by tag. It stays -1 for each button that is not
    // in the hall list, and the steps below rely on that.
    int hall = -1;
    for (int i = 0; i < kHallCount; ++i) {
        if (pHallBtn[i] == button)
            hall = i;
    }
    // 1. A hall closed today only says so.
    if (hall >= 0 && isHallClosed(hall)) {
        // Returns before the centre panel is touched, so pressing a closed hall leaves an open
        // panel open.
        TiShiLayer::create(kGoodsGoneTip);
        return;
    }
    // 2. Any press closes the centre panel first.
    if (pCenterNode)
        ReturnRoomSelLayer();
    // 3. The open hall's own buttons.
    for (int k = 0; k < 2; ++k) {
        if (button == pRoomBtn[k]) {
            // The press is used up even while the rooms are leaving. It then does nothing, so a
            // second tap cannot start another room action.
            if (!bRoomsLeaving)
                pressRoom(k);
            return;
        }
    }
    if (button == pBackBtn) {
        MainMenuSwitch(false, Json::Value());
        return;
    }
    // 4. The hall list's buttons, while no hall is open.
    if (hasRoomButtons())
        return;
    // Reached only with no room buttons up, so an open hall blocks the function buttons, the exit
    // among them. A button that is no hall goes by its tag, and an unknown tag ends in a logged
    // warning.
    if (hall >= 0)
        pressHall(hall);
    else
        pressFunction(button->getTag());
}

void CLPvpReady::pressFunction(int tag)
{
    CLSceneManager* manager = scenes();
    switch (tag) {
    case kTeamBattleTag:
        TiShiLayer::create(kTeamBattleTip);
        if (ntag != 0)
            removeChildByTag(ntag, true);
        break;
    case kRankingBtnTag:
        // Removed here as well, because menuCallBackButton clears this node only when a centre
        // panel was open. The pointer is set to null so that no later call touches a removed node.
        if (pGreenPitchNode) {
            pGreenPitchNode->removeFromParent();
            pGreenPitchNode = nullptr;
        }
        manager->SetWaitNetLayer(true);
        // Only the request leaves here; the panel itself is built by ShowRankingList from the
        // reply.
        sendRequest(CMD_PK1_RANKINGLIST);
        break;
    case kSettingsBtnTag: openBattleSettings(); break;
    case kExitBtnTag: exitToCity(); break;
    default: engine::logWarning("lobby: no function button has tag %d", tag); break;
    }
}

void CLPvpReady::openBattleSettings()
{
    if (pGreenPitchNode) {
        pGreenPitchNode->removeFromParent();
        pGreenPitchNode = nullptr;
    }
    CLSceneManager* manager = scenes();
    manager->SetWaitNetLayer(true);
    // The request goes out before the panel is made, so it has been sent even when the panel
    // fails. In that case pCenterNode and bIsOpenPvpSetting are left unchanged.
    sendRequest(CMD_PK1_BACKPACK);
    FightBackPackLayer* panel = FightBackPackLayer::create();
    if (!panel) {
        engine::logWarning("lobby: the battle settings could not be made");
        return;
    }
    panel->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 50, 50));
    addChild(panel, kCentreZOrder, kSettingsTag);
    // Remembering the panel as the centre node is what lets the next button press close it.
    pCenterNode = panel;
    bIsOpenPvpSetting = true;
    CLAnalyticsEvents::PvpBackpackOpened();
}

void CLPvpReady::ShowRankingList(const Json::Value& reply)
{
    // The old panel goes before the new one is made, so there is one centre panel at most. If the
    // list then fails, the centre stays empty.
    removeCentreNode();
    RankingList* list = RankingList::create(reply);
    if (!list) {
        engine::logWarning("lobby: the ranking list could not be made");
        return;
    }
    list->setAnchorPoint(engine::Vec2(0, 0));
    list->setPosition(0, 0);
    addChild(list, kCentreZOrder, kRankingTag);
    pCenterNode = list;
}

void CLPvpReady::removeCentreNode()
{
    if (!pCenterNode)
        return;
    // Cleared first: leaving the stage, the panel sends the loadout and may look at the lobby.
    engine::Node* centre = pCenterNode;
    pCenterNode = nullptr;
    centre->removeFromParent();
}

// Clears the centre for the hall list: the panel and the green pitch node go together, and either
// may already be absent.
void CLPvpReady::ReturnRoomSelLayer()
{
    removeCentreNode();
    if (pGreenPitchNode) {
        pGreenPitchNode->removeFromParent();
        pGreenPitchNode = nullptr;
    }
}

// ---------------------------------------------------------------- back to the city

void CLPvpReady::exitToCity()
{
    // Only the first press starts the way out. The flag is not taken back here, so further presses
    // during the loading are ignored.
    if (bExiting)
        return;
    bExiting = true;
    CLSceneManager* manager = scenes();
    // The callback is registered before the loading starts, so that it is in place by the time the
    // pictures are ready.
    manager->BeginNetToChangeScene(this, &CLPvpReady::AdvImageLoadEnd);
    manager->BeginLoadAdvImages(kCityPictures, 0);
}

// Second half of exitToCity: the scene changes here and not at the press, so the lobby stays on
// screen while the city's pictures load.
void CLPvpReady::AdvImageLoadEnd()
{
    scenes()->ChangeToNewScene(CLScene_MainScene);
}
