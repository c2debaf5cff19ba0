// PvpNovice: the novice guidance of the PvP screens. Step 2 (the first stage was passed) leads the
// player to a hall ("Rookie012") and its first room ("Rookie006"); joining that room saves step 3.
// At step 3 the hand alone leads back out: to the back button after a cancel or a refused room,
// and to the exit once the halls show. At step 5 the battle-settings button is shown once
// ("Rookie008"), and the settings panel greets with the hostess and saves the flag "pvpready".
// Stateless over the scene manager's rookie step; frame-loop only.
#pragma once

#include <string>

namespace engine {
class Node;
}

class PvpNovice {
public:
    static constexpr int kFirstStageDone = 2;
    static constexpr int kJoinedPvpRoom = 3;
    static constexpr int kGuideFinished = 5;
    static constexpr const char* kHallKey = "Rookie012";
    static constexpr const char* kRoomKey = "Rookie006";
    static constexpr const char* kSettingsKey = "Rookie008";
    static constexpr const char* kSettingsFlag = "pvpready";

    static int step();
    static bool isStep(int value) { return step() == value; }
    // The hand on `target` (with the hostess when `key` is not empty), replacing a guidance that
    // target had; nothing without a target.
    static void point(engine::Node* target, const std::string& key);
    // Step 3, kept in the rookie file.
    static void saveJoinedRoom();
    // The settings panel's greeting at step 5 while "pvpready" was not yet shown: the hostess, the
    // flag in the rookie file and in the scene manager. False when it is not due.
    static bool greetInSettings();
    // Whether the battle-settings button still has its guidance to show.
    static bool settingsHintDue();
};
