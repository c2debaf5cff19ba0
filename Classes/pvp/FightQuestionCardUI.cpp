/*
 * Feeds the shared item page with question cards. The owned cards and their equipped state come
 * from the scene manager, the star count from the JSON data manager by card number. A mark that is
 * set or removed also goes to the scene manager's chosen cards, a second record beside the status
 * map.
 */
#include "pvp/FightQuestionCardUI.h"

#include "app/CLSceneManager.h"
#include "Common/RefUnits.h"
#include "data/CardJueseDaoju.h"
#include "data/JsonDataManager.h"

#include "engine/Sprite.h"

FightQuestionCardUI* FightQuestionCardUI::create()
{
    auto* page = new FightQuestionCardUI();
    return engine::finishCreate(page, page->init());
}

const FightItemPage::Style& FightQuestionCardUI::style() const
{
    static const Style style{"Image/BackPack/CardBackground.png", 3, "题卡最多只能带三种哟！", 125, false};
    return style;
}

std::vector<FightItemPage::Item> FightQuestionCardUI::readItems() const
{
    const CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    std::vector<Item> items;
    for (int i = 0; i < manager->GetUcardNum(); ++i) {
        const UcardInfo* card = manager->GetUcardInfoFromIndex(i);
        items.push_back({card->getnUcardNo(), card->getnUcardNumber(), 0});
    }
    return items;
}

int FightQuestionCardUI::findStatus(int no) const
{
    return CLSceneManager::sharedSceneManager()->FindUcardStatusMap(no);
}

void FightQuestionCardUI::setStatus(int no, int value)
{
    CLSceneManager::sharedSceneManager()->AddUcardStatusMap(no, value);
}

void FightQuestionCardUI::addExtras(engine::Sprite* background, const Item& item)
{
    const engine::Size size = background->getContentSize();
    // A card without a record gets no stars but still shows its count.
    const CardJueseDaoju* record = JsonDataManager::shardJDManager()->GetArticleFromNo(item.no);
    const int stars = record ? record->getnArtClassValue() : 0;
    // Offsets from the middle run in star widths: 3 stars give -1, 0, 1 and 2 stars give -0.5,
    // 0.5. Dividing by 2.0f keeps that half; integer division would push 2 stars off centre.
    for (int k = 0; k < stars; ++k) {
        engine::Sprite* star = engine::Sprite::create(kStar);
        if (!star)
            break;
        // A row of stars centred on the top edge.
        const float width = star->getContentSize().width;
        star->setPosition(size.width / 2 + (k - (stars - 1) / 2.0f) * width, size.height - refUnits(kStarsBelowTop));
        background->addChild(star, 2);
    }
    addCount(background, item);
}

void FightQuestionCardUI::onMarkChanged(int no, bool marked)
{
    CLSceneManager::sharedSceneManager()->AddroSubCard(no, marked);
}
