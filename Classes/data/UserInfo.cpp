/*
 * Copies server replies into the player's profile and keeps the owned items in one map shared by
 * cards, props and roles. Filling from a reply and recording a purchase both go through
 * AddItemToList, which refuses null, so code walking the map can dereference each entry. Lookups
 * hand out raw pointers that stay valid only until their entry is replaced, removed or cleared.
 */
#include "data/UserInfo.h"

#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

UserInfo::UserInfo() : sUsername(kDefaultNickname) {}

void UserInfo::initUserInfo(const Json::Value& reply)
{
    Jetton = asIntModestyle(memberOf(reply, "moneys"));
    Moneys = asIntModestyle(memberOf(reply, "jetton"));
    UserNo = asIntModestyle(memberOf(reply, "userno"));
    sUserID = asStringModeStyle(memberOf(reply, "userid"));
    const Json::Value& username = memberOf(reply, "username");
    if (!username.isNull())
        sUsername = asStringModeStyle(username); // a reply without a name keeps the default nickname
    sPhone = asStringModeStyle(memberOf(reply, "phone"));
    sPwd = asStringModeStyle(memberOf(reply, "password"));
    sEmail = asStringModeStyle(memberOf(reply, "email"));
    bNewPlayer = asIntModestyle(memberOf(reply, "abc")) != 0;
    const std::string head = CLPlayerManager::shardPlayerManager()->getPicStrFromJson();
    // An empty head string keeps the earlier picture, yet the flag below is still set to false.
    if (!head.empty())
        sSculptureID = head;
    JsonDataManager::shardJDManager()->setbAccountHasAvatar(!head.empty());
}

void UserInfo::initUserCardInfo(const Json::Value& reply)
{
    // Clearing happens before any list is read, so a reply without lists leaves the player with no
    // items.
    mItemMap.clear();
    struct ItemList {
        const char* list;
        const char* countKey;
    };
    // The role list carries its count under "Number", the other two under "num".
    static const ItemList kLists[] = {{"card", "num"}, {"playerprop", "num"}, {"playerrole", "Number"}};
    for (const ItemList& kind : kLists) {
        const Json::Value& list = memberOf(reply, kind.list);
        if (!list.isArray())
            continue;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const int no = asIntModestyle(memberOf(list[i], "no"));
            // A missing or unreadable "no" also reads as 0, so such elements are dropped here.
            if (no == 0)
                continue;
            AddItemToList(std::make_unique<playerCardJueseInfo>(no, asIntModestyle(memberOf(list[i], kind.countKey))));
        }
    }
}

void UserInfo::updateCurrency(const Json::Value& reply)
{
    const Json::Value& jetton = memberOf(reply, "jetton");
    const Json::Value& moneys = memberOf(reply, "moneys");
    // Without the null checks an absent currency would read as 0 and wipe the balance.
    if (!jetton.isNull())
        Moneys = asIntModestyle(jetton);
    if (!moneys.isNull())
        Jetton = asIntModestyle(moneys);
}

void UserInfo::updatePersonalInfo(const Json::Value& reply)
{
    // Unlike in initUserInfo, a missing name here empties the nickname.
    sUsername = asStringModeStyle(memberOf(reply, "username"));
    sPhone = asStringModeStyle(memberOf(reply, "mphone"));
    sEmail = asStringModeStyle(memberOf(reply, "memail"));
}

void UserInfo::updateBoughtItem(int articleNo, int num)
{
    playerCardJueseInfo* item = GetPropFromId(articleNo);
    if (!item) {
        AddItemToList(std::make_unique<playerCardJueseInfo>(articleNo, num));
        return;
    }
    // Sets rather than adds: owning 3 and receiving 5 leaves 5.
    item->setnNum(num);
}

playerCardJueseInfo* UserInfo::GetPropFromId(int articleNo) const
{
    auto it = mItemMap.find(articleNo);
    return it == mItemMap.end() ? nullptr : it->second.get();
}

void UserInfo::RemovePropFromID(int articleNo)
{
    mItemMap.erase(articleNo);
}

void UserInfo::AddItemToList(std::unique_ptr<playerCardJueseInfo> item)
{
    if (!item)
        return;
    const int no = item->getnArtNo();
    mItemMap[no] = std::move(item);
}

std::vector<playerCardJueseInfo*> UserInfo::GetPveProps() const
{
    std::vector<playerCardJueseInfo*> props;
    for (const auto& entry : mItemMap) {
        const CardJueseDaoju* article = entry.second->getpArticle();
        if (!article)
            continue;
        const int kind = article->getnArtPropType();
        if (kind != 1 && kind != 3)
            continue;
        props.push_back(entry.second.get());
        // Map order decides which two win: articles 10, 11, 12, 13 of kinds 1, 2, 3, 1 give 10 and
        // 12.
        if (props.size() == 2)
            break;
    }
    return props;
}
