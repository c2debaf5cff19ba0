// The player's profile: currencies, identity, head picture and the owned items.
//
// Filled from the login reply and updated by later replies. The wire names of the two currencies
// cross the member names on purpose: the member `Moneys` always receives the wire's "jetton" and
// `Jetton` the wire's "moneys". `sPwd` is the account password; it is never logged.
// Owns its item records (an ordered map from article number). Owned by CLPlayerManager; main thread only.
#pragma once

#include "data/playerCardJueseInfo.h"

#include <json/value.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class UserInfo {
public:
    using ItemMap = std::map<int, std::unique_ptr<playerCardJueseInfo>>;

    static constexpr const char* kDefaultNickname = "无敌金刚";

    UserInfo();

    // The login reply: currencies, ids, names, phone, e-mail, password and the new-player flag; the
    // head picture comes from the local head file.
    void initUserInfo(const Json::Value& reply);
    // Reply 102: replaces the item map by the "card", "playerprop" and "playerrole" lists.
    void initUserCardInfo(const Json::Value& reply);
    // Replies 108 and 119: the currencies when present ("jetton" -> Moneys, "moneys" -> Jetton).
    void updateCurrency(const Json::Value& reply);
    // Reply 58: nickname, phone and e-mail from "username", "mphone", "memail".
    void updatePersonalInfo(const Json::Value& reply);
    // Reply 108: the bought article's count becomes `num` (the server sends the new total); an
    // article not owned yet gets a new item.
    void updateBoughtItem(int articleNo, int num);

    playerCardJueseInfo* GetPropFromId(int articleNo) const;
    void RemovePropFromID(int articleNo);
    // Files the item under its article number, replacing (and deleting) an earlier one.
    void AddItemToList(std::unique_ptr<playerCardJueseInfo> item);
    // Up to two owned items, in article-number order, whose article prop kind is 1 or 3.
    std::vector<playerCardJueseInfo*> GetPveProps() const;
    const ItemMap& getItemMap() const { return mItemMap; }

    int getJetton() const { return Jetton; }
    void setJetton(int value) { Jetton = value; }
    int getMoneys() const { return Moneys; }
    void setMoneys(int value) { Moneys = value; }
    int getUserNo() const { return UserNo; }
    void setUserNo(int value) { UserNo = value; }
    const std::string& getsUserID() const { return sUserID; }
    void setsUserID(const std::string& value) { sUserID = value; }
    const std::string& getsUsername() const { return sUsername; }
    void setsUsername(const std::string& value) { sUsername = value; }
    const std::string& getsSculptureID() const { return sSculptureID; }
    void setsSculptureID(const std::string& value) { sSculptureID = value; }
    const std::string& getsPhone() const { return sPhone; }
    void setsPhone(const std::string& value) { sPhone = value; }
    const std::string& getsPwd() const { return sPwd; }
    void setsPwd(const std::string& value) { sPwd = value; }
    const std::string& getsEmail() const { return sEmail; }
    void setsEmail(const std::string& value) { sEmail = value; }
    bool getbNewPlayer() const { return bNewPlayer; }
    void setbNewPlayer(bool value) { bNewPlayer = value; }
    bool getGender() const { return Gender; }
    void setGender(bool value) { Gender = value; }
    int getRoleID() const { return RoleID; }
    void setRoleID(int value) { RoleID = value; }
    int getYinhua1() const { return Yinhua1; }
    void setYinhua1(int value) { Yinhua1 = value; }
    int getYinhua2() const { return Yinhua2; }
    void setYinhua2(int value) { Yinhua2 = value; }
    int getnShelfNo() const { return nShelfNo; }
    void setnShelfNo(int value) { nShelfNo = value; }
    int getnStoreNo() const { return nStoreNo; }
    void setnStoreNo(int value) { nStoreNo = value; }
    int getnMode() const { return nMode; }
    void setnMode(int value) { nMode = value; }
    int getnRoomNo() const { return nRoomNo; }
    void setnRoomNo(int value) { nRoomNo = value; }
    const std::string& getsAgentId() const { return sAgentId; }
    void setsAgentId(const std::string& value) { sAgentId = value; }

private:
    int Jetton = 0;  // wire "moneys": card currency
    int Moneys = 0;  // wire "jetton": money
    int UserNo = 0;
    std::string sUserID;
    std::string sUsername;
    std::string sSculptureID; // head picture, base64
    std::string sPhone;
    std::string sPwd; // never logged
    std::string sEmail;
    bool bNewPlayer = false;
    bool Gender = false;
    int RoleID = 0;
    int Yinhua1 = 0;
    int Yinhua2 = 0;
    int nShelfNo = 0;
    int nStoreNo = 0;
    int nMode = 0;
    int nRoomNo = 0;
    std::string sAgentId;
    ItemMap mItemMap;
};
