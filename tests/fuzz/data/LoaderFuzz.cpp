// Arbitrary bytes as the content of static data files, of the string table and of the local state
// files in the writable folder: every loader and every reader of saved state reads them, fills what
// it can and never crashes.
#include "Common/CLChangeString.h"
#include "data/JsonDataManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The run's scratch folder (the resource root), removed when the process exits.
const std::string& root()
{
    static const testsupport::TempFolder folder("fuzz-data");
    static const std::string path = [] {
        if (!folder.made())
            std::abort();
        engine::Log::setLevel(engine::LogLevel::Error);
        engine::Log::setStderrEnabled(false);
        engine::FileUtils::getInstance().setResourceRoot(folder.path());
        engine::FileUtils::getInstance().setWritablePath(folder.path() + "writable/");
        JsonDataManager::shardJDManager()->setDownloadDir(folder.path() + "none/");
        return folder.path();
    }();
    return path;
}

void put(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path path = root() + name;
    if (!std::filesystem::is_directory(path.parent_path()))
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A local state file in the writable folder.
void putState(const char* name, const std::string& bytes)
{
    put(std::string("writable/") + name, bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the file (one write per input keeps the replay quick); the rest is its content.
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    JsonDataManager* manager = JsonDataManager::shardJDManager();
    switch (data[0] % 16) {
    case 0: put("Data/JsonData/Url.json", bytes); manager->loadUrlData(); break;
    case 1: put("Data/ImageData/NetScene.json", bytes); manager->loadSceneImages(); break;
    case 2:
        put("Data/JsonData/ShieldWords.json", bytes);
        manager->loadShieldWords();
        (void)manager->CheckHasShieldWord("abc");
        break;
    case 3:
        put("Data/TopicData/YXTopicData.json", bytes);
        manager->loadTopicBank(11);
        (void)manager->GetTopicDataFromID("YX", 1);
        break;
    case 4: put("Data/CardData/ArticleData.json", bytes); manager->loadArticleData(); break;
    case 5: put("Data/CardData/ShelfData.json", bytes); manager->loadShelfData(); break;
    case 6: put("Data/CardData/SystemTempInfo.json", bytes); manager->loadSystemTempInfo(); break;
    case 7:
        put("Data/JsonData/ChangeString.json", bytes);
        (void)CLChangeString::sharedChangeString()->init("Data/JsonData/ChangeString.json", true);
        (void)CLChangeString::sharedChangeString()->GetTTFName(1);
        break;
    case 8: put("Data/JsonData/CommenDefine.json", bytes); manager->loadCommenDefine(); break;
    case 9:
        put("Data/JsonData/NickNameList1st.json", bytes);
        put("Data/JsonData/NickNameList2ed.json", bytes);
        manager->loadNickNames();
        (void)manager->GetNickNameFromRandom();
        break;
    case 10: put("Data/CardData/YinHuaData.json", bytes); manager->loadYinHuaData(); break;
    case 11: put("Data/CardData/AchievementData.json", bytes); manager->loadAchievementData(); break;
    case 12: put("Data/CardData/StampName.json", bytes); manager->loadStampName(); break;
    case 13:
        putState(JsonDataManager::kRookieFile, bytes);
        manager->initIfRookiePlayer();
        manager->modifyAppendRookieStep("fuzz");
        break;
    case 14: {
        putState(JsonDataManager::kVersionsFile, bytes);
        putState(JsonDataManager::kSoundFile, bytes);
        Json::Value value;
        manager->GetVersionsInfo(value);
        manager->GetMusicInfo(value);
        break;
    }
    default: {
        putState(JsonDataManager::kAccountFile, bytes);
        putState(JsonDataManager::kHeadFile, bytes);
        std::string userid;
        std::string password;
        (void)manager->ReadAccountRecord(userid, password);
        (void)manager->ReadHeadRecord(userid);
        break;
    }
    }
    return 0;
}
