// CLBattleItem: one equipped prop or question card on a battle's item bar, as the screens that do
// not own its code see it. The PvE folder makes the item (CLFightPropItem, an engine menu item);
// the duel asks the screen registry for one (CLPanel_DuelPropItem / CLPanel_DuelCardItem, the
// item number as the panel's argument) and reads its count and cooling through this interface.
//
// Interface only; the item is an engine node owned by its menu. Frame-loop only.
#pragma once

namespace engine {
class LabelTTF;
}

class CLBattleItem {
public:
    virtual ~CLBattleItem() = default;
    virtual int getnPropNo() const = 0;
    virtual int getnCount() const = 0;
    // The new count, on the item's label and in the player's items.
    virtual void setnCount(int count) = 0;
    virtual int getnCoolRound() const = 0;
    // Questions to wait before the item may be used again.
    virtual void setnCoolRound(int value) = 0;
    // A question card (true) or a prop.
    virtual bool getbTopicCard() const = 0;
    virtual engine::LabelTTF* getpNumLabel() const = 0;
};
