// GameData — the static tables the server's rules need, read once at start from the Resources
// folder the client ships (Data/TopicData/<bank>TopicData.json, Data/CardData/ArticleData.json,
// YinHuaData.json, ShelfData.json, and the two nickname lists Data/JsonData/NickNameList1st.json and
// NickNameList2ed.json). Owns the parsed records. Read-only after load(), so any thread
// may read it then.
//
// The server needs only the numbers of the questions (the client holds their texts); the correct
// answer of every question is the record's first one, so judging needs no text at all. A missing or
// malformed file leaves its table empty and is logged with its path.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace server {

struct Article {
    int no = 0;
    int type = 0;       // 1 question card, 2 prop, 3 role; currencies are numbered 60 to 67
    int classValue = 0; // stars of a question card
    int buyLimit = 0;   // most a player may hold; 0 = no limit
    int propType = 0;   // 1 and 3 are the props a quiz stage offers
    std::string caption;
    std::string className;
    std::string artClass;
    std::string artId;
};

struct StampInfo {
    int no = 0;
    int changeGold = 0;
    int changeSilver = 0;
    std::string caption;
};

struct ShelfText {
    int no = 0;
    int classNo = 0;
    std::string text;
};

class GameData {
public:
    static const char* const kBanks[12];

    // Loads every table below `resourcesDir`; returns the number of files that were read.
    int load(const std::string& resourcesDir);

    // Question numbers of a bank (two-letter code), in file order; empty for an unknown code.
    const std::vector<int>& bank(const std::string& code) const;
    // A question's "QST_Level" (1 to 5 in the shipped banks); 0 when the record has none or is unknown.
    int questionLevel(const std::string& code, int no) const;
    const Article* article(int no) const;
    const StampInfo* stamp(int no) const;
    const ShelfText* shelf(int no) const;

    const std::map<int, Article>& articles() const { return m_articles; }
    const std::map<int, StampInfo>& stamps() const { return m_stamps; }
    const std::map<int, ShelfText>& shelves() const { return m_shelves; }
    // The nickname lists 1 and 2 ("Name" arrays, empty entries dropped), in file order.
    const std::vector<std::string>& nicknames1() const { return m_nicknames1; }
    const std::vector<std::string>& nicknames2() const { return m_nicknames2; }

    static bool isCurrency(int articleNo) { return articleNo >= 60 && articleNo <= 67; }

private:
    std::map<std::string, std::vector<int>> m_banks;
    std::map<std::string, std::map<int, int>> m_levels; // bank → question → level
    std::map<int, Article> m_articles;
    std::map<int, StampInfo> m_stamps;
    std::map<int, ShelfText> m_shelves;
    std::vector<std::string> m_nicknames1;
    std::vector<std::string> m_nicknames2;
};

} // namespace server
