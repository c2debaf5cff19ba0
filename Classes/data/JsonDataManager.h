// The game's static data and the login values, plus the local state files.
//
// `JsonDataManager` (singleton `shardJDManager`, created on first use, never destroyed) loads every
// static data file once at boot (`init`, 24 steps in a fixed order) into tables of owned records that
// live for the run: the twelve question banks, articles, stamps, shelf texts, achievements, text
// templates, stamp names, the scene picture lists, the nickname lists, the forbidden words and the
// gateway address. Look-ups return const pointers into those tables, or null when the file or the key
// is missing. It also keeps the login values that the session sets and reads, and it reads and writes
// the five small JSON files in the writable folder (account, head picture, rookie steps, resource
// version, sound settings).
//
// File look-up: a file that a resource package may have installed is first taken from the download
// folder (by default the writable folder's "Resources/Data/CardData/"; the question banks live there
// too) when that copy is usable; otherwise from the built-in copy found along the engine's search
// paths. A downloaded copy that is larger than any data file (kMaxDataFileBytes), cannot be read,
// does not parse, is not an object or lacks what its loader needs (the table's array, a dialable
// gateway address, the version text) is logged with its path and the reason and passed over for
// the built-in copy; it stays where it is, so the next update that carries the file replaces it. A table that the copy holds as an empty array is honoured as empty. A missing or
// malformed built-in file leaves its table empty and logs one line naming the file and the JSON
// path. Nothing here throws or aborts start-up.
//
// The account file holds the password the server issued: it and every other local file are written
// with owner-only rights, and the password never reaches a log line. An account file that exists but
// holds no usable record (it cannot be read, does not parse or is incomplete) is never overwritten:
// before a new record is written it is kept aside under a dated name.
//
// Main thread only.
#pragma once

#include "data/AchievementBean.h"
#include "data/CLTopicData.h"
#include "data/CardJueseDaoju.h"
#include "data/ShelfInfo.h"
#include "data/StampNameInfo.h"
#include "data/SystemTempInfo.h"
#include "data/YinHuaInfo.h"

#include <json/value.h>

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class JsonDataManager {
public:
    template <typename Record>
    using Table = std::map<int, std::unique_ptr<Record>>;

    // One problem met while loading: the file (as named in the table of files), where in it (a JSON
    // path such as "data[3].SYS_No", or "" for the whole file) and what is wrong.
    using ProblemSink =
        std::function<void(const std::string& file, const std::string& where, const std::string& what)>;

    // The twelve banks, in load order.
    static constexpr std::array<const char*, 12> kBankCodes = {"DL", "IQ", "KD", "KX", "PP", "SH",
                                                              "SS", "TY", "WS", "XW", "YL", "YX"};
    // Larger files are refused: no data file of the game comes near this.
    static constexpr size_t kMaxDataFileBytes = 32u * 1024u * 1024u;

    static constexpr const char* kAccountFile = "Shelvio_Account.json";
    static constexpr const char* kHeadFile = "Shelvio_Head.json";
    static constexpr const char* kRookieFile = "RookieStepInfo.json";
    static constexpr const char* kVersionsFile = "setVersions.json";
    static constexpr const char* kSoundFile = "setSound.json";
    // The start of the name under which an account file that could not be used is kept.
    static constexpr const char* kKeptAccountPrefix = "Shelvio_Account-kept-";
    static constexpr int kMaxKeptAccountsPerSecond = 100;

    static JsonDataManager* shardJDManager();

    // Loads steps 1 to 24 in order. Loading again first empties every table.
    void init();
    // Empties every table (the login values stay).
    void clearTables();

    // The folder of downloaded copies; empty means the default under the writable folder.
    void setDownloadDir(const std::string& dir) { m_downloadDir = dir; }
    std::string getDownloadDir() const;
    // Receives every load problem in addition to the log (the data checker uses it).
    void setProblemSink(ProblemSink sink) { m_problemSink = std::move(sink); }

    // ---- the load steps (each empties and refills its own table) ----
    void loadUrlData();        // 1
    void loadBaseData() {}     // 2: nothing to load
    void loadSceneImages();    // 3
    void loadCommenDefine();   // 4
    void loadNickNames();      // 5
    void loadShieldWords();    // 6
    void loadTopicBank(size_t bankIndex); // 7-18
    void loadArticleData();    // 19
    void loadYinHuaData();     // 20
    void loadShelfData();      // 21
    void loadAchievementData(); // 22
    void loadSystemTempInfo(); // 23
    void loadStampName();      // 24

    // ---- look-ups ----
    // `bank` is one of the twelve two-letter codes; null for an unknown bank or number.
    const CLTopicData* GetTopicDataFromID(const std::string& bank, int number) const;
    const Table<CLTopicData>* getTopicBank(const std::string& bank) const;
    // The picture list of a scene number, or null when the scene list has no such number.
    const std::vector<std::string>* GetSceneImagesArray(int number) const;
    const std::map<int, std::vector<std::string>>& getSceneImageTable() const { return m_sceneImages; }
    const std::map<int, std::string>& getSceneListFiles() const { return m_sceneListFiles; }
    // True when a non-empty forbidden word occurs anywhere inside `text`.
    bool CheckHasShieldWord(const std::string& text) const;
    // A random pick of list 2 followed by a random pick of list 1 (an empty list adds nothing).
    std::string GetNickNameFromRandom() const;
    const std::vector<std::string>& getNickNameList1() const { return m_nickNames1; }
    const std::vector<std::string>& getNickNameList2() const { return m_nickNames2; }
    const std::vector<std::string>& getShieldWords() const { return m_shieldWords; }

    const CardJueseDaoju* GetArticleFromNo(int artNo) const { return find(m_articles, artNo); }
    const YinHuaInfo* GetYinHuaFromNo(int sysNo) const { return find(m_yinHua, sysNo); }
    const ShelfInfo* GetShelfInfoFromNo(int shelfNo) const { return find(m_shelves, shelfNo); }
    const AchievementBean* GetAchievementFromNo(int achNo) const { return find(m_achievements, achNo); }
    const SystemTempInfo* GetSystemTempFromType(int textType) const { return find(m_templates, textType); }
    const StampNameInfo* GetStampNameFromType(int stampType) const { return find(m_stampNames, stampType); }
    const Table<CardJueseDaoju>& getArticleTable() const { return m_articles; }
    const Table<YinHuaInfo>& getYinHuaTable() const { return m_yinHua; }
    const Table<ShelfInfo>& getShelfTable() const { return m_shelves; }
    const Table<AchievementBean>& getAchievementTable() const { return m_achievements; }
    const Table<SystemTempInfo>& getSystemTempTable() const { return m_templates; }
    const Table<StampNameInfo>& getStampNameTable() const { return m_stampNames; }

    // ---- login values ----
    const std::string& getsLoginUrl() const { return sLoginUrl; }
    void setsLoginUrl(const std::string& value) { sLoginUrl = value; }
    int getnLoginPort() const { return nLoginPort; }
    void setnLoginPort(int value) { nLoginPort = value; }
    const std::string& getsCurVersion() const { return sCurVersion; }
    void setsCurVersion(const std::string& value) { sCurVersion = value; }
    const std::string& getsQihuAgentUId() const { return sQihuAgentUId; }
    void setsQihuAgentUId(const std::string& value) { sQihuAgentUId = value; }
    const std::string& getsPlayerAccount() const { return sPlayerAccount; }
    void setsPlayerAccount(const std::string& value) { sPlayerAccount = value; }
    // The password in use; never log it.
    const std::string& getsPlayerPasswoed() const { return sPlayerPasswoed; }
    void setsPlayerPasswoed(const std::string& value) { sPlayerPasswoed = value; }
    bool getbAccountHasAvatar() const { return bAccountHasAvatar; }
    void setbAccountHasAvatar(bool value) { bAccountHasAvatar = value; }
    // The store channel of this build (1: the "360" channel); picks the channel fields of login.
    int getnPlatformId() const { return nPlatformId; }
    void setnPlatformId(int value) { nPlatformId = value; }
    // The payment order being paid (the last order reply's "oid"); kept until the next order.
    const std::string& getsOrderId() const { return sOrderId; }
    void setsOrderId(const std::string& value) { sOrderId = value; }

    // ---- local state files (writable folder) ----
    // Rookie step and flags into the scene manager's data, from the rookie file or, without it,
    // from whether the profile is a brand-new player.
    void initIfRookiePlayer();
    void ModifyRookieStepLevel(int level);
    void modifyAppendRookieStep(const std::string& key);
    void GetVersionsInfo(Json::Value& value) const;
    void SetVersionsInfo(const Json::Value& value);
    void GetMusicInfo(Json::Value& value) const;
    void SetMusicInfo(const Json::Value& value);
    // The account file: true with both texts when it holds a non-empty "userid" and "password".
    bool ReadAccountRecord(std::string& userid, std::string& password) const;
    // True when the account file exists but cannot be read (no permission, or larger than
    // kMaxDataFileBytes): it may hold the player's account, which this run cannot use.
    bool AccountFileIsUnreadable() const;
    // Writes the record. An existing account file without a usable record (unreadable, not JSON,
    // incomplete) is first kept aside as "Shelvio_Account-kept-<date>-<time>[-n].json"; when that
    // cannot be done nothing is written and the result is false.
    [[nodiscard]] bool WriteAccountRecord(const std::string& userid, const std::string& password);
    // The head file: true with the text when it holds a non-empty "userpic".
    bool ReadHeadRecord(std::string& userpic) const;
    [[nodiscard]] bool WriteHeadRecord(const std::string& userpic);

    // Full path of a local state file; empty when no writable folder is set.
    static std::string localStatePath(const char* name);
    // Reads a local state file: Missing, Unreadable (no permission, oversized), Malformed (not JSON)
    // or Ok.
    enum class LocalRead { Missing, Unreadable, Malformed, Ok };
    static LocalRead readLocalJson(const char* name, Json::Value& out);
    // A settings file as stored; a malformed one reads as an empty object, a missing one as the
    // defaults laid over what `value` already holds.
    static void readSettingsFile(const char* name, Json::Value& value,
                                 std::initializer_list<std::pair<const char*, int>> defaults);
    // Writes `value` in the wire form with owner-only rights; false (and a log line) on failure.
    [[nodiscard]] static bool writeLocalJson(const char* name, const Json::Value& value);

private:
    JsonDataManager() = default;

    template <typename Record>
    static const Record* find(const Table<Record>& table, int key)
    {
        auto it = table.find(key);
        return it == table.end() ? nullptr : it->second.get();
    }

    // The downloaded copy's text, when that copy exists, is not oversized and can be read (else
    // false, logged when it exists).
    bool readDownloadedCopy(const char* downloadedName, std::string& text) const;
    // The built-in copy's text along the search paths; false (logged) when missing or unreadable.
    bool readBuiltinCopy(const std::string& builtinName, std::string& text) const;
    // Why a parsed downloaded copy cannot serve its loader, or "" when it can.
    using UsableCheck = std::function<std::string(const Json::Value& root)>;
    // A check that the member `key` is an array.
    static UsableCheck arrayMember(const char* key);
    // The downloaded copy parsed, when it is usable: an object that passes `usable` (when set). A
    // damaged copy is logged with its path and reason and left where it is.
    bool loadDownloadedJson(const char* downloadedName, const std::string& builtinName, const UsableCheck& usable,
                            Json::Value& root) const;
    // Reads and parses the usable downloaded copy, else the built-in copy; false (logged) when the
    // built-in copy is then missing or malformed. `readName`, when given, receives the name of the
    // copy that was read (for messages). `usable` says what a downloaded copy must hold to be used.
    bool loadDataJson(const char* downloadedName, const std::string& builtinName, Json::Value& root,
                      std::string* readName = nullptr, const UsableCheck& usable = {}) const;
    // The "data" array of a table file, or null (logged) when it is missing or not an array.
    const Json::Value* dataArray(const std::string& file, const Json::Value& root) const;
    void loadStringArray(const char* downloadedName, const std::string& builtinName, const char* key,
                         std::vector<std::string>& out);
    template <typename Record>
    void loadTable(const char* downloadedName, const std::string& builtinName, const char* keyName,
                   Table<Record>& table, int (Record::*keyOf)() const,
                   const std::function<void(const Record&)>& afterRecord = {});
    void problem(const std::string& file, const std::string& where, const std::string& what) const;
    // Renames the account file to a dated name that is not taken; the name, or empty (logged) when
    // it could not be done. `why` says what is wrong with the file, for the log.
    static std::string keepAccountFileAside(const char* why);

    std::string m_downloadDir;
    ProblemSink m_problemSink;

    std::array<Table<CLTopicData>, kBankCodes.size()> m_banks;
    Table<CardJueseDaoju> m_articles;
    Table<YinHuaInfo> m_yinHua;
    Table<ShelfInfo> m_shelves;
    Table<AchievementBean> m_achievements;
    Table<SystemTempInfo> m_templates;
    Table<StampNameInfo> m_stampNames;
    std::map<int, std::vector<std::string>> m_sceneImages;
    std::map<int, std::string> m_sceneListFiles;
    std::vector<std::string> m_nickNames1;
    std::vector<std::string> m_nickNames2;
    std::vector<std::string> m_shieldWords;

    std::string sLoginUrl;
    int nLoginPort = 0;
    std::string sCurVersion;
    std::string sQihuAgentUId;
    std::string sPlayerAccount;
    std::string sPlayerPasswoed;
    bool bAccountHasAvatar = false;
    int nPlatformId = 1;
    std::string sOrderId;
};
