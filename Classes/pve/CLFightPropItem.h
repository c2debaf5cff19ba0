// CLFightPropItem: one owned prop on the stage's prop bar: a picture menu item with the prop's
// picture, its count ("X%d") and, for a question card, its stars. It counts the questions left
// before it may be used again (nCoolRound) and enables itself only when that count is 0 and some of
// the prop remain.
//
// The prop entry (pPropInfo) is the player's, owned by the profile's item map; the item does not
// own it and keeps its number and count of its own, so the map may change under it. setnCount
// writes the new count back to the profile's entry of that number (found afresh). The callback
// target is the stage that owns the bar. Frame-loop only.
#pragma once

#include "app/CLBattleItem.h"

#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"

#include <string>

class playerCardJueseInfo;

class CLFightPropItem : public engine::MenuItem, public CLBattleItem {
public:
    static constexpr const char* kBackground = "Image/PublicUI/PropItemBG.png";
    static constexpr const char* kCardStar = "Image/BackPack/C_card_star.png";
    static constexpr uint8_t kDisabledOpacity = 80;

    // Null when the player owns none of the prop (or its pictures are missing).
    static CLFightPropItem* create(int propNo, engine::Ref* target, Callback callback, bool topicCard);
    bool init(int propNo, engine::Ref* target, Callback callback, bool topicCard);

    // true: a new question; the cool-down counts one question down and the item is usable only
    // when it reached 0 with some of the prop left. false: disabled.
    void setEnabled(bool enabled) override;
    // Passed on to every child.
    void setOpacity(uint8_t opacity) override;

    int getnPropNo() const override { return nPropNo; }
    int getnCount() const override { return nCount; }
    void setnCount(int count) override;
    int getnCoolRound() const override { return nCoolRound; }
    void setnCoolRound(int value) override { nCoolRound = value < 0 ? 0 : value; }
    engine::LabelTTF* getpNumLabel() const override { return pNumLabel; }
    bool getbTopicCard() const override { return bTopicCard; }

protected:
    CLFightPropItem() = default;

private:
    playerCardJueseInfo* pPropInfo = nullptr; // not owned: the profile's item map
    engine::Ref* pCallTarget = nullptr;   // not owned: the stage
    engine::LabelTTF* pNumLabel = nullptr; // child
    int nPropNo = 0;
    int nCount = 0;
    int nCoolRound = 0;
    bool bTopicCard = false;
};
