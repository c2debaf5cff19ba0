/*
 * Static helpers that check and advance the novice step, with the scene manager as the state the
 * checks go by and the JSON data manager as the saved copy.
 */
#include "pvp/PvpNovice.h"

#include "app/CLSceneManager.h"
#include "app/NoviceGuidelinesLayer.h"
#include "data/JsonDataManager.h"

int PvpNovice::step()
{
    return CLSceneManager::sharedSceneManager()->getisRookiePlayer();
}

void PvpNovice::point(engine::Node* target, const std::string& key)
{
    if (!target)
        return;
    NoviceGuidelinesLayer::removeFrom(target);
    CLSceneManager::sharedSceneManager()->SetNoviceGuidelines(target, 1, key);
}

void PvpNovice::saveJoinedRoom()
{
    JsonDataManager::shardJDManager()->ModifyRookieStepLevel(kJoinedPvpRoom);
    // step() reads only the scene manager, so without this line later checks would still see the
    // old step.
    CLSceneManager::sharedSceneManager()->setisRookiePlayer(kJoinedPvpRoom);
}

bool PvpNovice::settingsHintDue()
{
    return isStep(kGuideFinished) && !CLSceneManager::sharedSceneManager()->getbPvpready();
}

bool PvpNovice::greetInSettings()
{
    if (!settingsHintDue())
        return false;
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    manager->SetJustGuideGirl(kSettingsKey);
    JsonDataManager::shardJDManager()->modifyAppendRookieStep(kSettingsFlag);
    // From here settingsHintDue() is false, so a second call does nothing.
    manager->setbPvpready(true);
    return true;
}
