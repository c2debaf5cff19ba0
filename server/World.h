// World — the layout of the game the server runs: six stores, each with six quiz shelves and a
// shop manager, the two question banks of every shelf class, and the numbers of the rules
// (question counts, times, rewards, prices). Built once from GameData; read-only afterwards.
//
// Ordinary shelves are numbered 1 to 36, store s holding 6(s−1)+1 … 6s, so a store's last shelf is
// a multiple of 6. The shop manager of store s is the s-th shelf record of class 13 in the shelf
// table, or 36 + s when the table has fewer.
#pragma once

#include "GameData.h"

#include <array>
#include <string>
#include <vector>

namespace server {

struct Rules {
    int questionsPerStage = 10;
    int passRights = 6;             // rights needed to pass a shelf
    std::array<int, 3> starRights { 6, 8, 10 }; // rights for one, two, three stars
    int secondsPerQuestion = 15;
    int bossSeconds = 12;
    int answerGraceSeconds = 3;     // late answers beyond times + grace count as time-outs
    int stampQuestionPercent = 35;  // chance that a stage carries a stamp question
    int goldStampPercent = 25;      // chance that a three-star pass wins a stamp
    int moneyPerRight = 10;
    int moneyPerStar = 20;
    int bossReward = 200;
    int starsToFightBoss = 12;      // "startnum"
    int bossCooldownSeconds = 1800;
    int directPassPrice = 20;       // paid in "moneys"
    int removeTimePrice = 10;       // paid in "moneys"
    int propCooling = 2;
    int addTimeSeconds = 10;
    int newPlayerJetton = 1000;
    int newPlayerMoneys = 50;
    int maxBuyQuantity = 99;
    // The duel halls 1 to 5: the goods each gives out per day (0 keeps it closed), and the stamps
    // (gold and silver of any kind together) that its rooms 0 and 1 ask a player to hold.
    std::array<int, 5> hallGoodsPerDay { 100, 80, 60, 40, 20 };
    std::array<std::array<int, 2>, 5> roomStamps { { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 0, 5 } } };
};

struct ShelfPlace {
    int no = 0;
    int storeNo = 0;   // 1-based
    int position = 0;  // 0 the shop manager, 1 to 6 the shelves
    int classNo = 0;   // 1 to 12, 13 for the shop manager
    std::string caption;
};

struct Store {
    int no = 0;
    std::string id;
    std::string caption;
    std::string text;
    int shopManager = 0;
    std::array<int, 6> shelves {};
};

class World {
public:
    static constexpr int kStores = 6;

    explicit World(const GameData& data, Rules rules = Rules());

    const Rules& rules() const { return m_rules; }
    const std::vector<Store>& stores() const { return m_stores; }
    const Store* store(int no) const;
    const ShelfPlace* shelf(int no) const;
    // The two bank codes of a shelf class (1 to 12); for the shop manager (13) all twelve banks.
    std::vector<std::string> banksOfClass(int classNo) const;

private:
    Rules m_rules;
    std::vector<Store> m_stores;
    std::vector<ShelfPlace> m_places;
};

} // namespace server
