/*
 * Registers the shared scene data object and carries out the list and map operations that need
 * more than a plain look-up. The constructor stores the object in g_current, which
 * sharedSceneManagerData hands out, creating one only when none is registered. Records belong to
 * their lists, so a pointer taken from one is valid only until that record is erased or its list
 * cleared.
 */
#include "data/CLSceneManagerData.h"

#include <algorithm>

namespace {

CLSceneManagerData* g_current = nullptr;

} // namespace

CLSceneManagerData::CLSceneManagerData()
{
    g_current = this;
}

CLSceneManagerData::~CLSceneManagerData()
{
    // Only the registered object clears the pointer: if B was built after A, destroying A leaves B
    // shared.
    if (g_current == this)
        g_current = nullptr;
}

CLSceneManagerData* CLSceneManagerData::sharedSceneManagerData()
{
    if (!g_current)
        new CLSceneManagerData(); // registers itself; lives for the run
    return g_current;
}

void CLSceneManagerData::resetDataForTests()
{
    vStoreDataList.clear();
    vPvpRoomList.clear();
    vPrizeList.clear();
    vUcardList.clear();
    vUpropList.clear();
    vUroleList.clear();
    vMessageList.clear();
    mAchieveMap.clear();
    vUserAchiList.clear();
    mShelfStarMap.clear();
    vSubCardList.clear();
    mUcardStatusMap.clear();
    mUpropStatusMap.clear();
    mUroleStatusMap.clear();
    isRookiePlayer = 0;
    bStampok = false;
    bPvpready = false;
    bGetNewYinhua = false;
    platHeadPic.clear();
    hadCallCpp = false;
}

void CLSceneManagerData::UpdateNewStoreLevel(int index)
{
    if (CLStoreData* store = GetStoreDataFromList(index))
        store->setbLocked(false);
}

void CLSceneManagerData::DeleteMeaasgeInfoFromIndex(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= vMessageList.size())
        return;
    vMessageList.erase(vMessageList.begin() + index);
}

int CLSceneManagerData::CheckHasTTYinhua(int index)
{
    const PrizeInfo* prize = GetPrizeInfoFromIndex(index);
    if (!prize)
        return 0;
    // Gold is looked at first. Gold 2 returns 2 and clears the flag; gold 0 with silver 3 returns
    // 3 and leaves the flag as it was; both 0 returns 0 and sets it.
    if (prize->getnHaveGoldStampNum() != 0) {
        bGetNewYinhua = false;
        return prize->getnHaveGoldStampNum();
    }
    if (prize->getnHaveSilverStampNum() == 0)
        bGetNewYinhua = true;
    return prize->getnHaveSilverStampNum();
}

bool CLSceneManagerData::CheckHasSyinhua(int index) const
{
    const PrizeInfo* prize = GetPrizeInfoFromIndex(index);
    return prize && prize->getnHaveSilverStampNum() != 0;
}

bool CLSceneManagerData::CheckHasPvpYinhua() const
{
    return std::any_of(vPrizeList.begin(), vPrizeList.end(),
                       [](const std::unique_ptr<PrizeInfo>& p) { return p->getnHaveSilverStampNum() != 0; });
}

bool CLSceneManagerData::GetIfHadMsgShow() const
{
    // An empty map gives false, as does one whose entries logicRemove has all moved to 1.
    return std::any_of(mAchieveMap.begin(), mAchieveMap.end(),
                       [](const std::pair<const int, int>& e) { return e.second == 0; });
}

void CLSceneManagerData::logicRemove(int achNo)
{
    // Uses find because operator[] would insert an entry for an unknown number and so raise
    // GetUngetAchiNum.
    auto it = mAchieveMap.find(achNo);
    if (it != mAchieveMap.end())
        it->second = 1;
}

void CLSceneManagerData::AddUserAchiInfo(int achNo)
{
    if (vUserAchiList.size() >= 4)
        return;
    // With 7 and 9 stored, adding 9 changes nothing and adding 3 gives 7, 9, 3.
    if (std::find(vUserAchiList.begin(), vUserAchiList.end(), achNo) != vUserAchiList.end())
        return;
    vUserAchiList.push_back(achNo);
}

int CLSceneManagerData::getShelfStar(int shelfNo) const
{
    return findOr0(mShelfStarMap, shelfNo);
}

bool CLSceneManagerData::AddroSubCard(int no, bool add)
{
    // Duplicates are kept on adding: removing 5 from 5, 8, 5 leaves 8, 5 and returns true. A
    // remove with -1 therefore only asks whether anything is selected.
    if (add) {
        vSubCardList.push_back(no);
    } else if (no != -1) {
        auto it = std::find(vSubCardList.begin(), vSubCardList.end(), no);
        if (it != vSubCardList.end())
            vSubCardList.erase(it);
    }
    return !vSubCardList.empty();
}
