/*
 * Assembles the panel from a background and three groups of children. init loads the background
 * first, because addHeadButton places its item by the panel's size; the group methods then read
 * the player's profile and the achievement list once. A missing picture in a group leaves out only
 * the part that depends on it, whereas a missing background fails the whole panel. Pressing the
 * head leads to onHeadBtnPress, which asks the screen registry for the personal-info panel.
 */
#include "app/UserInfoSprite.h"

#include "app/CLSceneManager.h"
#include "app/CLScreenRegistry.h"
#include "Common/RefUnits.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"


#include <cstdio>

UserInfoSprite* UserInfoSprite::create()
{
    auto* panel = new UserInfoSprite();
    return engine::finishCreate(panel, panel->init());
}

bool UserInfoSprite::init()
{
    // Loading the picture runs init again from the engine's side: that inner call is the sprite's own.
    if (m_loadingPicture)
        return engine::Sprite::init();
    // The flag covers just the load. Without it the inner init would load the picture again and
    // recurse without end.
    m_loadingPicture = true;
    const bool loaded = initWithFile(kBackground);
    m_loadingPicture = false;
    if (!loaded) {
        engine::logWarning("info panel: %s is missing", kBackground);
        return false;
    }
    addHeadButton();
    addNamePlate();
    addBadges();
    return true;
}

void UserInfoSprite::addHeadButton()
{
    engine::MenuItemImage* item =
        engine::MenuItemImage::create(kHeadFrame, kHeadFrame, this, &UserInfoSprite::onHeadBtnPress);
    if (!item)
        return;
    const engine::Size panel = getContentSize();
    const engine::Size frame = item->getContentSize();
    item->setPosition(frame.width / 2 + refUnits(10), panel.height / 2);

    // The head picture: the player's own when one is kept, the default head otherwise.
    engine::Sprite* head = nullptr;
    const std::string picture = CLPlayerManager::shardPlayerManager()->getPicStrFromJson();
    if (!picture.empty())
        head = CLSceneManager::sharedSceneManager()->Showbase64Image(picture);
    // Also reached when a kept picture could not be turned into a sprite.
    if (!head)
        head = engine::Sprite::create(kDefaultHead);
    if (head) {
        head->setPosition(frame.width / 2, frame.height / 2);
        item->addChild(head, 1);
    }

    pHeadMenu = engine::Menu::createWithItem(item);
    // At (0, 0) the menu's coordinates match the panel's, which the item's position relies on.
    pHeadMenu->setPosition(0, 0);
    pHeadMenu->setTouchPriority(kHeadMenuPriority);
    addChild(pHeadMenu, 1);
}

void UserInfoSprite::addNamePlate()
{
    engine::Sprite* plate = engine::Sprite::create(kNamePlate);
    if (!plate)
        return;
    plate->setPosition(refUnits(210), refUnits(90));
    addChild(plate, 1);
    const UserInfo* user = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    // Without a user record the label is still made, with an empty name.
    pNameTTF = engine::LabelTTF::create(user ? user->getsUsername() : std::string(), "Arial", refUnits(24));
    if (!pNameTTF)
        return;
    pNameTTF->setColor(engine::Color3B(200, 100, 50));
    const engine::Size size = plate->getContentSize();
    pNameTTF->setPosition(size.width / 2, size.height / 2);
    plate->addChild(pNameTTF, 1);
}

void UserInfoSprite::addBadges()
{
    // The shown achievements in list order; a 0 ends the row.
    const std::vector<int>& shown = CLSceneManager::sharedSceneManager()->getvUserAchiList();
    nBadgeCount = 0;
    for (int achNo : shown) {
        if (achNo == 0 || nBadgeCount >= kMaxBadges)
            break;
        engine::Sprite* badge = CreateAchievementBadge(achNo, "info panel");
        // The count does not move for a skipped badge, so positions and tags leave no gap. For the
        // list 5, an unknown 999, 7, 0, 8 the row is 5 at x 150 with tag 300 and 7 at x 203 with
        // tag 301; 8 is never reached.
        if (!badge)
            continue;
        badge->setPosition(refUnits(150 + 53.0f * nBadgeCount), refUnits(38));
        addChild(badge, 2, kFirstBadgeTag + nBadgeCount);
        ++nBadgeCount;
    }
}

engine::Sprite* UserInfoSprite::CreateAchievementBadge(int achNo, const char* panel)
{
    const AchievementBean* record = JsonDataManager::shardJDManager()->GetAchievementFromNo(achNo);
    if (!record) {
        engine::logWarning("%s: achievement %d is not in the achievement table; no badge", panel, achNo);
        return nullptr;
    }
    const std::string picture = "Image/BackPack/AchiIcon_" + record->getsACH_Class() + ".png";
    engine::Sprite* badge = engine::Sprite::create(picture);
    if (!badge) {
        engine::logWarning("%s: %s is missing; no badge for achievement %d", panel, picture.c_str(), achNo);
        return nullptr;
    }
    // The stars are a child and shrink with the badge, so they are placed by its unscaled size.
    badge->setScale(0.5f);
    char star[64];
    std::snprintf(star, sizeof star, "Image/BackPack/AchStar_%d.png", record->getnACH_LevelClass());
    if (engine::Sprite* stars = engine::Sprite::create(star)) {
        stars->setPosition(badge->getContentSize().width / 2, refUnits(17));
        badge->addChild(stars, 1);
    }
    return badge;
}

void UserInfoSprite::onHeadBtnPress(engine::Ref* /*sender*/)
{
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    CLSceneLayer* running = manager->getpRunningScene();
    // Other screens show the same panel, but there the press does nothing.
    if (!running || running->getnCTIndex() != CLScene_MainScene)
        return;
    if (engine::Node* layer = CLScreenRegistry::sharedScreenRegistry()->createPanel(CLPanel_PersonalInfo))
        running->addChild(layer, kPersonalInfoTag, kPersonalInfoTag);
}
