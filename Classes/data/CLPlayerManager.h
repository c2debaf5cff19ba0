// The player-profile singleton (`shardPlayerManager`, created on first use, never destroyed).
//
// Owns the current UserInfo: each login reply makes a new profile and the previous one is deleted,
// so a pointer taken from `getpUserInfo` is valid only until the next login reply. Also reads and
// writes the head picture file through JsonDataManager. Main thread only.
#pragma once

#include "data/UserInfo.h"

#include <json/value.h>

#include <memory>
#include <string>

class CLPlayerManager {
public:
    static CLPlayerManager* shardPlayerManager();

    // Makes a new profile from the login reply.
    void init(const Json::Value& loginReply);

    UserInfo* getpUserInfo() const { return pUserInfo.get(); }
    // Takes ownership; the previous profile is deleted.
    void setpUserInfo(UserInfo* value) { pUserInfo.reset(value); }

    // When the host has delivered a picture (the scene manager's `platHeadPic`), writes the head file,
    // sets the profile's `sSculptureID` and clears the delivered picture; otherwise logs and does nothing.
    void updateHeadPic();
    // True and the text when the head file holds a non-empty "userpic".
    bool CheckHasPicRecord(std::string& text) const;
    // The head file's picture text, or "".
    std::string getPicStrFromJson() const;

private:
    CLPlayerManager() = default;

    std::unique_ptr<UserInfo> pUserInfo;
};
