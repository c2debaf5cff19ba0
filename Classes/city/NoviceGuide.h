// NoviceGuide: the table of the novice guidance, one row per guided control, and the calls every
// guided screen makes. A screen asks `isDue(point)` (the saved rookie step equals the row's step)
// and, when it is, `show(point, target)` puts the hand (and the hostess with the row's text) on the
// control; the first tap on that control both closes the guidance and reaches the control. Step
// changes go through `advanceTo`, which sets the scene manager's rookie step and saves it to the
// rookie file at once.
//
// Rows (step, text key, hand scale): city store slot 0 (1, "Rookie001"); first shelf (1,
// "Rookie002", 1.5); the button with the correct answer (1, "Rookie003"); the falling stamp (1,
// "Rookie004"); the city's sky building (2, "Rookie005"); the shelves' exit (2, "Rookie005", 1.5);
// the pass screen's "return" button (2, no text: hand only); the city's award button (3,
// "Rookie011"); the city's main button and, once the menu is open, its backpack button (4,
// "Rookie007"). Frame-loop only.
#pragma once

#include "app/GirlGuidelinesLayer.h"
#include "app/NoviceGuidelinesLayer.h"

#include <string>

enum class GuidePoint {
    CityStoreSlot0,
    ShelvesFirstShelf,
    QuestionRightAnswer,
    StageFallingStamp,
    CitySkyBuilding,
    ShelvesExit,
    PassScreenReturn,
    CityAwardButton,
    CityMainButton,
    CityBackpackButton,
};

class NoviceGuide {
public:
    // The rookie steps (the scene manager's isRookiePlayer).
    static constexpr int kNewPlayer = 1;
    static constexpr int kFirstStageDone = 2;
    static constexpr int kJoinedPvpRoom = 3;
    static constexpr int kPrizeScreenOpened = 4;
    static constexpr int kGuideFinished = 5;

    struct Row {
        GuidePoint point;
        int step;
        const char* textKey; // "" for the hand alone
        float handScale;
    };
    static const Row& rowOf(GuidePoint point);

    static int currentStep();
    // The rookie step is exactly `step`.
    static bool isStep(int step) { return currentStep() == step; }
    // The guidance of that control is due now.
    static bool isDue(GuidePoint point) { return isStep(rowOf(point).step); }

    // The guidance on `target` when it is due; null (nothing shown) when it is not or without target.
    static NoviceGuidelinesLayer* show(GuidePoint point, engine::Node* target);
    // The same without the step check, for screens whose own rules decide (PvP lobby, prizes, ...).
    static NoviceGuidelinesLayer* showAlways(engine::Node* target, float handScale, const std::string& textKey);
    // The hostess alone (dismissed by any tap).
    static GirlGuidelinesLayer* showGirl(const std::string& textKey);

    // Sets the rookie step and saves it to the rookie file ({"rookieLevel": step}).
    static void advanceTo(int step);
    // advanceTo(to) only while the step is `from`; true when it moved.
    static bool advanceFrom(int from, int to);
};
