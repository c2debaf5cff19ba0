/*
 * Feeds the shared item page with props: readItems copies them out of the scene manager, while
 * findStatus and setStatus pass straight to its prop status map, so nothing is kept here.
 */
#include "pvp/FightPropsUI.h"

#include "app/CLSceneManager.h"

FightPropsUI* FightPropsUI::create()
{
    auto* page = new FightPropsUI();
    return engine::finishCreate(page, page->init());
}

const FightItemPage::Style& FightPropsUI::style() const
{
    // The values stand in Style's member order; the tip's text names the limit 2 as well, so the
    // two change together.
    static const Style style{"Image/BackPack/PropsBackground.png", 2, "道具最多只能带2种哟！", 125, true};
    return style;
}

std::vector<FightItemPage::Item> FightPropsUI::readItems() const
{
    const CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    std::vector<Item> items;
    for (int i = 0; i < manager->GetUpropNum(); ++i) {
        const UpropInfo* prop = manager->GetUpropInfoFromIndex(i);
        items.push_back({prop->getnUpropNo(), prop->getnUpropNumber(), 0});
    }
    return items;
}

int FightPropsUI::findStatus(int no) const
{
    return CLSceneManager::sharedSceneManager()->FindUpropStatusMap(no);
}

void FightPropsUI::setStatus(int no, int value)
{
    CLSceneManager::sharedSceneManager()->AddUpropStatusMap(no, value);
}

void FightPropsUI::addExtras(engine::Sprite* background, const Item& item)
{
    addCount(background, item);
}
