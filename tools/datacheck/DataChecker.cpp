/*
 * Loads a pack's data tables into the shared data manager, then looks for empty tables, faulty
 * questions, pictures absent from the art manifest, templates with too many slots and string keys
 * that code uses but the table lacks. run() fixes the order: the tables are loaded first because
 * the later checks read them, and the manifest is read before the picture checks that compare
 * against it. Findings go through add(), which also remembers the file, so some checks can hold
 * back follow-on reports. The static helpers that read the manifest and scan sources return their
 * results instead of touching the checker's state.
 */
#include "DataChecker.h"

#include "Common/CLChangeString.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// Expands a numbered pattern ("Image/x%d.png", "blast%04d.png") for one number; empty when the
// pattern does not hold exactly one integer conversion.
std::string expandPattern(const std::string& pattern, int number)
{
    const size_t percent = pattern.find('%');
    // A second '%' anywhere rejects the pattern, so an escaped "%%" is refused as well.
    if (percent == std::string::npos || pattern.find('%', percent + 1) != std::string::npos)
        return std::string();
    // Parses the optional zero flag and width by hand. For "blast%04d.png" and 7, zeroPad is set,
    // width becomes 4, "7" is padded to "0007" and the result is "blast0007.png".
    size_t at = percent + 1;
    bool zeroPad = false;
    if (at < pattern.size() && pattern[at] == '0') {
        zeroPad = true;
        ++at;
    }
    size_t width = 0;
    // The width < 100 test stops the parse once three significant digits are read, so width cannot
    // pass 999 and the padding stays small. A further digit then fails the 'd' test below and the
    // pattern is rejected.
    while (at < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[at])) && width < 100)
        width = width * 10 + static_cast<size_t>(pattern[at++] - '0');
    if (at >= pattern.size() || pattern[at] != 'd')
        return std::string();
    std::string digits = std::to_string(number);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), zeroPad ? '0' : ' ');
    return pattern.substr(0, percent) + digits + pattern.substr(at + 1);
}

// Filled in by expandPattern with the shelf class: class 3 gives
// "Image/ShelfLayer/GoodsShelf3.png".
const char* kShelfPicture = "Image/ShelfLayer/GoodsShelf%d.png";

} // namespace

// All problems must come through here and not be pushed straight into m_problems: checkEmptyTables
// and checkTemplates consult m_filesWithProblems to avoid reporting a consequence of a failure
// already listed.
void DataChecker::add(const std::string& file, const std::string& key, const std::string& message)
{
    m_problems.push_back({file, key, message});
    m_filesWithProblems.insert(file);
}

const std::vector<DataProblem>& DataChecker::run()
{
    m_problems.clear();
    m_notes.clear();
    loadTables();
    // Has to follow loadTables directly in spirit: the loaders' own problems must already be
    // recorded, or a file that failed to load would be reported a second time as an empty table.
    checkEmptyTables();
    checkQuestions();
    // readManifest is static and cannot call add(), so its problems are gathered here and passed
    // on one by one, which also marks their files.
    std::vector<DataProblem> manifestProblems;
    // An empty manifestDir short-circuits before the folder is touched. When this ends up false,
    // only the comparisons with the manifest are dropped; empty picture names and shelf classes of
    // zero or below are still reported.
    m_haveManifest = !m_options.manifestDir.empty() &&
                     readManifest(m_options.manifestDir, m_manifest, manifestProblems);
    for (const DataProblem& p : manifestProblems)
        add(p.file, p.key, p.message);
    if (m_haveManifest)
        m_notes.push_back("art manifest: " + std::to_string(m_manifest.size()) + " pictures");
    else
        m_notes.push_back("no art manifest at '" + m_options.manifestDir + "': picture checks skipped");
    checkPictures();
    checkTemplates();
    checkStringKeys();
    return m_problems;
}

void DataChecker::loadTables()
{
    FileUtils& files = FileUtils::getInstance();
    files.reset();
    files.setResourceRoot(m_options.resources);
    JsonDataManager* data = JsonDataManager::shardJDManager();
    // No writable folder: only the pack's own (built-in) copies are read.
    data->setDownloadDir("/nonexistent-download-folder/");
    // The root, the download folder and this sink must be in place before init() does the loading,
    // so that it reads this pack and its problems land in m_problems.
    data->setProblemSink([this](const std::string& file, const std::string& where, const std::string& what) {
        add(file, where, what);
    });
    data->init();
    // The sink captures this, while the data manager is a shared object that can outlive the
    // checker, so the callback must not stay installed after loading.
    data->setProblemSink(nullptr);
}

void DataChecker::checkEmptyTables()
{
    const JsonDataManager* data = JsonDataManager::shardJDManager();
    // Reports an empty table only if nothing has been recorded for its file yet, so a file that
    // failed to load gives its real cause and not an extra "empty table" line.
    auto expect = [this](bool filled, const std::string& file, const std::string& key) {
        if (!filled && !m_filesWithProblems.count(file))
            add(file, key, "empty table");
    };
    for (const char* code : JsonDataManager::kBankCodes)
        expect(!data->getTopicBank(code)->empty(), std::string("Data/TopicData/") + code + "TopicData.json", "data");
    expect(!data->getArticleTable().empty(), "Data/CardData/ArticleData.json", "data");
    expect(!data->getYinHuaTable().empty(), "Data/CardData/YinHuaData.json", "data");
    expect(!data->getShelfTable().empty(), "Data/CardData/ShelfData.json", "data");
    expect(!data->getAchievementTable().empty(), "Data/CardData/AchievementData.json", "data");
    expect(!data->getSystemTempTable().empty(), "Data/CardData/SystemTempInfo.json", "data");
    expect(!data->getStampNameTable().empty(), "Data/CardData/StampName.json", "data");
    expect(!data->getSceneImageTable().empty(), "Data/ImageData/NetScene.json", "");
    expect(!data->getNickNameList1().empty(), "Data/JsonData/NickNameList1st.json", "Name");
    expect(!data->getNickNameList2().empty(), "Data/JsonData/NickNameList2ed.json", "Name");
    expect(!data->getShieldWords().empty(), "Data/JsonData/ShieldWords.json", "ShieldWords");
    expect(!data->getsCurVersion().empty(), "Data/JsonData/CommenDefine.json", "CurVersion");
    // These reports bypass expect, so an empty scene list is listed even if its file already has a
    // problem. The lookup with at() relies on each scene in the table also having an entry in
    // getSceneListFiles().
    for (const auto& scene : data->getSceneImageTable())
        if (scene.second.empty())
            add(data->getSceneListFiles().at(scene.first), "data", "empty picture list");
}

void DataChecker::checkQuestions()
{
    const JsonDataManager* data = JsonDataManager::shardJDManager();
    for (const char* code : JsonDataManager::kBankCodes) {
        const std::string file = std::string("Data/TopicData/") + code + "TopicData.json";
        for (const auto& entry : *data->getTopicBank(code)) {
            const CLTopicData& q = *entry.second;
            const std::string key = "SYS_No " + std::to_string(entry.first);
            if (q.getsTopicDesc().empty())
                add(file, key, "question text is empty");
            const std::vector<std::string>& answers = q.getvAnswerList();
            // Answers are named by letter from their index, so index 2 is reported as "answer C".
            for (size_t i = 0; i < answers.size(); ++i)
                if (answers[i].empty())
                    add(file, key, std::string("answer ") + char('A' + i) + " is empty");
            // A set drops duplicates, so a smaller size means a repeat: "x", "y", "x", "z" gives 3
            // against 4. Two empty answers also count as the same, in addition to their own "is
            // empty" lines.
            if (std::set<std::string>(answers.begin(), answers.end()).size() != answers.size())
                add(file, key, "two answers are the same");
            // A nonzero type marks a question that needs a picture. The missing name is reported
            // here, which is why checkPictures passes over such questions silently.
            if (q.getnType() != 0 && q.getpath().empty())
                add(file, key, "picture question without QST_PicName");
        }
    }
}

void DataChecker::checkNamedPicture(const std::string& file, const std::string& key, const std::string& field,
                                    const std::string& name, const std::string& picture)
{
    // Callers build the picture path from the name, so an empty name would give a path such as
    // "Image/BackPack/.png". Returning here keeps that meaningless path out of the report.
    if (name.empty()) {
        add(file, key, field + " (picture name) is empty");
        return;
    }
    if (m_haveManifest && !m_manifest.count(picture))
        add(file, key, "picture " + picture + " is not in the art manifest");
}

void DataChecker::checkPictures()
{
    const JsonDataManager* data = JsonDataManager::shardJDManager();
    for (const auto& entry : data->getShelfTable()) {
        const int classNo = entry.second->getnClassNo();
        const std::string key = "SYS_No " + std::to_string(entry.first);
        // Tested before the icon-only exemption, so listing 0 or a negative number in
        // iconOnlyClasses does not excuse such a record.
        if (classNo <= 0) {
            add("Data/CardData/ShelfData.json", key, "unknown shelf class " + std::to_string(classNo));
            continue;
        }
        // These classes have no shelf picture by design, so looking one up in the manifest would
        // give a false report.
        if (m_options.iconOnlyClasses.count(classNo))
            continue;
        const std::string picture = expandPattern(kShelfPicture, classNo);
        if (m_haveManifest && !m_manifest.count(picture))
            add("Data/CardData/ShelfData.json", key,
                "unknown shelf class " + std::to_string(classNo) + ": no picture " + picture + " in the art manifest");
    }
    for (const auto& entry : data->getArticleTable()) {
        const std::string& name = entry.second->getsArt_Class();
        checkNamedPicture("Data/CardData/ArticleData.json", "ArtNo " + std::to_string(entry.first), "Art_Class", name,
                          "Image/BackPack/" + name + ".png");
    }
    // The small icon's path is built from the record's SYS_ID, not from its SYS_No: an id of "abc"
    // needs "Image/GoodIcon/abcSmall.png". The number only serves as the key in the report.
    for (const auto& entry : data->getYinHuaTable()) {
        const std::string& id = entry.second->getsSYS_ID();
        checkNamedPicture("Data/CardData/YinHuaData.json", "SYS_No " + std::to_string(entry.first), "SYS_ID", id,
                          "Image/GoodIcon/" + id + "Small.png");
    }
    // Everything below depends on the manifest. This also skips the parse and array checks that
    // checkPreloadLists makes on the two first-run lists.
    if (!m_haveManifest)
        return;
    checkPreloadLists();
    for (const char* code : JsonDataManager::kBankCodes) {
        for (const auto& entry : *data->getTopicBank(code)) {
            const CLTopicData& q = *entry.second;
            // Questions of type 0 need no picture, and an empty name was already reported by
            // checkQuestions.
            if (q.getnType() == 0 || q.getpath().empty())
                continue;
            const std::string picture = "Image/RubricImage/" + q.getpath() + ".jpg";
            if (!m_manifest.count(picture))
                add(std::string("Data/TopicData/") + code + "TopicData.json", "SYS_No " + std::to_string(entry.first),
                    "picture " + picture + " is not in the art manifest");
        }
    }
}

void DataChecker::checkPreloadLists()
{
    // Every picture a scene change preloads must exist, or its texture load fails on screen.
    const JsonDataManager* data = JsonDataManager::shardJDManager();
    // The scene lists come from the tables that loadTables filled, whereas the two lists further
    // down are read and parsed here, so their syntax errors are reported here too.
    for (const auto& scene : data->getSceneImageTable()) {
        const std::string& file = data->getSceneListFiles().at(scene.first);
        for (size_t i = 0; i < scene.second.size(); ++i)
            if (!m_manifest.count(scene.second[i]))
                add(file, "data[" + std::to_string(i) + "]", "picture " + scene.second[i] + " is not in the art manifest");
    }
    for (const char* file : {"Data/ImageData/UIImageList.json", "Data/ImageData/CardImageList.json"}) {
        const auto text = FileUtils::getInstance().getDataFromFile(file, JsonDataManager::kMaxDataFileBytes);
        if (!text)
            continue; // the first-run preload lists are optional
        Json::Value root;
        std::string error;
        if (!parseJsonText(*text, root, &error)) {
            add(file, "", "does not parse: " + error);
            continue;
        }
        // A bad list ends the work on this file only; the loop goes on to the other one.
        const Json::Value& list = memberOf(root, "data");
        if (!list.isArray()) {
            add(file, "data", "missing or not an array");
            continue;
        }
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const std::string picture = asStringModeStyle(list[i]);
            if (!m_manifest.count(picture))
                add(file, "data[" + std::to_string(i) + "]", "picture " + picture + " is not in the art manifest");
        }
    }
}

// Scans left to right, consuming two characters for each "%%" or "%s". "%s won %s, 100%%" gives 2,
// while "%d", "%5s" or a lone '%' at the end gives -1.
int DataChecker::templateSlots(const std::string& text)
{
    int slots = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        // Skipping the second '%' matters: in "%%s" it would otherwise be taken as the start of a
        // slot, though the text is a literal percent sign followed by an s.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == 's') {
            ++slots;
            ++i;
            continue;
        }
        return -1;
    }
    return slots;
}

void DataChecker::checkTemplates()
{
    // The broadcast ticker fills templates 1 and 2 with the player and a stamp or goods name, and 3
    // and 4 with the player alone.
    const std::map<int, int> slotsGiven = {{1, 2}, {2, 2}, {3, 1}, {4, 1}};
    const JsonDataManager* data = JsonDataManager::shardJDManager();
    const std::string file = "Data/CardData/SystemTempInfo.json";
    // Taken once before the loop, because add() marks the file: a live lookup would report the
    // first missing template and suppress the rest.
    const bool fileFailed = m_filesWithProblems.count(file) != 0; // already reported as a whole
    for (const auto& given : slotsGiven) {
        if (!data->GetSystemTempFromType(given.first) && !fileFailed)
            add(file, "TextType " + std::to_string(given.first), "template missing (used by the news ticker)");
    }
    // Covers each template in the table, including types not in slotsGiven; those are checked for
    // empty text and foreign conversions but have no slot limit.
    for (const auto& entry : data->getSystemTempTable()) {
        const std::string key = "TextType " + std::to_string(entry.first);
        const std::string& text = entry.second->getsText();
        if (text.empty()) {
            add(file, key, "template text is empty");
            continue;
        }
        const int slots = templateSlots(text);
        if (slots < 0) {
            add(file, key, "template holds a conversion other than %s");
            continue;
        }
        auto given = slotsGiven.find(entry.first);
        // Only a surplus is a problem, since the extra slot would have no value to fill it. Type 3
        // with two slots is reported as 2 against 1; type 1 with a single slot passes.
        if (given != slotsGiven.end() && slots > given->second)
            add(file, key, "template has " + std::to_string(slots) + " %s slots but is filled with " +
                               std::to_string(given->second));
    }
}

void DataChecker::checkStringKeys()
{
    const std::string file = CLChangeString::kShippedFile;
    CLChangeString* strings = CLChangeString::sharedChangeString();
    // Stops at a failed load, because otherwise each key used in code would be reported as missing
    // on top of the real cause.
    if (!strings->init(file, true)) {
        add(file, "", "string table is missing or does not parse");
        return;
    }
    if (strings->getTable().empty())
        add(file, "", "string table is empty");
    if (m_options.classesDir.empty())
        return;
    const auto keys = scanStringKeys(m_options.classesDir);
    m_notes.push_back("string keys used in code: " + std::to_string(keys.size()));
    // Each entry pairs a key with the file that scanStringKeys first found it in, so the message
    // can point to one place of use.
    for (const auto& key : keys)
        if (!strings->hasKey(key.first))
            add(file, key.first, "key used in " + key.second + " is missing");
}

// The result only says whether the folder exists. A file that cannot be read or parsed adds a
// problem and is skipped, and the result is still true, so pictures declared only in that file
// will then be reported as absent.
bool DataChecker::readManifest(const std::string& dir, std::set<std::string>& paths,
                               std::vector<DataProblem>& problems)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return false;
    std::vector<fs::path> files;
    // Only the folder's top level is read, and the extension must be exactly ".json".
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the order of reported problems the
    // same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        const std::string name = path.filename().string();
        auto text = FileUtils::readFile(path.string(), JsonDataManager::kMaxDataFileBytes);
        Json::Value root;
        std::string error;
        // The order of the tests matters: text is dereferenced only once it is known to be
        // present, and root is examined only after a successful parse.
        if (!text || !parseJsonText(*text, root, &error) || !root.isObject()) {
            problems.push_back({"manifest/" + name, "", "does not parse: " + error});
            continue;
        }
        const Json::Value& pictures = memberOf(root, "pictures");
        // The isArray() test in the loop condition makes each of the three sections optional: one
        // that is absent or of another type gives no iterations and no problem.
        for (Json::ArrayIndex i = 0; pictures.isArray() && i < pictures.size(); ++i)
            paths.insert(asStringModeStyle(memberOf(pictures[i], "path")));
        const Json::Value& sheets = memberOf(root, "sheets");
        for (Json::ArrayIndex i = 0; sheets.isArray() && i < sheets.size(); ++i)
            paths.insert(asStringModeStyle(memberOf(sheets[i], "texture")));
        const Json::Value& numbered = memberOf(root, "numbered");
        for (Json::ArrayIndex i = 0; numbered.isArray() && i < numbered.size(); ++i) {
            const std::string pattern = asStringModeStyle(memberOf(numbered[i], "pattern"));
            const int from = asIntModestyle(memberOf(numbered[i], "from"));
            const int to = asIntModestyle(memberOf(numbered[i], "to"));
            // Expanding the first number serves as the pattern check, since an empty result means
            // the pattern is unusable. The range limit keeps a mistyped bound from filling the set
            // with a huge series.
            if (expandPattern(pattern, from).empty() || to < from || to - from > 100000) {
                problems.push_back({"manifest/" + name, "numbered[" + std::to_string(i) + "]", "bad pattern or range"});
                continue;
            }
            // Both ends are included: "Image/x%d.png" from 1 to 3 declares x1, x2 and x3.
            for (int n = from; n <= to; ++n)
                paths.insert(expandPattern(pattern, n));
        }
    }
    // An entry that yielded an empty string was inserted like the others; removing it keeps an
    // empty path from counting as a declared picture.
    paths.erase(std::string());
    return true;
}

std::vector<std::pair<std::string, std::string>> DataChecker::scanStringKeys(const std::string& dir)
{
    // Matches only calls whose sole argument is one string literal; a variable or a concatenation
    // is not seen. Whitespace may include line breaks, and escaped quotes stay inside the capture.
    // The key is the raw source text, so escapes are not decoded. Matching is purely textual, so
    // calls inside comments count too.
    static const std::regex kStringCall(R"re(GetChangeString\s*\(\s*"((?:[^"\\]|\\.)*)"\s*\))re");
    static const std::regex kFontCall(R"re(GetTTFName\s*\(\s*([0-9]+)\s*\))re");
    std::map<std::string, std::string> found;
    std::vector<fs::path> sources;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
            sources.push_back(entry.path());
    }
    // Sorted because emplace below keeps the first entry for a key: the file shown is thus the
    // first in path order and does not depend on directory order.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& path : sources) {
        auto text = FileUtils::readFile(path.string(), JsonDataManager::kMaxDataFileBytes);
        if (!text)
            continue;
        const std::string shown = fs::relative(path, dir, ec).string();
        for (std::sregex_iterator it(text->begin(), text->end(), kStringCall), end; it != end; ++it)
            found.emplace((*it)[1].str(), shown);
        // Turns the number into a table key, so GetTTFName(2) requires "2_android".
        for (std::sregex_iterator it(text->begin(), text->end(), kFontCall), end; it != end; ++it)
            found.emplace((*it)[1].str() + "_android", shown);
    }
    return {found.begin(), found.end()};
}
