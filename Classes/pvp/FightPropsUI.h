// FightPropsUI: the prop page of the battle settings (FightItemPage). Each owned prop shows its
// count and an explain button that turns it to its description; up to two kinds of props are
// equipped. Frame-loop only.
#pragma once

#include "pvp/FightItemPage.h"

class FightPropsUI : public FightItemPage {
public:
    static FightPropsUI* create();
    const Style& style() const override;

protected:
    FightPropsUI() = default;
    std::vector<Item> readItems() const override;
    int findStatus(int no) const override;
    void setStatus(int no, int value) override;
    void addExtras(engine::Sprite* background, const Item& item) override;
};
