// CLAnalyticsEvents: the analytics events the screens report, one function per event, so that each
// identifier and label lives in one place. Each call is one MobClickCpp event (dropped by the kit
// before its start and after its end). Stateless; frame-loop only.
#pragma once

#include <string>

class CLAnalyticsEvents {
public:
    static void CityMenuOpened();      // "401": the city's menu button fans out the menu
    static void CityShop();            // "402": shop, after request 105 was sent
    static void CityBackpack();        // "403": backpack, after request 101 was sent
    static void CitySettings();        // "405": settings
    static void CityAchievements();    // "406": achievements, after request 92 was sent
    static void CityMessages();        // "407": messages, before request 505 is sent
    // "101": a shelf or the shop manager pressed; the label is the shelf's text identifier.
    static void ShelfPressed(const std::string& shelfId);
    static void PvpReadyBuilt();       // "301": the PvP ready layer built
    static void PvpBackpackOpened();   // "302": its battle backpack opened (request 48)
    // "303": a room joined (request 33); the label is the room number in decimal.
    static void PvpRoomJoined(int roomNo);
    // "304": the live battle layer built; the label is the scene manager's chosen room in decimal.
    static void PvpBattleBuilt();
};
