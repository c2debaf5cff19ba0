/*
 * Fills the read-only tables from the JSON files under the resources folder and answers lookups in
 * them. load() goes through the question banks, then the three keyed tables, then the two nickname
 * lists; a helper for each shape of file parses it and tells whether it held the expected array,
 * and those answers add up to the returned count. A file that cannot be used is logged and
 * skipped, and loading goes on with the next. The lookups do not insert: an unknown key gives a
 * null pointer, zero or an empty vector.
 */
#include "GameData.h"

#include "Log.h"
#include "WireJson.h"

#include <fstream>
#include <iterator>
#include <set>

namespace server {
namespace {

// The "data" array of one table file, or null when the file is missing or malformed.
Json::Value readDataArray(const std::string& path)
{
    // Binary mode hands the parser the file's bytes unchanged on platforms that translate line
    // ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SLOG("data: %s is missing; its table stays empty", path.c_str());
        return Json::Value();
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json::Value root;
    std::string error;
    if (!wire::parse(text, root, &error)) {
        SLOG("data: %s does not parse (%s); its table stays empty", path.c_str(), error.c_str());
        return Json::Value();
    }
    // The root's type is tested first because a member can be looked up by name only in an object
    // or a null value. Any other root becomes the null value, which then fails the array test
    // below.
    const Json::Value& data = root.isObject() ? root["data"] : Json::Value::nullSingleton();
    if (!data.isArray()) {
        SLOG("data: %s has no \"data\" array; its table stays empty", path.c_str());
        return Json::Value();
    }
    return data;
}

// The non-empty texts of the "Name" array of a nickname list; 1 when the file held such an array.
int loadNameList(const std::string& path, std::vector<std::string>& names)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SLOG("data: %s is missing; its nickname list stays empty", path.c_str());
        return 0;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json::Value root;
    std::string error;
    if (!wire::parse(text, root, &error) || !root.isObject() || !root["Name"].isArray()) {
        SLOG("data: %s has no \"Name\" array (%s); its nickname list stays empty", path.c_str(), error.c_str());
        return 0;
    }
    // Entries that are not text are skipped without a log line and repeated names are kept. The
    // file counts as read even when no name was taken from it.
    for (const Json::Value& name : root["Name"])
        if (name.isString() && !name.asString().empty())
            names.push_back(name.asString());
    return 1;
}

// Reads a table whose rows carry their own number: every row with a positive number is kept under
// it, a later row of the same number replacing an earlier one. Returns 1 when the file held a
// "data" array, else 0.
template <typename Record>
int loadKeyedTable(const std::string& path, std::map<int, Record>& table, Record (*readRow)(const Json::Value&))
{
    const Json::Value rows = readDataArray(path);
    // A null value iterates as empty, so an unusable file leaves the table as it was.
    for (const Json::Value& row : rows) {
        const Record record = readRow(row);
        // Dropping zero and negative numbers keeps 0 free to mean "no record";
        // GameSession::finishStage, for one, uses a stamp number of 0 for "none won".
        if (record.no > 0)
            table[record.no] = record;
    }
    return rows.isArray() ? 1 : 0;
}

// Copies one row without judging it; loadKeyedTable decides by `no` whether the record is kept.
Article readArticle(const Json::Value& row)
{
    Article a;
    a.no = wire::readInt(row, "ArtNo");
    a.type = wire::readInt(row, "ArtType");
    a.classValue = wire::readInt(row, "ArtClassValue");
    a.buyLimit = wire::readInt(row, "ArtBuyLimit");
    a.propType = wire::readInt(row, "ArtPropType");
    a.caption = wire::readString(row, "ArtCaption");
    a.className = wire::readString(row, "ArtClassName");
    a.artClass = wire::readString(row, "Art_Class");
    a.artId = wire::readString(row, "ArtID");
    return a;
}

StampInfo readStamp(const Json::Value& row)
{
    StampInfo s;
    s.no = wire::readInt(row, "SYS_No");
    s.changeGold = wire::readInt(row, "GDS_ChangeGold");
    s.changeSilver = wire::readInt(row, "GDS_ChangeSilver");
    s.caption = wire::readString(row, "SYS_Caption");
    return s;
}

ShelfText readShelf(const Json::Value& row)
{
    ShelfText s;
    s.no = wire::readInt(row, "SYS_No");
    s.classNo = wire::readInt(row, "SYS_ClassNo");
    s.text = wire::readString(row, "SYS_Text");
    return s;
}

} // namespace

// Each code is both the key of its bank and the start of its file name: "DL" is read from
// Data/TopicData/DLTopicData.json.
const char* const GameData::kBanks[12] = { "DL", "IQ", "KD", "KX", "PP", "SH", "SS", "TY", "WS", "XW", "YL", "YX" };

// Adds to the tables without clearing them, so it is meant to run once on a fresh object: a second
// call would append the question numbers and nicknames again. With every file usable it returns 12
// + 3 + 2 = 17.
int GameData::load(const std::string& resourcesDir)
{
    int files = 0;
    const std::string data = resourcesDir + "/Data/";
    for (const char* code : kBanks) {
        const Json::Value rows = readDataArray(data + "TopicData/" + code + "TopicData.json");
        // operator[] creates the entry even when the file gave no rows, so a listed bank is then
        // present and empty.
        std::vector<int>& numbers = m_banks[code];
        // Here the first record of a number wins, unlike in the keyed tables, where the last one
        // does. Records 7, 9, 7 give the numbers 7, 9, and the level of the first 7 is kept.
        std::set<int> seen;
        for (const Json::Value& row : rows) {
            const int no = wire::readInt(row, "SYS_No");
            if (no > 0 && seen.insert(no).second) {
                numbers.push_back(no);
                m_levels[code][no] = wire::readInt(row, "QST_Level");
            }
        }
        files += rows.isArray() ? 1 : 0;
    }

    files += loadKeyedTable(data + "CardData/ArticleData.json", m_articles, readArticle);
    files += loadKeyedTable(data + "CardData/YinHuaData.json", m_stamps, readStamp);
    files += loadKeyedTable(data + "CardData/ShelfData.json", m_shelves, readShelf);
    files += loadNameList(data + "JsonData/NickNameList1st.json", m_nicknames1);
    files += loadNameList(data + "JsonData/NickNameList2ed.json", m_nicknames2);

    SLOG("data: %d files read from %s (%zu articles, %zu stamps, %zu shelves, %zu + %zu nicknames)", files, data.c_str(),
        m_articles.size(), m_stamps.size(), m_shelves.size(), m_nicknames1.size(), m_nicknames2.size());
    return files;
}

// The empty vector is static, so the reference returned for an unknown code stays valid after the
// call.
const std::vector<int>& GameData::bank(const std::string& code) const
{
    static const std::vector<int> empty;
    auto it = m_banks.find(code);
    return it == m_banks.end() ? empty : it->second;
}

int GameData::questionLevel(const std::string& code, int no) const
{
    auto bank = m_levels.find(code);
    if (bank == m_levels.end())
        return 0;
    auto it = bank->second.find(no);
    return it == bank->second.end() ? 0 : it->second;
}

// The pointer leads into the map itself and is not the caller's to delete; null means the number
// is unknown.
const Article* GameData::article(int no) const
{
    auto it = m_articles.find(no);
    return it == m_articles.end() ? nullptr : &it->second;
}

const StampInfo* GameData::stamp(int no) const
{
    auto it = m_stamps.find(no);
    return it == m_stamps.end() ? nullptr : &it->second;
}

const ShelfText* GameData::shelf(int no) const
{
    auto it = m_shelves.find(no);
    return it == m_shelves.end() ? nullptr : &it->second;
}

} // namespace server
