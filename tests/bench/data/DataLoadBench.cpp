// Boot load of every static table for a pack of 12 banks x 5,000 questions, against jsoncpp
// parsing the same bytes alone. The pack is generated once into a temporary folder.
//
// BootLoad: JsonDataManager::init (read, parse, build every table).
// BareParse: read and parse the same files, building nothing.
// BuildRatio: both in turn in each iteration; the counter "ratio" is boot time / parse time.
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/FileText.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each bank file holds this many questions, so the pack's 12 banks give 12 x 5,000 = 60,000, the
// value the "questions" counter reports.
constexpr int kQuestionsPerBank = 5000;

using testsupport::writeFile;

// Builds one bank as a JSON object whose "data" array has one question per line, numbered from 1.
// Question 7 gets the number 7, level 1 + 7 % 5 = 3 and no picture. Question 20 gets the text "20"
// (20 % 4 is 0), level 1, picture flag 1 and a picture name made of the code and "_P20".
std::string bankText(const std::string& code)
{
    std::string text = "{\"data\":[\n";
    for (int i = 1; i <= kQuestionsPerBank; ++i) {
        // The comma goes before every question but the first, so the array has no trailing comma
        // and stays valid JSON.
        if (i > 1)
            text += ",\n";
        const std::string n = std::to_string(i);
        // Every fourth number is written as text, as some banks do.
        text += "{\"SYS_No\":" + (i % 4 == 0 ? "\"" + n + "\"" : n) + ",\"QST_Level\":" + std::to_string(1 + i % 5) +
                ",\"FIELD4\":\"" + code + "\",\"SYS_Text\":\"第" + n + "题：下列哪一项描述了这个常见的知识点的正确说法？\"," +
                "\"QST_Picflg\":" + (i % 20 == 0 ? "1" : "0") + ",\"QST_PicName\":\"" +
                (i % 20 == 0 ? code + "_P" + n : std::string()) + "\",\"QST_A\":\"答案甲" + n +
                "\",\"QST_B\":\"答案乙\",\"QST_C\":\"答案丙\",\"QST_D\":\"答案丁\"}";
    }
    return text + "\n]}\n";
}

// Repeats one row template and writes the row number wherever "$N" stands. Two rows of {"a":$N}
// become {"data":[{"a":1},{"a":2}]}.
std::string tableText(int rows, const std::string& rowTemplate)
{
    std::string text = "{\"data\":[";
    for (int i = 1; i <= rows; ++i) {
        if (i > 1)
            text += ",";
        std::string row = rowTemplate;
        // Each pass searches again from the start of the row. It ends because the digits put in
        // contain no "$", so every replacement leaves one marker fewer.
        for (size_t at; (at = row.find("$N")) != std::string::npos;)
            row.replace(at, 2, std::to_string(i));
        text += row;
    }
    return text + "]}\n";
}

// The generated data folder, plus the list and total size of its files. Members are initialised in
// the order they are declared, so folder must stay above root, which is read from it.
struct Pack {
    testsupport::TempFolder folder{"bench-data"};
    const std::string root = folder.path();
    std::vector<std::string> files; // every file init reads, full paths
    // Sum of the text sizes written, which is the amount one pass over the pack reads. The
    // benchmarks multiply it by their iterations to report throughput.
    size_t bytes = 0;

    Pack()
    {
        if (!folder.made())
            std::abort();
        // Writing, listing and counting happen together here, so bareParse and the byte totals
        // cover every file written. A file added without put would be missed by both. The name is
        // joined to root with no separator, so root has to end in one.
        auto put = [this](const std::string& name, const std::string& text) {
            writeFile(root + name, text);
            files.push_back(root + name);
            bytes += text.size();
        };
        put("Data/JsonData/Url.json", "{\"IPAddress\":\"127.0.0.1\",\"Port\":17001}\n");
        // The scene table points to a second file, Shelf.json, which is written and listed as well
        // so that the bare parse includes it.
        put("Data/ImageData/NetScene.json", "{\"8\":\"Data/ImageData/Shelf.json\"}\n");
        put("Data/ImageData/Shelf.json", "{\"data\":[\"Image/a.png\",\"Image/b.png\"]}\n");
        put("Data/JsonData/CommenDefine.json", "{\"CurVersion\":\"1.0.0\"}\n");
        put("Data/JsonData/NickNameList1st.json", "{\"Name\":[\"金刚\",\"书生\",\"侠客\"]}\n");
        put("Data/JsonData/NickNameList2ed.json", "{\"Name\":[\"无敌\",\"快乐\"]}\n");
        put("Data/JsonData/ShieldWords.json", "{\"ShieldWords\":[\"坏话\",\"脏话\"]}\n");
        // File names are built from the manager's own list of codes, so a bank added there also
        // gets a file here.
        for (const char* code : JsonDataManager::kBankCodes)
            put(std::string("Data/TopicData/") + code + "TopicData.json", bankText(code));
        put("Data/CardData/ArticleData.json",
            tableText(120, "{\"ArtNo\":$N,\"ArtType\":1,\"ArtClassValue\":2,\"ArtCaption\":\"卡$N\",\"ArtClassName\":\"c\","
                           "\"ArtNote\":\"说明\",\"ArtIconId\":$N,\"ArtBuyLimit\":9,\"ArtPropType\":1,"
                           "\"Art_Class\":\"card$N\",\"ArtID\":\"A$N\"}"));
        put("Data/CardData/YinHuaData.json",
            tableText(40, "{\"SYS_No\":$N,\"GDS_ChangeGold\":3,\"GDS_ChangeSilver\":30,\"GDS_IconId\":$N,"
                          "\"SYS_Caption\":\"奖品$N\",\"SYS_Text\":\"说明\",\"SPR_Caption\":\"赞助\",\"SYS_ID\":\"g$N\"}"));
        put("Data/CardData/ShelfData.json", tableText(36, "{\"SYS_No\":$N,\"SYS_Text\":\"货架$N\",\"SYS_ClassNo\":1}"));
        put("Data/CardData/AchievementData.json",
            tableText(60, "{\"ACH_No\":$N,\"ACH_Name\":\"成就$N\",\"ACH_TypeNo\":\"1\",\"ACH_Class\":\"win\","
                          "\"ACH_LevelClass\":1,\"ACH_Value\":$N,\"ACH_PrizeType\":\"1\",\"ACH_PrizeNum\":100,"
                          "\"ACH_Note\":\"说明\"}"));
        // Only "$N" is replaced; the "%s" marks stay in the text as they are.
        put("Data/CardData/SystemTempInfo.json", tableText(4, "{\"TextType\":$N,\"Text\":\"%s 得到 %s\"}"));
        put("Data/CardData/StampName.json", tableText(6, "{\"StampType\":$N,\"Text\":\"印花$N\",\"FightRoomName\":\"房$N\"}"));
    }
};

// The pack is built on the first call and kept until the program exits. Each benchmark first
// reaches it through prepare, before its timed loop, so generating the files is not measured.
Pack& pack()
{
    static Pack instance;
    return instance;
}

// Must run before any timed loop: it builds the pack and points the file lookup at it. The
// download folder is set to "none/", a place the pack never writes to. Logging is cut to errors so
// that messages add little to the timings.
void prepare()
{
    engine::Log::setLevel(engine::LogLevel::Error);
    engine::FileUtils::getInstance().reset();
    engine::FileUtils::getInstance().setResourceRoot(pack().root);
    JsonDataManager::shardJDManager()->setDownloadDir(pack().root + "none/");
}

void bootLoad()
{
    JsonDataManager::shardJDManager()->init();
}

// Reads and parses every listed file and returns the summed sizes of the root values, so the work
// has a result the caller can hold on to. Url.json adds 2 and a bank file adds 1, its single
// "data" member. A file that cannot be read or parsed adds nothing.
size_t bareParse()
{
    size_t members = 0;
    for (const std::string& file : pack().files) {
        auto text = engine::FileUtils::readFile(file, JsonDataManager::kMaxDataFileBytes);
        Json::Value root;
        if (text && parseJsonText(*text, root))
            members += root.size();
    }
    return members;
}

void BM_BootLoad(benchmark::State& state)
{
    prepare();
    for (auto _ : state) {
        bootLoad();
        // Looking up one question after each boot makes the loaded tables count as used.
        benchmark::DoNotOptimize(JsonDataManager::shardJDManager()->GetTopicDataFromID("YX", 1));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack().bytes));
    state.counters["questions"] = static_cast<double>(JsonDataManager::kBankCodes.size() * kQuestionsPerBank);
}
BENCHMARK(BM_BootLoad)->Unit(benchmark::kMillisecond);

void BM_BareParse(benchmark::State& state)
{
    prepare();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareParse());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pack().bytes));
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

// Boot and parse take turns inside one iteration, so a slow spell of the machine tends to affect
// both and disturbs their ratio less than two separate runs would.
void BM_BuildRatio(benchmark::State& state)
{
    prepare();
    using Clock = std::chrono::steady_clock;
    double loadSeconds = 0;
    double parseSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bootLoad();
        // This one reading ends the boot time and starts the parse time, so no gap falls between
        // the two.
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(bareParse());
        const auto t2 = Clock::now();
        loadSeconds += std::chrono::duration<double>(t1 - t0).count();
        parseSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Totals over all iterations are divided, not the single ratios averaged. For example, 3.0 s
    // of booting against 2.0 s of parsing gives 1.5. The ratio is 0 when no parse time was
    // recorded.
    state.counters["ratio"] = parseSeconds > 0 ? loadSeconds / parseSeconds : 0;
    state.counters["boot_ms"] = 1000 * loadSeconds / static_cast<double>(state.iterations());
    state.counters["parse_ms"] = 1000 * parseSeconds / static_cast<double>(state.iterations());
}
// The fixed count gives exactly ten boot and parse pairs, however long each one takes.
BENCHMARK(BM_BuildRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
