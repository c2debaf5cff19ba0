/*
 * Feeds the shared item page with roles. Number, count and time limit are copied from the scene
 * manager when the items are read, and the equipped state is read and written there through the
 * role status map. The limit travels in Item to addExtras, which draws it on the role's
 * background.
 */
#include "pvp/FightRoleUI.h"

#include "app/CLSceneManager.h"
#include "Common/NumberText.h"

#include "engine/LabelBMFont.h"
#include "engine/Sprite.h"

namespace {

// The digits are drawn 20 high; the font's glyphs are 32.
constexpr float kDigitScale = 20.0f / 32.0f;

} // namespace

FightRoleUI* FightRoleUI::create()
{
    auto* page = new FightRoleUI();
    return engine::finishCreate(page, page->init());
}

const FightItemPage::Style& FightRoleUI::style() const
{
    // The role backgrounds are 5 units wider: the left one stands 2.5 units further left.
    static const Style style{"Image/BackPack/RoleBackground.png", 1, "只能选择1种角色参战哟！", 122.5f, true};
    return style;
}

std::vector<FightItemPage::Item> FightRoleUI::readItems() const
{
    const CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    std::vector<Item> items;
    for (int i = 0; i < manager->GetUroleNum(); ++i) {
        const UroleInfo* role = manager->GetUroleInfoFromIndex(i);
        items.push_back({role->getnUroleNo(), role->getnUroleNumber(), role->getnLimit()});
    }
    return items;
}

int FightRoleUI::findStatus(int no) const
{
    return CLSceneManager::sharedSceneManager()->FindUroleStatusMap(no);
}

void FightRoleUI::setStatus(int no, int value)
{
    CLSceneManager::sharedSceneManager()->AddUroleStatusMap(no, value);
}

// Unlike the prop and card pages this never calls addCount, so a role's count is read but not
// drawn. A limit of 0 means no badge.
void FightRoleUI::addExtras(engine::Sprite* background, const Item& item)
{
    if (item.limit == 0)
        return;
    engine::Sprite* badge = engine::Sprite::create(kLimitBadge);
    if (!badge)
        return;
    const engine::Size size = background->getContentSize();
    const engine::Size badgeSize = badge->getContentSize();
    // Half its own size from the left and top edges puts the badge in the corner; the digits are
    // its children, so they use its coordinates.
    badge->setPosition(badgeSize.width / 2, size.height - badgeSize.height / 2);
    background->addChild(badge, 3);
    if (engine::LabelBMFont* digits = engine::LabelBMFont::create(numberText(item.limit), kDigitFont)) {
        digits->setScale(kDigitScale);
        digits->setPosition(badgeSize.width / 2, badgeSize.height / 2);
        badge->addChild(digits, 1);
    }
}
