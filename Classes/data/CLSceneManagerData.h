// The player's lists, maps and records that the scene manager keeps for the screens.
//
// `CLSceneManager` (the app shell's global object) derives from this class, so these members and
// their get/set names are the scene manager's own; the data layer reaches them through
// `sharedSceneManagerData()` without depending on the app shell. The lists mirror server replies:
// each owns its records and its clear operation deletes them; they are replaced wholesale by their
// replies except messages and achievements, which accumulate. Index look-ups return null out of range.
//
// Registration: the most recently constructed instance is the shared one (the scene manager is built
// once at boot). Before any is constructed, `sharedSceneManagerData()` makes a stand-alone instance
// that lives for the run. Main thread only.
#pragma once

#include "data/CLStoreData.h"
#include "data/MessageInfo.h"
#include "data/PrizeInfo.h"
#include "data/PvpRoomInfo.h"
#include "data/UcardInfo.h"
#include "data/UpropInfo.h"
#include "data/UroleInfo.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CLSceneManagerData {
public:
    CLSceneManagerData();
    virtual ~CLSceneManagerData();
    CLSceneManagerData(const CLSceneManagerData&) = delete;
    CLSceneManagerData& operator=(const CLSceneManagerData&) = delete;

    static CLSceneManagerData* sharedSceneManagerData();

    // Empties every list and map and puts every flag back to its start value, as at boot.
    // For tests, which reuse the one instance of the run (also under --gtest_repeat).
    void resetDataForTests();

    // ---- lists of records ----
    void ClearStoreDataList() { vStoreDataList.clear(); }
    // Takes ownership; null is ignored.
    void AddStoreDataToList(CLStoreData* record) { appendOwned(vStoreDataList, record); }
    void AddStoreDataToList(std::unique_ptr<CLStoreData> record) { appendOwned(vStoreDataList, record.release()); }
    CLStoreData* GetStoreDataFromList(int index) const { return at(vStoreDataList, index); } // null out of range
    int GetStoreDataNum() const { return static_cast<int>(vStoreDataList.size()); }
    const std::vector<std::unique_ptr<CLStoreData>>& getvStoreDataList() const { return vStoreDataList; }

    void ClearPvpRoomList() { vPvpRoomList.clear(); }
    // Takes ownership; null is ignored.
    void AddPvpRoomInfoToList(PvpRoomInfo* record) { appendOwned(vPvpRoomList, record); }
    void AddPvpRoomInfoToList(std::unique_ptr<PvpRoomInfo> record) { appendOwned(vPvpRoomList, record.release()); }
    PvpRoomInfo* GetPvpRoomInfoFromIndex(int index) const { return at(vPvpRoomList, index); } // null out of range
    int GetPvpRoomNum() const { return static_cast<int>(vPvpRoomList.size()); }
    const std::vector<std::unique_ptr<PvpRoomInfo>>& getvPvpRoomList() const { return vPvpRoomList; }

    void ClearPrizeList() { vPrizeList.clear(); }
    // Takes ownership; null is ignored.
    void AddPrizeInfoToList(PrizeInfo* record) { appendOwned(vPrizeList, record); }
    void AddPrizeInfoToList(std::unique_ptr<PrizeInfo> record) { appendOwned(vPrizeList, record.release()); }
    PrizeInfo* GetPrizeInfoFromIndex(int index) const { return at(vPrizeList, index); } // null out of range
    int GetPrizeNum() const { return static_cast<int>(vPrizeList.size()); }
    const std::vector<std::unique_ptr<PrizeInfo>>& getvPrizeList() const { return vPrizeList; }

    void ClearUcardList() { vUcardList.clear(); }
    // Takes ownership; null is ignored.
    void AddUcardInfoToList(UcardInfo* record) { appendOwned(vUcardList, record); }
    void AddUcardInfoToList(std::unique_ptr<UcardInfo> record) { appendOwned(vUcardList, record.release()); }
    UcardInfo* GetUcardInfoFromIndex(int index) const { return at(vUcardList, index); } // null out of range
    int GetUcardNum() const { return static_cast<int>(vUcardList.size()); }
    const std::vector<std::unique_ptr<UcardInfo>>& getvUcardList() const { return vUcardList; }

    void ClearUpropList() { vUpropList.clear(); }
    // Takes ownership; null is ignored.
    void AddUpropInfoToList(UpropInfo* record) { appendOwned(vUpropList, record); }
    void AddUpropInfoToList(std::unique_ptr<UpropInfo> record) { appendOwned(vUpropList, record.release()); }
    UpropInfo* GetUpropInfoFromIndex(int index) const { return at(vUpropList, index); } // null out of range
    int GetUpropNum() const { return static_cast<int>(vUpropList.size()); }
    const std::vector<std::unique_ptr<UpropInfo>>& getvUpropList() const { return vUpropList; }

    void ClearUroleList() { vUroleList.clear(); }
    // Takes ownership; null is ignored.
    void AddUroleInfoToList(UroleInfo* record) { appendOwned(vUroleList, record); }
    void AddUroleInfoToList(std::unique_ptr<UroleInfo> record) { appendOwned(vUroleList, record.release()); }
    UroleInfo* GetUroleInfoFromIndex(int index) const { return at(vUroleList, index); } // null out of range
    int GetUroleNum() const { return static_cast<int>(vUroleList.size()); }
    const std::vector<std::unique_ptr<UroleInfo>>& getvUroleList() const { return vUroleList; }

    void ClearMessageInfoList() { vMessageList.clear(); }
    // Takes ownership; null is ignored.
    void AddMessageInfoToList(MessageInfo* record) { appendOwned(vMessageList, record); }
    void AddMessageInfoToList(std::unique_ptr<MessageInfo> record) { appendOwned(vMessageList, record.release()); }
    MessageInfo* GetMessageInfoFromIndex(int index) const { return at(vMessageList, index); } // null out of range
    int GetMessageNum() const { return static_cast<int>(vMessageList.size()); }
    const std::vector<std::unique_ptr<MessageInfo>>& getvMessageList() const { return vMessageList; }
    // Unlocks store `index` when it exists.
    void UpdateNewStoreLevel(int index);
    // Removes the message at `index` (the ticker always removes the first one); nothing out of range.
    void DeleteMeaasgeInfoFromIndex(int index = 0);

    // ---- stamp checks on the prize list ----
    // Prize i's gold stamp count when non-zero (clearing bGetNewYinhua), else its silver count,
    // setting bGetNewYinhua when that is 0 too. 0 and no change out of range.
    int CheckHasTTYinhua(int index);
    bool CheckHasSyinhua(int index) const; // prize i has silver stamps
    bool CheckHasPvpYinhua() const;        // any prize has silver stamps

    // ---- achievements ----
    // State 0: reached and not claimed; 1: claimable.
    void AddAchieveInfoToList(int achNo, int state) { mAchieveMap[achNo] = state; }
    int GetUngetAchiNum() const { return static_cast<int>(mAchieveMap.size()); }
    bool GetIfHadMsgShow() const; // any entry with state 0
    void DelKey(int achNo) { mAchieveMap.erase(achNo); }
    void logicRemove(int achNo);  // an existing entry becomes 1
    const std::map<int, int>& getmAchieveMap() const { return mAchieveMap; }
    // At most four distinct numbers; duplicates and anything beyond the fourth are ignored.
    void AddUserAchiInfo(int achNo);
    const std::vector<int>& getvUserAchiList() const { return vUserAchiList; }
    void ClearUserAchiInfo() { vUserAchiList.clear(); }

    // ---- shelf stars ----
    void recordShelfStar(int shelfNo, int stars) { mShelfStarMap[shelfNo] = stars; }
    int getShelfStar(int shelfNo) const; // 0 for a shelf without entry
    const std::map<int, int>& getmShelfStarMap() const { return mShelfStarMap; }
    void ClearShelfStarMap() { mShelfStarMap.clear(); }

    // ---- selected cards ----
    // add: appends `no`; remove: deletes its first occurrence; `no` -1 with remove changes nothing.
    // Answers whether the list is non-empty afterwards.
    bool AddroSubCard(int no, bool add);
    const std::vector<int>& getvSubCardList() const { return vSubCardList; }
    void ClearSubCardList() { vSubCardList.clear(); }

    // ---- equipped cards, props and role ----
    void AddUcardStatusMap(int no, int value) { mUcardStatusMap[no] = value; }
    int FindUcardStatusMap(int no) const { return findOr0(mUcardStatusMap, no); }
    void ClearUcardStatusMap() { mUcardStatusMap.clear(); }
    const std::map<int, int>& getmUcardStatusMap() const { return mUcardStatusMap; }
    void AddUpropStatusMap(int no, int value) { mUpropStatusMap[no] = value; }
    int FindUpropStatusMap(int no) const { return findOr0(mUpropStatusMap, no); }
    void ClearUpropStatusMap() { mUpropStatusMap.clear(); }
    const std::map<int, int>& getmUpropStatusMap() const { return mUpropStatusMap; }
    void AddUroleStatusMap(int no, int value) { mUroleStatusMap[no] = value; }
    int FindUroleStatusMap(int no) const { return findOr0(mUroleStatusMap, no); }
    void ClearUroleStatusMap() { mUroleStatusMap.clear(); }
    const std::map<int, int>& getmUroleStatusMap() const { return mUroleStatusMap; }
    // Every entry of the three maps becomes 0 (taken off); the entries stay.
    void TakeOffAllStatus()
    {
        for (std::map<int, int>* map : {&mUcardStatusMap, &mUpropStatusMap, &mUroleStatusMap})
            for (auto& entry : *map)
                entry.second = 0;
    }
    bool CheckHasPBStyle() const
    {
        return !mUcardStatusMap.empty() || !mUpropStatusMap.empty() || !mUroleStatusMap.empty();
    }

    // ---- state mirrored from local files and the host ----
    int getisRookiePlayer() const { return isRookiePlayer; }
    void setisRookiePlayer(int value) { isRookiePlayer = value; }
    bool getbStampok() const { return bStampok; }
    void setbStampok(bool value) { bStampok = value; }
    bool getbPvpready() const { return bPvpready; }
    void setbPvpready(bool value) { bPvpready = value; }
    bool getbGetNewYinhua() const { return bGetNewYinhua; }
    void setbGetNewYinhua(bool value) { bGetNewYinhua = value; }
    const std::string& getplatHeadPic() const { return platHeadPic; }
    void setplatHeadPic(const std::string& value) { platHeadPic = value; }
    bool gethadCallCpp() const { return hadCallCpp; }
    void sethadCallCpp(bool value) { hadCallCpp = value; }
private:
    template <typename T>
    static void appendOwned(std::vector<std::unique_ptr<T>>& list, T* record)
    {
        if (record)
            list.emplace_back(record);
    }
    template <typename T>
    static T* at(const std::vector<std::unique_ptr<T>>& list, int index)
    {
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            return nullptr;
        return list[static_cast<size_t>(index)].get();
    }
    static int findOr0(const std::map<int, int>& map, int key)
    {
        auto it = map.find(key);
        return it == map.end() ? 0 : it->second;
    }

    std::vector<std::unique_ptr<CLStoreData>> vStoreDataList;
    std::vector<std::unique_ptr<PvpRoomInfo>> vPvpRoomList;
    std::vector<std::unique_ptr<PrizeInfo>> vPrizeList;
    std::vector<std::unique_ptr<UcardInfo>> vUcardList;
    std::vector<std::unique_ptr<UpropInfo>> vUpropList;
    std::vector<std::unique_ptr<UroleInfo>> vUroleList;
    std::vector<std::unique_ptr<MessageInfo>> vMessageList;
    std::map<int, int> mAchieveMap;    // achievement number -> state
    std::vector<int> vUserAchiList;    // at most four
    std::map<int, int> mShelfStarMap;  // shelf number -> stars
    std::vector<int> vSubCardList;
    std::map<int, int> mUcardStatusMap;
    std::map<int, int> mUpropStatusMap;
    std::map<int, int> mUroleStatusMap;

    int isRookiePlayer = 0; // current rookie-guide step (1 new player ... 5 guide finished)
    bool bStampok = false; // stamp guide seen
    bool bPvpready = false; // PvP loadout guide seen
    bool bGetNewYinhua = false; // a new stamp was obtained
    std::string platHeadPic; // head picture text (base64) delivered by the host
    bool hadCallCpp = false; // a new host picture has arrived
};
