/*
 * Holds the player's profile and moves a delivered head picture from the scene data into the head
 * file and the profile. The picture waits in platHeadPic until updateHeadPic takes it.
 */
#include "data/CLPlayerManager.h"

#include "data/CLSceneManagerData.h"
#include "data/JsonDataManager.h"

#include "engine/Log.h"

CLPlayerManager* CLPlayerManager::shardPlayerManager()
{
    static CLPlayerManager* instance = new CLPlayerManager();
    return instance;
}

void CLPlayerManager::init(const Json::Value& loginReply)
{
    // The new profile is filled before it replaces the old one, so getpUserInfo does not expose a
    // half-read profile.
    auto profile = std::make_unique<UserInfo>();
    profile->initUserInfo(loginReply);
    pUserInfo = std::move(profile);
}

void CLPlayerManager::updateHeadPic()
{
    CLSceneManagerData* scene = CLSceneManagerData::sharedSceneManagerData();
    const std::string picture = scene->getplatHeadPic();
    if (picture.empty()) {
        engine::logInfo("updateHeadPic: no picture from the host");
        return;
    }
    JsonDataManager* data = JsonDataManager::shardJDManager();
    if (!data->WriteHeadRecord(picture))
        engine::logWarning("updateHeadPic: the head file could not be written");
    data->setbAccountHasAvatar(true);
    if (pUserInfo)
        pUserInfo->setsSculptureID(picture);
    // Emptying the text marks the picture as used, so the next call stops at the empty check
    // above.
    scene->setplatHeadPic(std::string());
}

bool CLPlayerManager::CheckHasPicRecord(std::string& text) const
{
    return JsonDataManager::shardJDManager()->ReadHeadRecord(text);
}

std::string CLPlayerManager::getPicStrFromJson() const
{
    std::string text;
    return CheckHasPicRecord(text) ? text : std::string();
}
