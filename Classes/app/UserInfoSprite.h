// UserInfoSprite: the player's own info panel, shown on the city, the shelves, the stage and the PvP
// screens: the head button with the player's head picture, the name plate and a badge for each of
// the scene manager's shown achievements (at most four, in list order; a 0 ends the row, a number
// missing from the achievement table is logged and skipped). It reads the profile and the scene manager's shown achievements when it is
// built; a changed profile needs a new panel (the city rebuilds it in reflashHeadInfo).
//
// Owns its child nodes only. Frame-loop only. The head button's menu has touch priority -10002, so
// it is fixed before the panel enters the stage.
#pragma once

#include "engine/Sprite.h"

namespace engine {
class LabelTTF;
class Menu;
}

class UserInfoSprite : public engine::Sprite {
public:
    static constexpr const char* kBackground = "Image/LoginLayer/ML_Head_BG.png";
    static constexpr const char* kHeadFrame = "Image/PublicUI/RoleHeadBG.png";
    static constexpr const char* kDefaultHead = "Image/LoginLayer/ML_RoleHead.png";
    static constexpr const char* kNamePlate = "Image/LoginLayer/ML_NameBG.png";
    static constexpr int kHeadMenuPriority = -10002;
    static constexpr int kPersonalInfoTag = 2003;
    static constexpr int kFirstBadgeTag = 300; // badge k has tag 300 + k
    static constexpr int kMaxBadges = 4; // the shown list's own bound

    // An achievement's badge at half size with its level stars, not yet placed; null (logged with
    // the panel's name) when the achievement or its picture is missing. The rival panel uses it too.
    static engine::Sprite* CreateAchievementBadge(int achNo, const char* panel);

    // Null when the background picture is missing.
    static UserInfoSprite* create();
    bool init() override;

    // The head button: on the city it opens the personal-info screen (when this build has one).
    void onHeadBtnPress(engine::Ref* sender);

    engine::LabelTTF* getpNameTTF() const { return pNameTTF; }
    engine::Menu* getpHeadMenu() const { return pHeadMenu; }
    int getnBadgeCount() const { return nBadgeCount; }

protected:
    UserInfoSprite() = default;

private:
    void addHeadButton();
    void addNamePlate();
    void addBadges();

    engine::LabelTTF* pNameTTF = nullptr; // not owned: a child of the name plate
    engine::Menu* pHeadMenu = nullptr;    // not owned: a child of this panel
    int nBadgeCount = 0;
    bool m_loadingPicture = false;
};
