// FightQuestionCardUI: the question-card page of the battle settings (FightItemPage). Each owned
// card shows its stars ("ArtClassValue") along the top edge and its count; up to three kinds of
// cards are equipped, and the scene manager's list of chosen cards follows every mark (AddroSubCard).
// Frame-loop only.
#pragma once

#include "pvp/FightItemPage.h"

class FightQuestionCardUI : public FightItemPage {
public:
    static constexpr const char* kStar = "Image/BackPack/C_card_star.png";
    static constexpr float kStarsBelowTop = 55;

    static FightQuestionCardUI* create();
    const Style& style() const override;

protected:
    FightQuestionCardUI() = default;
    std::vector<Item> readItems() const override;
    int findStatus(int no) const override;
    void setStatus(int no, int value) override;
    void addExtras(engine::Sprite* background, const Item& item) override;
    void onMarkChanged(int no, bool marked) override;
};
