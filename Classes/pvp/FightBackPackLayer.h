// FightBackPackLayer: the battle-settings panel of the PvP lobby (tag 15 in the lobby), where the
// player equips the duel loadout: three tabs for the role, question-card and prop pages, one page
// shown at a time (tag 14) with a selected-tab button laid over its tab, and a close button. The
// panel is opened right after the owned items were asked for (request 48); the role page follows
// 0.2 s later. Leaving the stage (closed, or replaced by the ranking list) it sends the loadout
// (request 39), whose answer (40) becomes the equipped state.
//
// A transparent layer placed at the lobby's centre, swallowing touches at priority -10000; its
// buttons take touches at -10001. Owns its child nodes only; `pBackground` is a child. Frame-loop
// only.
#pragma once

#include "engine/LayerColor.h"

class Button;
class FightItemPage;

namespace engine {
class Sprite;
}

class FightBackPackLayer : public engine::LayerColor {
public:
    static constexpr const char* kBackground = "Image/PvpLayer/CP_BgBG.png";
    static constexpr const char* kTitlePlate = "Image/PublicUI/TitleBackground.png";
    static constexpr const char* kTitle = "Image/BackPack/FightSet.png";
    static constexpr const char* kClose = "Image/PublicUI/Close.png";
    static constexpr const char* kTab = "Image/BackPack/Titlebtn.png";
    static constexpr const char* kSelectedTab = "Image/BackPack/Titlebtn2.png";
    static constexpr int kTouchPriority = -10000;
    static constexpr int kButtonPriority = -10001;
    static constexpr int kCloseTag = 13;
    static constexpr int kRoleTab = 10;
    static constexpr int kCardTab = 11;
    static constexpr int kPropTab = 12;
    static constexpr int kSelectedTabOffset = 5; // the selected-tab button of tab t has tag t + 5
    static constexpr int kPageTag = 14;
    static constexpr int kPageZOrder = 10;
    static constexpr float kFirstPageDelay = 0.2f;

    // The pages, as `nCurPage` names them.
    enum Page { kRolePage = 2, kCardPage = 3, kPropPage = 4 };
    // The page a tab or its selected-tab button opens; 0 for another tag.
    static int PageOfTag(int tag);

    static FightBackPackLayer* create();
    bool init() override;
    void doBaseUI();
    // The first page (the roles), a moment after the panel opened.
    void addBaseUI(float dt);
    void menuCallBackButton(engine::Node* node);

    int getntag() const { return ntag; }
    void setntag(int value) { ntag = value; }
    int getnCurPage() const { return nCurPage; }
    engine::Sprite* getpBackground() const { return pBackground; }
    FightItemPage* getPage() const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onExit() override;

protected:
    FightBackPackLayer() = default;

private:
    void addTab(int tag, float y, const char* icon);
    void openPage(int tab);
    void markTab(int tab);
    static const char* IconOfTab(int tab);

    engine::Sprite* pBackground = nullptr; // not owned: a child
    int nCurPage = kCardPage;
    int ntag = 0;
};
