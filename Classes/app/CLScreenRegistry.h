// CLScreenRegistry: the one place that makes screens. Every full-screen scene layer is made by its
// scene kind (CLScene_TypeIndex) and every panel that one folder opens for another by its panel
// kind (CLPanel_Kind), so the session, the city, the shelves and the stage ask for each other's
// screens here and never include each other's headers.
//
// The game fills the registry once at start-up (CLGameScreens::RegisterAll, in Classes/game); a
// test fills it with the screens it needs, or with stand-ins. Asking for a kind nobody registered
// logs the kind and returns null, so a screen whose code is not in this build is skipped, never
// crashed on.
//
// Singleton (sharedScreenRegistry, created on first use, never destroyed). Frame-loop only.
#pragma once

#include "app/CLSceneLayer.h"

#include <functional>
#include <map>

namespace engine {
class Node;
}

// The panels one folder opens for another. A panel is auto-released and not yet in the tree; the
// caller adds it where the screen says.
enum CLPanel_Kind {
    CLPanel_ResourceCheck = 1,     // the version check of the login scene (CLNetResource), started
    CLPanel_CoolDownOffer = 2,     // the shop manager's cool-down offer (CLPveSMangerLayer, style 3); arg: shelf
    CLPanel_PersonalInfo = 3,      // the personal-info layer opened from the head panel
    CLPanel_GiftBag = 4,           // the newcomer gift bag of the city; takes its replies (60, 62)
    CLPanel_NewsTicker = 5,        // the news ticker of the city (SystemInformationLayer)
    CLPanel_Shop = 6,              // the item shop (ShopLayer) of the stored catalogue 106; arg: page
    CLPanel_BuyMoney = 7,          // the real-money catalogue (BuyMoneyLayer) of the stored push 110
    CLPanel_StampExamine = 8,      // a stamp's examination (CLStampExamineLayer) of the stored reply 88
    // The duel's parts made by the stage's folder (app/CLQuestionBoard.h, app/CLBattleItem.h):
    CLPanel_DuelQuestionBoard = 30, // the question board in its PvP style, empty until its first question
    CLPanel_DuelPropItem = 31,      // an equipped prop's item; arg: item number; null when none is owned
    CLPanel_DuelCardItem = 32,      // an equipped question card's item (with stars); arg: item number
};

class CLScreenRegistry {
public:
    // A new scene layer (auto-released) or null. `variant` picks a style where a kind has two:
    // for the stage, 1 is the shop manager's stage.
    using SceneMaker = std::function<CLSceneLayer*(int variant)>;
    // A new panel (auto-released) or null; `arg` is the panel's one number, where it has one.
    using PanelMaker = std::function<engine::Node*(int arg)>;

    static CLScreenRegistry* sharedScreenRegistry();

    // A later registration of the same kind replaces the earlier one.
    void registerScene(int kind, SceneMaker maker);
    void registerPanel(CLPanel_Kind kind, PanelMaker maker);

    // The new scene of that kind, or null (logged) when none is registered or it could not be made.
    CLSceneLayer* createScene(int kind, int variant = 0) const;
    engine::Node* createPanel(CLPanel_Kind kind, int arg = 0) const;

    bool hasScene(int kind) const { return m_scenes.count(kind) != 0; }
    bool hasPanel(CLPanel_Kind kind) const { return m_panels.count(kind) != 0; }

    // Forgets every registration (a test's fresh start).
    void clear();

private:
    CLScreenRegistry() = default;

    std::map<int, SceneMaker> m_scenes;
    std::map<CLPanel_Kind, PanelMaker> m_panels;
};
