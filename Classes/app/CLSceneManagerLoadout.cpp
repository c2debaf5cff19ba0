// The PvP loadout as the server is told it: request 39, built from the scene manager's three status
// maps (item number -> item number while equipped, -> 0 once taken off).
#include "app/CLSceneManager.h"

#include "app/CLNetWorkManager.h"

#include "engine/Log.h"

#include <initializer_list>

using namespace protocol;

namespace {

// Writes the equipped entries of `map` under `keys` in increasing item number. Once one is written
// every later key is there too, 0 where nothing is left; nothing at all without an equipped entry.
void writeEquipped(const std::map<int, int>& map, std::initializer_list<const char*> keys, Json::Value& body)
{
    auto it = map.begin();
    auto nextEquipped = [&]() {
        while (it != map.end() && it->second == 0)
            ++it;
        if (it == map.end())
            return 0;
        return (it++)->second;
    };
    const int first = nextEquipped();
    if (first == 0)
        return;
    bool firstKey = true;
    for (const char* key : keys) {
        body[key] = firstKey ? first : nextEquipped();
        firstKey = false;
    }
}

} // namespace

Json::Value CLSceneManager::BuildStatusMessage() const
{
    Json::Value body(Json::objectValue);
    writeEquipped(getmUcardStatusMap(), {"card1", "card2", "card3"}, body);
    writeEquipped(getmUpropStatusMap(), {"prop1", "prop2"}, body);
    const std::map<int, int>& roles = getmUroleStatusMap();
    if (!roles.empty()) {
        int role = 0;
        for (const auto& entry : roles) {
            if (entry.second != 0) {
                role = entry.second;
                break;
            }
        }
        body["role"] = role;
    }
    return body;
}

void CLSceneManager::getStatusMessage()
{
    const Json::Value body = BuildStatusMessage();
    if (!CLNetWorkManager::shardNetWorkManager()->SendNetMessage(CMD_PK1_EQUIP, body)) {
        engine::logWarning("loadout: request %d could not be sent", static_cast<int>(CMD_PK1_EQUIP));
        return;
    }
    SetWaitNetLayer(true);
}
