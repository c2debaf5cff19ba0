/*
 * Builds a panel from one background picture carrying a title, a close button and three tabs, and
 * swaps pages on it. The first page comes from a delayed call, later ones from button presses,
 * which menuCallBackButton tells apart by tag; both ways lead to openPage. That replaces the old
 * page and has markTab lay a second button over the chosen tab. `nCurPage` and `ntag` remember the
 * page and the marking button, so the next change knows what to remove. Everything hangs from
 * `pBackground`, which must exist before any other step.
 */
#include "pvp/FightBackPackLayer.h"

#include "pvp/CLPvpReady.h"
#include "pvp/FightPropsUI.h"
#include "pvp/FightQuestionCardUI.h"
#include "pvp/FightRoleUI.h"
#include "pvp/PvpNovice.h"

#include "app/CLSceneManager.h"
#include "Common/Button.h"
#include "Common/RefUnits.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

// The three tabs from top to bottom: tag, y on the background (reference units), icon.
struct Tab {
    int tag;
    float y;
    const char* icon;
};
constexpr Tab kTabs[] = {
    {FightBackPackLayer::kRoleTab, 465, "Image/BackPack/Role.png"},
    {FightBackPackLayer::kCardTab, 295, "Image/BackPack/card.png"},
    {FightBackPackLayer::kPropTab, 125, "Image/BackPack/Props.png"},
};
constexpr float kTabX = 70;
constexpr int kTabZOrder = 2;
constexpr int kSelectedTabZOrder = 3;
// The title and the close button stay above the page, which reaches up to them.
constexpr int kTopZOrder = FightBackPackLayer::kPageZOrder + 1;

} // namespace

FightBackPackLayer* FightBackPackLayer::create()
{
    auto* panel = new FightBackPackLayer();
    return engine::finishCreate(panel, panel->init());
}

// A tab and the button laid over it lead to the same page: tags 11 and 16 both give 3. The close
// button's 13 and the page's 14 lie between the two groups and give 0.
int FightBackPackLayer::PageOfTag(int tag)
{
    switch (tag) {
    case kRoleTab:
    case kRoleTab + kSelectedTabOffset: return kRolePage;
    case kCardTab:
    case kCardTab + kSelectedTabOffset: return kCardPage;
    case kPropTab:
    case kPropTab + kSelectedTabOffset: return kPropPage;
    default: return 0;
    }
}

const char* FightBackPackLayer::IconOfTab(int tab)
{
    for (const Tab& t : kTabs) {
        if (t.tag == tab)
            return t.icon;
    }
    return "";
}

bool FightBackPackLayer::init()
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    // The layer swallows touches, so its buttons carry a number one lower, -10001, to be asked
    // before it.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    doBaseUI();
    // doBaseUI returns nothing; a background left null is how it reports failure, and the panel is
    // then not created.
    if (!pBackground)
        return false;
    PvpNovice::greetInSettings();
    return true;
}

void FightBackPackLayer::doBaseUI()
{
    pBackground = engine::Sprite::create(kBackground);
    if (!pBackground) {
        engine::logWarning("battle settings: %s is missing", kBackground);
        return;
    }
    pBackground->setPosition(0, 0);
    addChild(pBackground, 0);

    if (engine::Sprite* plate = engine::Sprite::create(kTitlePlate)) {
        plate->setPosition(refUnits(80), refUnits(600));
        pBackground->addChild(plate, kTopZOrder);
        if (engine::Sprite* title = engine::Sprite::create(kTitle)) {
            title->setPosition(refUnits(80), refUnits(25));
            plate->addChild(title, 1);
        }
    }
    // The title, the close button and each tab are optional: one that cannot be made is left out
    // and the rest of the panel is still built.
    if (Button* close = Button::createBtn(kClose)) {
        close->nPriority = kButtonPriority;
        close->setClickHandler(this, &FightBackPackLayer::menuCallBackButton);
        close->setPosition(refUnits(550), refUnits(600));
        pBackground->addChild(close, kTopZOrder, kCloseTag);
    }
    for (const Tab& t : kTabs)
        addTab(t.tag, t.y, t.icon);

    scheduleOnce([this](float dt) { addBaseUI(dt); }, kFirstPageDelay, "settings.firstPage");
}

// The tag given here does double duty: menuCallBackButton reads it to find the page, and markTab
// uses it to find the tab to cover.
void FightBackPackLayer::addTab(int tag, float y, const char* icon)
{
    Button* tab = Button::createBtn(kTab, icon);
    if (!tab) {
        engine::logWarning("battle settings: the tab %d could not be made", tag);
        return;
    }
    tab->nPriority = kButtonPriority;
    tab->setClickHandler(this, &FightBackPackLayer::menuCallBackButton);
    tab->setPosition(refUnits(kTabX), refUnits(y));
    pBackground->addChild(tab, kTabZOrder, tag);
}

void FightBackPackLayer::addBaseUI(float /*dt*/)
{
    openPage(kRoleTab);
}

// Null until the first page has been opened, and also when the last page could not be made.
FightItemPage* FightBackPackLayer::getPage() const
{
    return pBackground ? pBackground->getChildByTag<FightItemPage>(kPageTag) : nullptr;
}

// Touches are claimed while the panel is visible; a hidden panel lets them through to what lies
// below.
bool FightBackPackLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    return isVisible();
}

void FightBackPackLayer::onExit()
{
    // Leaving the stage, the panel tells the server what is equipped now.
    CLSceneManager::sharedSceneManager()->getStatusMessage();
    engine::LayerColor::onExit();
}

void FightBackPackLayer::menuCallBackButton(engine::Node* node)
{
    if (!node)
        return;
    const int tag = node->getTag();
    if (tag == kCloseTag) {
        // Inside CLPvpReady the parent does the closing; under another parent the panel removes
        // itself. Either may destroy this object, so the method returns without touching a member
        // again.
        if (auto* ready = dynamic_cast<CLPvpReady*>(getParent()))
            ready->ReturnRoomSelLayer();
        else
            removeFromParent();
        return;
    }
    if (PageOfTag(tag) != 0)
        openPage(tag);
}

void FightBackPackLayer::openPage(int tab)
{
    if (!pBackground)
        return;
    const int page = PageOfTag(tab);
    // Turns a selected-tab tag back into its tab: 16 is above 12 and becomes 11, while 11 stays
    // 11.
    const int baseTab = tab > kPropTab ? tab - kSelectedTabOffset : tab;
    // The page shown already only renews its selected-tab button.
    if (page == nCurPage && getPage()) {
        markTab(baseTab);
        return;
    }
    pBackground->removeChildByTag(kPageTag, true);
    FightItemPage* shown = nullptr;
    switch (page) {
    case kRolePage: shown = FightRoleUI::create(); break;
    case kCardPage: shown = FightQuestionCardUI::create(); break;
    case kPropPage: shown = FightPropsUI::create(); break;
    // Not reached from addBaseUI or menuCallBackButton, as both pass tags that PageOfTag knows.
    default: return;
    }
    // Stored before the check on `shown`. If the page could not be made, getPage gives null, so
    // pressing the same tab again makes a new attempt.
    nCurPage = page;
    markTab(baseTab);
    if (!shown) {
        engine::logWarning("battle settings: page %d could not be made", page);
        return;
    }
    shown->setPosition(CLSceneManager::GetProportionPon2(pBackground->getContentSize(), 58, 45));
    pBackground->addChild(shown, kPageZOrder, kPageTag);
}

void FightBackPackLayer::markTab(int tab)
{
    if (ntag != 0)
        pBackground->removeChildByTag(ntag, true);
    // Reset first, so that a button that cannot be made leaves 0, meaning no tab is marked.
    ntag = 0;
    Button* selected = Button::createBtn(kSelectedTab, IconOfTab(tab));
    if (!selected)
        return;
    selected->nPriority = kButtonPriority;
    selected->setClickHandler(this, &FightBackPackLayer::menuCallBackButton);
    // Takes the tab's own place; with z-order 3 over 2 the new button covers it and receives
    // presses in its stead.
    if (engine::Node* under = pBackground->getChildByTag(tab))
        selected->setPosition(under->getPosition());
    ntag = tab + kSelectedTabOffset;
    pBackground->addChild(selected, kSelectedTabZOrder, ntag);
}
