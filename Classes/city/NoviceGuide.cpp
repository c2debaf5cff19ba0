/*
 * Decides whether a guided control gets its hint now and moves the guidance from step to step.
 * show finds the control's row, compares its step with the one held by the scene manager, and
 * passes the row's scale and text key to the layer; showAlways and showGirl skip that comparison.
 * Step changes made here go through advanceTo, so the next isDue call answers for the new step.
 */
#include "city/NoviceGuide.h"

#include "app/CLSceneManager.h"
#include "data/JsonDataManager.h"

#include <array>

namespace {

// Rows are found by point, so their order is free, and several can be due at once, such as the
// three of step 2. Keep the 10 equal to the number of rows: a missing one leaves a zeroed row with
// a null textKey.
const std::array<NoviceGuide::Row, 10> kRows = {{
    {GuidePoint::CityStoreSlot0, NoviceGuide::kNewPlayer, "Rookie001", 1.0f},
    {GuidePoint::ShelvesFirstShelf, NoviceGuide::kNewPlayer, "Rookie002", 1.5f},
    {GuidePoint::QuestionRightAnswer, NoviceGuide::kNewPlayer, "Rookie003", 1.0f},
    {GuidePoint::StageFallingStamp, NoviceGuide::kNewPlayer, "Rookie004", 1.0f},
    {GuidePoint::CitySkyBuilding, NoviceGuide::kFirstStageDone, "Rookie005", 1.0f},
    {GuidePoint::ShelvesExit, NoviceGuide::kFirstStageDone, "Rookie005", 1.5f},
    {GuidePoint::PassScreenReturn, NoviceGuide::kFirstStageDone, "", NoviceGuidelinesLayer::kWidgetHandScale},
    {GuidePoint::CityAwardButton, NoviceGuide::kJoinedPvpRoom, "Rookie011", 1.0f},
    {GuidePoint::CityMainButton, NoviceGuide::kPrizeScreenOpened, "Rookie007", 1.0f},
    {GuidePoint::CityBackpackButton, NoviceGuide::kPrizeScreenOpened, "Rookie007", 1.0f},
}};

} // namespace

const NoviceGuide::Row& NoviceGuide::rowOf(GuidePoint point)
{
    for (const Row& row : kRows) {
        if (row.point == point)
            return row;
    }
    return kRows.front(); // every point has a row; this is never reached
}

int NoviceGuide::currentStep()
{
    return CLSceneManager::sharedSceneManager()->getisRookiePlayer();
}

NoviceGuidelinesLayer* NoviceGuide::show(GuidePoint point, engine::Node* target)
{
    if (!isDue(point))
        return nullptr;
    const Row& row = rowOf(point);
    return NoviceGuidelinesLayer::SetNoviceGuidelines(target, row.handScale, row.textKey);
}

NoviceGuidelinesLayer* NoviceGuide::showAlways(engine::Node* target, float handScale, const std::string& textKey)
{
    return NoviceGuidelinesLayer::SetNoviceGuidelines(target, handScale, textKey);
}

GirlGuidelinesLayer* NoviceGuide::showGirl(const std::string& textKey)
{
    return GirlGuidelinesLayer::SetJustGuideGirl(textKey);
}

void NoviceGuide::advanceTo(int step)
{
    CLSceneManager::sharedSceneManager()->setisRookiePlayer(step);
    JsonDataManager::shardJDManager()->ModifyRookieStepLevel(step);
}

bool NoviceGuide::advanceFrom(int from, int to)
{
    // A repeated call does nothing: advanceFrom(1, 2) moves at step 1, and the second call finds
    // step 2 and returns false without saving again.
    if (!isStep(from))
        return false;
    advanceTo(to);
    return true;
}
