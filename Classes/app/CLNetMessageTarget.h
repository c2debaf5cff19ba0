// CLNetMessageTarget: what takes a message of the catalogue once the dispatcher has found whose it
// is. Every scene layer is one (CLSceneLayer); a panel that waits for replies of its own (the gift
// bag, later the shop or the backpack) is one too, so the scene that holds it hands the reply on
// without knowing the panel's class.
#pragma once

#include <json/value.h>

class CLNetMessageTarget {
public:
    virtual ~CLNetMessageTarget() = default;
    virtual void OnNetMessage(int msgid, const Json::Value& body) = 0;
};
