/*
 * Turns screen actions into numbered analytics events, with a text label where the number alone is
 * not enough. The functions keep no state and forward straight to MobClickCpp.
 */
#include "app/CLAnalyticsEvents.h"

#include "app/CLSceneManager.h"
#include "net/MobClickCpp.h"

void CLAnalyticsEvents::CityMenuOpened() { MobClickCpp::event("401"); }
void CLAnalyticsEvents::CityShop() { MobClickCpp::event("402"); }
void CLAnalyticsEvents::CityBackpack() { MobClickCpp::event("403"); }
void CLAnalyticsEvents::CitySettings() { MobClickCpp::event("405"); }
void CLAnalyticsEvents::CityAchievements() { MobClickCpp::event("406"); }
void CLAnalyticsEvents::CityMessages() { MobClickCpp::event("407"); }

void CLAnalyticsEvents::ShelfPressed(const std::string& shelfId)
{
    MobClickCpp::event("101", shelfId);
}

void CLAnalyticsEvents::PvpReadyBuilt() { MobClickCpp::event("301"); }
void CLAnalyticsEvents::PvpBackpackOpened() { MobClickCpp::event("302"); }

void CLAnalyticsEvents::PvpRoomJoined(int roomNo)
{
    MobClickCpp::event("303", std::to_string(roomNo));
}

void CLAnalyticsEvents::PvpBattleBuilt()
{
    // The room is read from the scene manager at the moment of the call, so it must be chosen
    // before this event is reported.
    MobClickCpp::event("304", std::to_string(CLSceneManager::sharedSceneManager()->getnChooseRoomNo()));
}
