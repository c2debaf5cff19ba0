/*
 * Loads the JSON game data into in-memory tables, answers look-ups from them, and reads and writes
 * small state files in the writable folder. init() empties the tables and runs the load steps,
 * which go through loadDataJson: a downloaded copy that parses and passes its check wins,
 * otherwise the built-in copy is read. Record tables share loadTable, word lists share
 * loadStringArray, and bad data is reported while loading goes on. Look-ups hand out pointers into
 * the tables, so a later init() invalidates them. State files bypass the download route and use
 * readLocalJson and writeLocalJson.
 */
#include "data/JsonDataManager.h"

#include "data/CLPlayerManager.h"
#include "data/CLSceneManagerData.h"
#include "data/JsonModeStyle.h"
#include "data/UserInfo.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

using engine::FileUtils;

namespace {

// Builds the position text used in problem reports: "data" and 3 give "data[3]".
std::string elementPath(const char* array, Json::ArrayIndex index)
{
    return std::string(array) + "[" + std::to_string(index) + "]";
}

} // namespace

JsonDataManager* JsonDataManager::shardJDManager()
{
    // Created on the first call and not deleted here, so pointers to it stay valid until the
    // process ends.
    static JsonDataManager* instance = new JsonDataManager();
    return instance;
}

std::string JsonDataManager::getDownloadDir() const
{
    // A configured folder takes precedence and gets a trailing slash if it lacks one, because
    // callers append the file name directly. An empty result means there is no folder to read
    // downloads from.
    if (!m_downloadDir.empty())
        return m_downloadDir.back() == '/' ? m_downloadDir : m_downloadDir + "/";
    const std::string& writable = FileUtils::getInstance().getWritablePath();
    if (writable.empty())
        return std::string();
    return writable + "Resources/Data/CardData/";
}

void JsonDataManager::problem(const std::string& file, const std::string& where, const std::string& what) const
{
    if (where.empty())
        engine::logWarning("data: %s: %s", file.c_str(), what.c_str());
    else
        engine::logWarning("data: %s: %s: %s", file.c_str(), where.c_str(), what.c_str());
    // The sink is optional and receives the three parts separately, while the log joins them and
    // drops an empty position.
    if (m_problemSink)
        m_problemSink(file, where, what);
}

void JsonDataManager::clearTables()
{
    // Clearing destroys the records, so pointers from earlier look-ups must not be used
    // afterwards. The login address, port and version string are not reset here and keep their old
    // values if their reload fails.
    for (auto& bank : m_banks)
        bank.clear();
    m_articles.clear();
    m_yinHua.clear();
    m_shelves.clear();
    m_achievements.clear();
    m_templates.clear();
    m_stampNames.clear();
    m_sceneImages.clear();
    m_sceneListFiles.clear();
    m_nickNames1.clear();
    m_nickNames2.clear();
    m_shieldWords.clear();
}

void JsonDataManager::init()
{
    // Emptying everything first means a file that fails to load leaves an empty table instead of
    // data from an earlier run of init().
    clearTables();
    loadUrlData();
    loadBaseData();
    loadSceneImages();
    loadCommenDefine();
    loadNickNames();
    loadShieldWords();
    for (size_t i = 0; i < kBankCodes.size(); ++i)
        loadTopicBank(i);
    loadArticleData();
    loadYinHuaData();
    loadShelfData();
    loadAchievementData();
    loadSystemTempInfo();
    loadStampName();
}

// ---- reading files ----

bool JsonDataManager::readDownloadedCopy(const char* downloadedName, std::string& text) const
{
    const std::string downloadDir = getDownloadDir();
    // A null or empty name is how callers ask for the built-in copy alone, so this is a quiet
    // false, not a reported problem.
    if (!downloadedName || !*downloadedName || downloadDir.empty())
        return false;
    const std::string path = downloadDir + downloadedName;
    struct stat st {};
    // A missing download is the ordinary case and goes unreported; a folder or other special file
    // under that name is treated the same way.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The size is tested before reading so that an oversized file gets its own message; a file of
    // exactly kMaxDataFileBytes still passes.
    if (static_cast<unsigned long long>(st.st_size) > kMaxDataFileBytes) {
        // Refused as not data; the built-in copy stands in for it.
        problem(path, "", "larger than " + std::to_string(kMaxDataFileBytes) + " bytes, refused; using the built-in copy");
        return false;
    }
    auto data = FileUtils::readFile(path, kMaxDataFileBytes);
    if (!data) {
        problem(path, "", "cannot be read; using the built-in copy");
        return false;
    }
    text = std::move(*data);
    return true;
}

bool JsonDataManager::readBuiltinCopy(const std::string& builtinName, std::string& text) const
{
    const std::string full = FileUtils::getInstance().fullPathForFilename(builtinName);
    // Logs directly instead of calling problem(), which would log a second line, and so has to
    // pass the report to the sink itself.
    if (full.empty()) {
        engine::logWarning("This file %s is not exist!!!", builtinName.c_str());
        if (m_problemSink)
            m_problemSink(builtinName, "", "file is missing");
        return false;
    }
    auto data = FileUtils::readFile(full, kMaxDataFileBytes);
    if (!data) {
        problem(builtinName, "", "cannot be read, or larger than " + std::to_string(kMaxDataFileBytes) +
                                     " bytes");
        return false;
    }
    text = std::move(*data);
    return true;
}

// Makes a check that returns an empty string for a usable document and otherwise the reason it was
// refused. The lambda keeps the key pointer, not a copy of the text, so the key must outlive the
// check.
JsonDataManager::UsableCheck JsonDataManager::arrayMember(const char* key)
{
    return [key](const Json::Value& root) -> std::string {
        const Json::Value& member = memberOf(root, key);
        if (member.isArray())
            return std::string();
        return std::string("\"") + key + "\" is " + (member.isNull() ? "missing" : "not an array");
    };
}

bool JsonDataManager::loadDownloadedJson(const char* downloadedName, const std::string& builtinName,
                                         const UsableCheck& usable, Json::Value& root) const
{
    std::string text;
    if (!readDownloadedCopy(downloadedName, text))
        return false;
    const std::string path = getDownloadDir() + downloadedName;
    std::string error;
    std::string why;
    // The tests run from general to specific: the text must parse, the top level must be an
    // object, and then the caller's check runs, so a check can count on getting an object.
    if (!parseJsonText(text, root, &error)) {
        why = "does not parse: " + error;
    } else {
        engine::logInfo("pcstr size %d", static_cast<int>(root.isObject() ? root.size() : 0));
        if (!root.isObject())
            why = "top level is not an object";
        else if (usable)
            why = usable(root);
    }
    if (why.empty())
        return true;
    // The damaged copy stays where it is, for the next update that carries the file to replace.
    problem(path, "", why + "; using the built-in copy " + builtinName);
    // The refused document is dropped so that none of its members can mix with the built-in copy
    // read next.
    root = Json::Value();
    return false;
}

// Tries the download, then the built-in copy, and returns true with an object in root. The usable
// check is applied to the download alone, so callers must still verify the members they need when
// the built-in copy was read. readName receives the source actually used, for later problem
// reports.
bool JsonDataManager::loadDataJson(const char* downloadedName, const std::string& builtinName,
                                   Json::Value& root, std::string* readName, const UsableCheck& usable) const
{
    root = Json::Value();
    if (loadDownloadedJson(downloadedName, builtinName, usable, root)) {
        if (readName)
            *readName = getDownloadDir() + downloadedName;
        return true;
    }
    std::string text;
    if (!readBuiltinCopy(builtinName, text))
        return false;
    if (readName)
        *readName = builtinName;
    std::string error;
    if (!parseJsonText(text, root, &error)) {
        problem(builtinName, "", "does not parse: " + error);
        return false;
    }
    if (!root.isObject()) {
        problem(builtinName, "", "top level is not an object");
        root = Json::Value();
        return false;
    }
    return true;
}

// The result points into root, so root must stay alive and unchanged while the array is being
// read.
const Json::Value* JsonDataManager::dataArray(const std::string& file, const Json::Value& root) const
{
    const Json::Value& data = memberOf(root, "data");
    if (!data.isArray()) {
        problem(file, "data", data.isNull() ? "missing" : "not an array");
        return nullptr;
    }
    return &data;
}

namespace {

// Problems that repeat per record: every one goes to the sink, the log gets the first and a count.
struct RepeatedProblem {
    // Total number of occurrences, including the first one.
    int count = 0;
    std::string firstWhere;
    std::string what;
};

} // namespace

// Fills a table from the "data" array of a file, keyed by what keyOf returns for the filled
// record. Bad elements are skipped or noted one by one, so a single faulty record does not cost
// the rest of the table. If neither copy can be used, the table stays empty.
template <typename Record>
void JsonDataManager::loadTable(const char* downloadedName, const std::string& builtinName,
                                const char* keyName, Table<Record>& table, int (Record::*keyOf)() const,
                                const std::function<void(const Record&)>& afterRecord)
{
    table.clear();
    Json::Value root;
    std::string file;
    if (!loadDataJson(downloadedName, builtinName, root, &file, arrayMember("data")))
        return;
    // Looks repeated after arrayMember("data"), but that check covers the downloaded copy and not
    // the built-in one.
    const Json::Value* data = dataArray(file, root);
    if (!data)
        return;
    RepeatedProblem notObjects{0, {}, "element is not an object, skipped"};
    RepeatedProblem missingKeys{0, {}, "key is missing (filed under 0)"};
    RepeatedProblem duplicates{0, {}, "duplicate key replaces the earlier record"};
    auto note = [&](RepeatedProblem& p, const std::string& where) {
        // The position is stored on the first occurrence alone; the counter goes on rising for the
        // summary logged after the loop.
        if (p.count++ == 0)
            p.firstWhere = where;
        if (m_problemSink)
            m_problemSink(file, where, p.what);
    };
    for (Json::ArrayIndex i = 0; i < data->size(); ++i) {
        const Json::Value& element = (*data)[i];
        if (!element.isObject()) {
            note(notObjects, elementPath("data", i));
            continue;
        }
        auto record = std::make_unique<Record>();
        record->initWithJson(element);
        // The key comes from the record, so it has had the same conversion as the field. A missing
        // key reads as 0, and the raw element is consulted below to tell that apart from a real 0.
        const int key = ((*record).*keyOf)();
        if (memberOf(element, keyName).isNull())
            note(missingKeys, elementPath("data", i) + "." + keyName);
        // Runs before the record is stored, so the hook also sees a record that is about to
        // replace an earlier one.
        if (afterRecord)
            afterRecord(*record);
        // Indexing creates an empty slot for a new key, so a filled slot means a duplicate. If
        // data[2] and data[5] both have key 7, data[5] is noted, the assignment below deletes the
        // earlier record, and the later one remains.
        auto& slot = table[key];
        if (slot)
            note(duplicates, elementPath("data", i) + "." + keyName);
        slot = std::move(record);
    }
    for (const RepeatedProblem* p : {&notObjects, &missingKeys, &duplicates}) {
        if (p->count == 0)
            continue;
        // The first occurrence is named and the others are counted: with a count of 4 the line
        // ends in " (3 more like it)".
        engine::logWarning("data: %s: %s: %s%s", file.c_str(), p->firstWhere.c_str(), p->what.c_str(),
                           p->count > 1 ? (" (" + std::to_string(p->count - 1) + " more like it)").c_str() : "");
    }
}

// Reads a list of strings from the array under key. The output is emptied first, so a failed load
// leaves an empty list, and entries keep their file order.
void JsonDataManager::loadStringArray(const char* downloadedName, const std::string& builtinName,
                                      const char* key, std::vector<std::string>& out)
{
    out.clear();
    Json::Value root;
    std::string file;
    if (!loadDataJson(downloadedName, builtinName, root, &file, arrayMember(key)))
        return;
    const Json::Value& list = memberOf(root, key);
    // Needed for the built-in copy, which loadDataJson accepts without running the arrayMember
    // check.
    if (!list.isArray()) {
        problem(file, key, list.isNull() ? "missing" : "not an array");
        return;
    }
    out.reserve(list.size());
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        out.push_back(asStringModeStyle(list[i]));
}

// ---- the load steps ----

void JsonDataManager::loadUrlData()
{
    Json::Value root;
    // A downloaded address that cannot be dialled would keep every login out.
    const UsableCheck dialable = [](const Json::Value& copy) -> std::string {
        if (asStringModeStyle(memberOf(copy, "IPAddress")).empty())
            return "\"IPAddress\" is missing or empty";
        const int port = asIntModestyle(memberOf(copy, "Port"));
        // Ports 1 to 65535 pass; 0, which is also what a missing port reads as, and 65536 make the
        // downloaded copy lose to the built-in one.
        return port > 0 && port <= 65535 ? std::string() : "\"Port\" is not a port number";
    };
    if (!loadDataJson("Url.json", "Data/JsonData/Url.json", root, nullptr, dialable))
        return;
    sLoginUrl = asStringModeStyle(memberOf(root, "IPAddress"));
    nLoginPort = asIntModestyle(memberOf(root, "Port"));
    // A downloaded copy has already passed these tests, so a report here concerns the built-in
    // file, and the path is therefore fixed. The values stay stored even when reported.
    if (sLoginUrl.empty())
        problem("Data/JsonData/Url.json", "IPAddress", "missing or empty");
    if (nLoginPort <= 0 || nLoginPort > 65535)
        problem("Data/JsonData/Url.json", "Port", "not a port number");
}

// Works in two levels: the scene file maps a number to a list file, and that file's "data" array
// holds the image paths. A failure in one list skips that scene and the loop goes on.
void JsonDataManager::loadSceneImages()
{
    m_sceneImages.clear();
    m_sceneListFiles.clear();
    const std::string sceneFile = "Data/ImageData/NetScene.json";
    Json::Value root;
    if (!loadDataJson(nullptr, sceneFile, root))
        return;
    for (const std::string& name : root.getMemberNames()) {
        // The member name carries the scene number as text. Two names that yield the same number
        // share one entry, and the later one read replaces the earlier.
        const int number = leadingIntOfText(name.data(), name.data() + name.size());
        const std::string listFile = asStringModeStyle(root[name]);
        if (listFile.empty()) {
            problem(sceneFile, name, "no list file named");
            continue;
        }
        // Recorded before the list is opened, so the file name is known even if its list fails to
        // load; in that case GetSceneImagesArray returns null for the number.
        m_sceneListFiles[number] = listFile;
        Json::Value list;
        if (!loadDataJson(nullptr, listFile, list))
            continue;
        const Json::Value* data = dataArray(listFile, list);
        if (!data)
            continue;
        std::vector<std::string> paths;
        paths.reserve(data->size());
        for (Json::ArrayIndex i = 0; i < data->size(); ++i)
            paths.push_back(asStringModeStyle((*data)[i]));
        m_sceneImages[number] = std::move(paths);
    }
}

void JsonDataManager::loadCommenDefine()
{
    Json::Value root;
    // Tests for presence alone, so an empty version string in the download is still accepted.
    const UsableCheck hasVersion = [](const Json::Value& copy) -> std::string {
        return memberOf(copy, "CurVersion").isNull() ? "\"CurVersion\" is missing" : std::string();
    };
    if (!loadDataJson("CommenDefine.json", "Data/JsonData/CommenDefine.json", root, nullptr, hasVersion))
        return;
    sCurVersion = asStringModeStyle(memberOf(root, "CurVersion"));
}

void JsonDataManager::loadNickNames()
{
    // The null name means the nickname lists come from the built-in files, unlike the shield
    // words, which can be replaced by a download.
    loadStringArray(nullptr, "Data/JsonData/NickNameList1st.json", "Name", m_nickNames1);
    loadStringArray(nullptr, "Data/JsonData/NickNameList2ed.json", "Name", m_nickNames2);
}

void JsonDataManager::loadShieldWords()
{
    loadStringArray("ShieldWords.json", "Data/JsonData/ShieldWords.json", "ShieldWords", m_shieldWords);
}

void JsonDataManager::loadTopicBank(size_t bankIndex)
{
    if (bankIndex >= kBankCodes.size())
        return;
    const std::string code = kBankCodes[bankIndex];
    // Kept in a named string because loadTable takes a raw pointer, which must remain valid for
    // the whole call.
    const std::string downloaded = code + "TopicData.json";
    loadTable(downloaded.c_str(), "Data/TopicData/" + downloaded, "SYS_No", m_banks[bankIndex],
              &CLTopicData::getnTopicId);
}

void JsonDataManager::loadArticleData()
{
    // The record type is spelled out because it cannot be deduced from a lambda passed where a
    // std::function is expected; the calls without a hook leave it to deduction.
    loadTable<CardJueseDaoju>("ArticleData.json", "Data/CardData/ArticleData.json", "ArtNo", m_articles,
                              &CardJueseDaoju::getnArtNo, [](const CardJueseDaoju& article) {
                                  engine::logDebug("id:%d name:%s", article.getnArtNo(),
                                                   article.getsArtCaption().c_str());
                              });
}

void JsonDataManager::loadYinHuaData()
{
    loadTable("YinHuaData.json", "Data/CardData/YinHuaData.json", "SYS_No", m_yinHua, &YinHuaInfo::getnSYS_No);
}

void JsonDataManager::loadShelfData()
{
    loadTable<ShelfInfo>("ShelfData.json", "Data/CardData/ShelfData.json", "SYS_No", m_shelves,
                         &ShelfInfo::getnShelfNo, [](const ShelfInfo& shelf) {
                             engine::logDebug("shelf %d class %d: %s", shelf.getnShelfNo(), shelf.getnClassNo(),
                                              shelf.getnShelfCaption().c_str());
                         });
}

void JsonDataManager::loadAchievementData()
{
    loadTable("AchievementData.json", "Data/CardData/AchievementData.json", "ACH_No", m_achievements,
              &AchievementBean::getnACH_No);
}

void JsonDataManager::loadSystemTempInfo()
{
    loadTable("SystemTempInfo.json", "Data/CardData/SystemTempInfo.json", "TextType", m_templates,
              &SystemTempInfo::getnTextType);
}

void JsonDataManager::loadStampName()
{
    loadTable("StampName.json", "Data/CardData/StampName.json", "StampType", m_stampNames,
              &StampNameInfo::getnStampType);
}

// ---- look-ups ----

const JsonDataManager::Table<CLTopicData>* JsonDataManager::getTopicBank(const std::string& bank) const
{
    // The table has the same index as its code in kBankCodes, so both must keep the same order.
    // The comparison is exact, and an unknown code yields null.
    for (size_t i = 0; i < kBankCodes.size(); ++i)
        if (bank == kBankCodes[i])
            return &m_banks[i];
    return nullptr;
}

const CLTopicData* JsonDataManager::GetTopicDataFromID(const std::string& bank, int number) const
{
    const Table<CLTopicData>* table = getTopicBank(bank);
    return table ? find(*table, number) : nullptr;
}

const std::vector<std::string>* JsonDataManager::GetSceneImagesArray(int number) const
{
    // Uses find rather than indexing so that asking for an unknown scene adds no entry. Null means
    // no list was loaded, while an empty vector means the list had no images.
    auto it = m_sceneImages.find(number);
    return it == m_sceneImages.end() ? nullptr : &it->second;
}

bool JsonDataManager::CheckHasShieldWord(const std::string& text) const
{
    // Matches plain substrings byte by byte, with no regard to case or word boundaries: the word
    // "bad" also forbids "badge", but not "Bad".
    for (const std::string& word : m_shieldWords) {
        // An empty word would forbid every text; such an entry is a slip in the list, not a rule.
        if (!word.empty() && text.find(word) != std::string::npos)
            return true;
    }
    return false;
}

std::string JsonDataManager::GetNickNameFromRandom() const
{
    ::srand48(static_cast<long>(std::time(nullptr)));
    // Joins an entry of the second list with one of the first, in that order. The remainder keeps
    // the index in range: 23 with 10 names picks index 3. An empty list is skipped, which also
    // avoids dividing by zero, and two empty lists give an empty name.
    std::string name;
    if (!m_nickNames2.empty())
        name += m_nickNames2[static_cast<size_t>(::lrand48()) % m_nickNames2.size()];
    if (!m_nickNames1.empty())
        name += m_nickNames1[static_cast<size_t>(::lrand48()) % m_nickNames1.size()];
    return name;
}

// ---- local state files ----

std::string JsonDataManager::localStatePath(const char* name)
{
    const std::string& writable = FileUtils::getInstance().getWritablePath();
    if (writable.empty())
        return std::string();
    return writable + name;
}

// Separates four outcomes because callers react differently: Missing allows defaults or a new
// file, whereas Unreadable and Malformed mean that something exists which should not be treated as
// absent. Having no writable folder counts as Missing.
JsonDataManager::LocalRead JsonDataManager::readLocalJson(const char* name, Json::Value& out)
{
    out = Json::Value();
    const std::string path = localStatePath(name);
    if (path.empty() || !FileUtils::fileExists(path))
        return LocalRead::Missing;
    auto text = FileUtils::readFile(path, kMaxDataFileBytes);
    if (!text) {
        engine::logWarning("data: %s cannot be read (no permission, or larger than %zu bytes)", name,
                           kMaxDataFileBytes);
        return LocalRead::Unreadable;
    }
    std::string error;
    if (!parseJsonText(*text, out, &error)) {
        engine::logWarning("data: %s does not parse: %s", name, error.c_str());
        return LocalRead::Malformed;
    }
    return LocalRead::Ok;
}

bool JsonDataManager::writeLocalJson(const char* name, const Json::Value& value)
{
    const std::string path = localStatePath(name);
    if (path.empty()) {
        engine::logWarning("data: no writable folder, %s not written", name);
        return false;
    }
    if (!FileUtils::writeFileAtomic(path, writeWireJson(value), true)) {
        engine::logWarning("data: %s could not be written", name);
        return false;
    }
    return true;
}

// Restores the beginner step and two flags from the rookie file, or derives them from the player
// profile if there is no such file. The profile is consulted at that moment, so it should be
// filled in before this call.
void JsonDataManager::initIfRookiePlayer()
{
    CLSceneManagerData* scene = CLSceneManagerData::sharedSceneManagerData();
    Json::Value rookie;
    switch (readLocalJson(kRookieFile, rookie)) {
    case LocalRead::Ok: {
        engine::logInfo("rookie file: %s", writeStyledJson(rookie).c_str());
        const int level = asIntModestyle(memberOf(rookie, "rookieLevel"));
        // A missing or zero level leaves the current step alone, but the two flags below are set
        // in any case, and an absent flag reads as false.
        if (level != 0)
            scene->setisRookiePlayer(level);
        scene->setbPvpready(asIntModestyle(memberOf(rookie, "pvpready")) != 0);
        scene->setbStampok(asIntModestyle(memberOf(rookie, "stampok")) != 0);
        return;
    }
    // A damaged file says nothing about the player's progress, so neither the step nor the flags
    // are guessed from the profile.
    case LocalRead::Unreadable:
    case LocalRead::Malformed:
        return; // no step change
    case LocalRead::Missing:
        break;
    }
    const UserInfo* profile = CLPlayerManager::shardPlayerManager()->getpUserInfo();
    // A null profile is handled like an existing player and falls through to step 5 with both
    // flags set.
    if (profile && profile->getbNewPlayer()) {
        scene->setisRookiePlayer(1);
        return;
    }
    scene->setisRookiePlayer(5);
    scene->setbStampok(true);
    scene->setbPvpready(true);
}

void JsonDataManager::ModifyRookieStepLevel(int level)
{
    // Starts from an empty object, so the file afterwards holds the level alone; marks added
    // earlier by modifyAppendRookieStep are not carried over.
    Json::Value rookie(Json::objectValue);
    rookie["rookieLevel"] = level;
    (void)writeLocalJson(kRookieFile, rookie);
}

void JsonDataManager::modifyAppendRookieStep(const std::string& key)
{
    if (key.empty())
        return;
    Json::Value rookie;
    // The existing content must be read first because the whole file is rewritten with the extra
    // mark; going on without it would lose the stored level.
    if (readLocalJson(kRookieFile, rookie) != LocalRead::Ok || !rookie.isObject())
        return; // without a readable rookie file nothing changes
    // Any non-zero number would do, as initIfRookiePlayer compares the flags with 0.
    rookie[key] = 1;
    engine::logInfo("rookie file: %s", writeStyledJson(rookie).c_str());
    (void)writeLocalJson(kRookieFile, rookie);
}

void JsonDataManager::readSettingsFile(const char* name, Json::Value& value,
                                       std::initializer_list<std::pair<const char*, int>> defaults)
{
    Json::Value read;
    switch (readLocalJson(name, read)) {
    case LocalRead::Ok:
        // The file's content replaces the caller's value as it stands; defaults are not added for
        // keys the file lacks.
        value = read;
        return;
    case LocalRead::Unreadable:
    case LocalRead::Malformed:
        // An empty object, without defaults, lets the caller tell a damaged file from one that
        // does not exist yet.
        value = Json::Value(Json::objectValue);
        return;
    case LocalRead::Missing:
        // Members the caller already had survive here; just the listed defaults are added or
        // overwritten.
        if (!value.isObject())
            value = Json::Value(Json::objectValue);
        for (const auto& [key, number] : defaults)
            value[key] = number;
        return;
    }
}

void JsonDataManager::GetVersionsInfo(Json::Value& value) const
{
    readSettingsFile(kVersionsFile, value, {{"versions", 10}});
}

void JsonDataManager::SetVersionsInfo(const Json::Value& value)
{
    (void)writeLocalJson(kVersionsFile, value);
}

void JsonDataManager::GetMusicInfo(Json::Value& value) const
{
    // Both values are 50 when no sound file exists; nothing is written until SetMusicInfo is
    // called.
    readSettingsFile(kSoundFile, value, {{"bgMusic", 50}, {"bgEfect", 50}});
}

void JsonDataManager::SetMusicInfo(const Json::Value& value)
{
    (void)writeLocalJson(kSoundFile, value);
}

bool JsonDataManager::ReadAccountRecord(std::string& userid, std::string& password) const
{
    Json::Value account;
    if (readLocalJson(kAccountFile, account) != LocalRead::Ok)
        return false;
    std::string id = asStringModeStyle(memberOf(account, "userid"));
    std::string pwd = asStringModeStyle(memberOf(account, "password"));
    // Half a record counts as none. The caller's strings are assigned after this test, so they are
    // unchanged on false.
    if (id.empty() || pwd.empty())
        return false;
    userid = std::move(id);
    password = std::move(pwd);
    return true;
}

// Lets a caller tell an account that exists but cannot be opened from having no account, which
// ReadAccountRecord reports with the same false.
bool JsonDataManager::AccountFileIsUnreadable() const
{
    Json::Value ignored;
    return readLocalJson(kAccountFile, ignored) == LocalRead::Unreadable;
}

// Renames the account file to a free dated name and returns that name, or an empty string if the
// file could not be moved.
std::string JsonDataManager::keepAccountFileAside(const char* why)
{
    const std::string path = localStatePath(kAccountFile);
    char stamp[32] = {0};
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    if (::localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // A second one within the same second gets a number; an earlier kept file is never replaced.
    for (int n = 0; n < kMaxKeptAccountsPerSecond; ++n) {
        // For a time stamp S the names tried end in S.json, S-1.json, S-2.json and so on, up to
        // the limit.
        std::string name = std::string(kKeptAccountPrefix) + stamp;
        if (n > 0)
            name += "-" + std::to_string(n);
        name += ".json";
        const std::string kept = localStatePath(name.c_str());
        struct stat st {};
        // The name is tested first because rename would silently replace an existing file. lstat
        // does not follow links, so even a link with no target counts as taken.
        if (::lstat(kept.c_str(), &st) == 0)
            continue;
        // A failed rename ends the search instead of trying the next number; the error below is
        // then logged and the file stays in place.
        if (std::rename(path.c_str(), kept.c_str()) != 0)
            break;
        engine::logWarning("data: the account file %s; it is kept as %s and a new account file is written", why,
                           name.c_str());
        return name;
    }
    engine::logError("data: the account file %s and cannot be kept aside; it is left as it is and no new account "
                     "file is written", why);
    return std::string();
}

bool JsonDataManager::WriteAccountRecord(const std::string& userid, const std::string& password)
{
    // An account file without a usable record may still be the player's account (one this run
    // cannot read, or one a person could mend), so it is kept under a dated name, never overwritten.
    Json::Value existing;
    const LocalRead state = readLocalJson(kAccountFile, existing);
    std::string keptUserid;
    std::string keptPassword;
    // A missing file needs no protection, and a complete record may be overwritten directly. The
    // rest, including a file that parses but lacks the userid or password, is moved aside first.
    if (state != LocalRead::Missing && !ReadAccountRecord(keptUserid, keptPassword)) {
        const char* why = state == LocalRead::Unreadable ? "cannot be read (no permission, or too large)"
                          : state == LocalRead::Malformed ? "does not parse"
                                                          : "holds no complete account";
        // Giving up here protects the old file: writing on would overwrite the content that could
        // not be moved.
        if (keepAccountFileAside(why).empty())
            return false;
    }
    Json::Value account(Json::objectValue);
    account["password"] = password;
    account["userid"] = userid;
    return writeLocalJson(kAccountFile, account);
}

bool JsonDataManager::ReadHeadRecord(std::string& userpic) const
{
    Json::Value head;
    if (readLocalJson(kHeadFile, head) != LocalRead::Ok)
        return false;
    // An empty picture text is treated as no record, and userpic keeps the caller's value.
    std::string text = asStringModeStyle(memberOf(head, "userpic"));
    if (text.empty())
        return false;
    userpic = std::move(text);
    return true;
}

bool JsonDataManager::WriteHeadRecord(const std::string& userpic)
{
    // The file holds this one member, so it is rebuilt without reading the old content.
    Json::Value head(Json::objectValue);
    head["userpic"] = userpic;
    return writeLocalJson(kHeadFile, head);
}
