// FightRoleUI: the role page of the battle settings (FightItemPage). One role is equipped at a time
// (the current one is taken off before another is marked); a role with a time limit shows the limit
// on a badge, and each has an explain button that turns it to its description. Frame-loop only.
#pragma once

#include "pvp/FightItemPage.h"

class FightRoleUI : public FightItemPage {
public:
    static constexpr const char* kLimitBadge = "Image/BackPack/timelimit.png";
    static constexpr const char* kDigitFont = "Data/strings/shuzu3.fnt";

    static FightRoleUI* create();
    const Style& style() const override;

protected:
    FightRoleUI() = default;
    std::vector<Item> readItems() const override;
    int findStatus(int no) const override;
    void setStatus(int no, int value) override;
    void addExtras(engine::Sprite* background, const Item& item) override;
};
