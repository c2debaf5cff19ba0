/*
 * Loads the tables of JsonDataManager from small files and checks lookups, the choice between
 * downloaded and built-in copies, and what is reported about bad data. A load call, or init() for
 * the whole pack, reads JSON into tables that the getters then search. The manager is one shared
 * object, so DataTestEnv empties its tables around each test and removes the problem sink
 * beforehand. Captured log text and that sink show why a load refused or skipped something.
 */
#include "DataTestEnv.h"

#include "data/JsonDataManager.h"

#include <filesystem>
#include <set>

namespace {

class JsonDataManagerTest : public DataTestEnv {
protected:
    // The same shared instance that DataTestEnv has already pointed at the temporary folders.
    JsonDataManager* data() const { return JsonDataManager::shardJDManager(); }

    // A small but complete built-in pack.
    void writeBuiltinPack() const
    {
        // Several numbers in this pack are written as text, such as this port, and must load just
        // like plain numbers.
        builtin("Data/JsonData/Url.json", R"({"IPAddress":"127.0.0.1","Port":"17001"})");
        // Maps a scene number to the file that lists its pictures, so loading a scene takes two
        // steps.
        builtin("Data/ImageData/NetScene.json",
                R"({"8":"Data/ImageData/ShelfImages.json","10":"Data/ImageData/StageImages.json"})");
        builtin("Data/ImageData/ShelfImages.json", R"({"data":["Image/a.png","Image/b.png"]})");
        builtin("Data/ImageData/StageImages.json", R"({"data":["Image/c.png"]})");
        builtin("Data/JsonData/CommenDefine.json", R"({"CurVersion":12})");
        builtin("Data/JsonData/NickNameList1st.json", R"({"Name":["金刚"]})");
        builtin("Data/JsonData/NickNameList2ed.json", R"({"Name":["无敌"]})");
        builtin("Data/JsonData/ShieldWords.json", R"({"ShieldWords":["坏话","bad"]})");
        // Three elements but only two distinct numbers, 12 and 13, so the loaded bank holds two
        // questions.
        builtin("Data/TopicData/YXTopicData.json",
                R"({"data":[{"SYS_No":"12","QST_Level":2,"FIELD4":"t","SYS_Text":"Q?","QST_Picflg":"1",)"
                R"("QST_PicName":"p.png","QST_A":"a","QST_B":"b","QST_C":"c","QST_D":4},)"
                R"({"SYS_No":13,"SYS_Text":"first"},{"SYS_No":13,"SYS_Text":"second"}]})");
        builtin("Data/CardData/ArticleData.json",
                R"({"data":[{"ArtNo":46,"ArtType":3,"ArtClassValue":"2","ArtCaption":"放大镜","ArtClassName":"c",)"
                R"("ArtNote":"n","ArtIconId":5,"ArtBuyLimit":9,"ArtPropType":1,"Art_Class":"prop46","ArtID":"P46"}]})");
        builtin("Data/CardData/YinHuaData.json",
                R"({"data":[{"SYS_No":1,"GDS_ChangeGold":3,"GDS_ChangeSilver":"30","GDS_IconId":7,)"
                R"("SYS_Caption":"杯","SYS_Text":"t","SPR_Caption":"s","SYS_ID":"cup"}]})");
        builtin("Data/CardData/ShelfData.json", R"({"data":[{"SYS_No":101,"SYS_Text":"built-in","SYS_ClassNo":2}]})");
        builtin("Data/CardData/AchievementData.json",
                R"({"data":[{"ACH_No":5,"ACH_Name":"n","ACH_TypeNo":"1","ACH_Class":"win","ACH_LevelClass":2,)"
                R"("ACH_Value":10,"ACH_PrizeType":"1","ACH_PrizeNum":100,"ACH_Note":"x"}]})");
        builtin("Data/CardData/SystemTempInfo.json", R"({"data":[{"TextType":1,"Text":"%s got %s"}]})");
        builtin("Data/CardData/StampName.json", R"({"data":[{"StampType":1,"Text":"金杯","FightRoomName":"金杯房"}]})");
    }
};

TEST_F(JsonDataManagerTest, LoadsEveryTableOfAPack)
{
    writeBuiltinPack();
    data()->init();

    EXPECT_EQ(data()->getsLoginUrl(), "127.0.0.1");
    EXPECT_EQ(data()->getnLoginPort(), 17001);
    EXPECT_EQ(data()->getsCurVersion(), "12");
    ASSERT_NE(data()->GetSceneImagesArray(8), nullptr);
    EXPECT_EQ(*data()->GetSceneImagesArray(8), (std::vector<std::string>{"Image/a.png", "Image/b.png"}));
    // Scene 302 does not occur in NetScene.json; an unknown scene gives null, not an empty list.
    EXPECT_EQ(data()->GetSceneImagesArray(302), nullptr);

    const CLTopicData* q = data()->GetTopicDataFromID("YX", 12); // filed under the number of the text "12"
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getnDifficulty(), 2);
    EXPECT_EQ(q->getsTypeId(), "t");
    EXPECT_EQ(q->getsTopicDesc(), "Q?");
    EXPECT_EQ(q->getnType(), 1);
    EXPECT_EQ(q->getpath(), "p.png");
    // QST_D is the number 4 in the file and arrives as the text "4"; the order is always A to D.
    EXPECT_EQ(q->getvAnswerList(), (std::vector<std::string>{"a", "b", "c", "4"}));
    ASSERT_NE(data()->GetTopicDataFromID("YX", 13), nullptr);
    EXPECT_EQ(data()->GetTopicDataFromID("YX", 13)->getsTopicDesc(), "second"); // later element wins

    const CardJueseDaoju* article = data()->GetArticleFromNo(46);
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->getnArtClassValue(), 2);
    EXPECT_EQ(article->getsArtCaption(), "放大镜");
    EXPECT_EQ(article->getnArtPropType(), 1);
    EXPECT_EQ(article->getsArt_Class(), "prop46");
    EXPECT_EQ(article->getsArtID(), "P46");
    ASSERT_NE(data()->GetYinHuaFromNo(1), nullptr);
    EXPECT_EQ(data()->GetYinHuaFromNo(1)->getnGDS_ChangeSilver(), 30);
    EXPECT_EQ(data()->GetYinHuaFromNo(1)->getsSYS_ID(), "cup");
    ASSERT_NE(data()->GetShelfInfoFromNo(101), nullptr);
    // This getter returns the text of SYS_Text, despite the "n" in its name.
    EXPECT_EQ(data()->GetShelfInfoFromNo(101)->getnShelfCaption(), "built-in");
    EXPECT_EQ(data()->GetShelfInfoFromNo(101)->getnClassNo(), 2);
    ASSERT_NE(data()->GetAchievementFromNo(5), nullptr);
    EXPECT_EQ(data()->GetAchievementFromNo(5)->getnACH_Value(), 10);
    ASSERT_NE(data()->GetSystemTempFromType(1), nullptr);
    EXPECT_EQ(data()->GetSystemTempFromType(1)->getsText(), "%s got %s");
    ASSERT_NE(data()->GetStampNameFromType(1), nullptr);
    EXPECT_EQ(data()->GetStampNameFromType(1)->getsFightRoomName(), "金杯房");
}

TEST_F(JsonDataManagerTest, LookupsOfUnknownBanksAndNumbersAreNull)
{
    writeBuiltinPack();
    data()->init();
    // An unknown bank, an unknown number in a loaded bank and an empty bank name all end in null,
    // so callers need a single check.
    EXPECT_EQ(data()->GetTopicDataFromID("ZZ", 1), nullptr);
    EXPECT_EQ(data()->GetTopicDataFromID("YX", 999), nullptr);
    EXPECT_EQ(data()->GetTopicDataFromID("XW", 12), nullptr); // bank known but empty (file missing)
    EXPECT_EQ(data()->GetTopicDataFromID("", 12), nullptr);
    EXPECT_EQ(data()->GetArticleFromNo(1), nullptr);
    EXPECT_EQ(data()->GetStampNameFromType(2), nullptr);
}

TEST_F(JsonDataManagerTest, ShieldWordsAreFoundAnywhereInsideTheText)
{
    writeBuiltinPack();
    data()->init();
    // The match is by substring, not by whole word: the forbidden word is found with other
    // characters directly on both sides.
    EXPECT_TRUE(data()->CheckHasShieldWord("前面坏话后面"));
    EXPECT_TRUE(data()->CheckHasShieldWord("xbadx"));
    EXPECT_FALSE(data()->CheckHasShieldWord("好话"));
    EXPECT_FALSE(data()->CheckHasShieldWord(""));
}

TEST_F(JsonDataManagerTest, EmptyShieldWordForbidsNothing)
{
    // An empty string occurs in every text, so if it took part in the search even "abc" would be
    // forbidden.
    builtin("Data/JsonData/ShieldWords.json", R"({"ShieldWords":["", "x"]})");
    data()->loadShieldWords();
    EXPECT_FALSE(data()->CheckHasShieldWord("abc"));
    EXPECT_TRUE(data()->CheckHasShieldWord("axc"));
    data()->clearTables();
    EXPECT_FALSE(data()->CheckHasShieldWord("axc")); // an empty list forbids nothing
}

TEST_F(JsonDataManagerTest, RandomNicknameIsSecondListThenFirst)
{
    writeBuiltinPack();
    data()->init();
    // With one name in each list the random pick has a single outcome, which makes the order of
    // the two parts testable.
    EXPECT_EQ(data()->GetNickNameFromRandom(), "无敌金刚");
    // An empty second list adds nothing and the first part stands alone. The reload also has to
    // drop the old "无敌", or it would still appear.
    builtin("Data/JsonData/NickNameList2ed.json", R"({"Name":[]})");
    data()->loadNickNames();
    EXPECT_EQ(data()->GetNickNameFromRandom(), "金刚");
}

// One state of the downloaded shelf file and what a lookup of shelf 101 must give afterwards. When
// expectRecord is false the caption is not compared.
struct FallbackCase {
    const char* name;
    const char* downloadedText; // nullptr: no downloaded file
    bool expectRecord;
    const char* expectCaption;
};

TEST_F(JsonDataManagerTest, DownloadedCopyIsPreferredWheneverItExists)
{
    // What counts is whether the copy has a usable table, not whether it has records. An empty
    // "data" array is a valid table and wins, leaving no shelves, while "data" of another kind or
    // no "data" at all hands over to the built-in copy.
    const FallbackCase cases[] = {
        {"absent", nullptr, true, "built-in"},
        {"present", R"({"data":[{"SYS_No":101,"SYS_Text":"downloaded","SYS_ClassNo":3}]})", true, "downloaded"},
        {"present but empty table", R"({"data":[]})", false, ""},
        // A damaged download stands aside for the built-in copy (and stays for the next update).
        {"empty file", "", true, "built-in"},
        {"malformed", R"({"data":[{"SYS_No":101,)", true, "built-in"},
        {"not an object", R"([{"SYS_No":101}])", true, "built-in"},
        {"wrong shape", R"({"data":{"SYS_No":101}})", true, "built-in"},
        {"no table", R"({"rows":[]})", true, "built-in"},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeBuiltinPack();
        // Removes the download of the previous case, so each case sees only its own file.
        std::filesystem::remove_all(writablePath() + "Resources");
        if (c.downloadedText)
            downloaded("ShelfData.json", c.downloadedText);
        engine::Log::startCapture();
        data()->loadShelfData();
        const std::string log = engine::Log::stopCapture();
        const ShelfInfo* shelf = data()->GetShelfInfoFromNo(101);
        // Stops the whole test on a mismatch, because the checks below depend on which of the two
        // outcomes was reached.
        ASSERT_EQ(shelf != nullptr, c.expectRecord);
        const std::string copy = writablePath() + "Resources/Data/CardData/ShelfData.json";
        if (c.downloadedText) {
            // The loader must leave a damaged download as it was, byte for byte.
            EXPECT_EQ(m_folder.read("w/Resources/Data/CardData/ShelfData.json"), c.downloadedText);
            // A fallback is expected when a download exists and the built-in caption still shows
            // up. For the empty table expectRecord is false, so this is false and the log must not
            // announce a fallback.
            const bool fellBack = c.expectRecord && std::string(c.expectCaption) == "built-in";
            // The log must name the full path of the rejected copy and mention the built-in one
            // exactly when a fallback took place.
            EXPECT_EQ(log.find(copy) != std::string::npos && log.find("built-in copy") != std::string::npos, fellBack)
                << log;
        }
        if (shelf) {
            EXPECT_EQ(shelf->getnShelfCaption(), c.expectCaption);
        } else {
            EXPECT_TRUE(data()->getShelfTable().empty());
        }
    }
}

TEST_F(JsonDataManagerTest, EveryLoaderWithADownloadedCopyFallsBackWhenThatCopyIsDamaged)
{
    writeBuiltinPack();
    // The question bank belongs in this list because its downloaded copy is looked for in the
    // CardData folder as well.
    for (const char* name : {"Url.json", "CommenDefine.json", "ShieldWords.json", "YXTopicData.json",
                             "ArticleData.json", "StampName.json"})
        downloaded(name, "{\"data\":[{");
    // Replaces the cut-off file written by the loop with one that parses but holds a text where a
    // list is needed.
    downloaded("ShieldWords.json", R"({"ShieldWords":"not a list"})");
    data()->init();
    EXPECT_EQ(data()->getsLoginUrl(), "127.0.0.1");
    EXPECT_EQ(data()->getnLoginPort(), 17001);
    EXPECT_EQ(data()->getsCurVersion(), "12");

    // Copies that parse but lack what their loader needs stand aside too.
    downloaded("Url.json", R"({"IPAddress":"","Port":0})");
    downloaded("CommenDefine.json", R"({"Other":"1"})");
    // The other damaged copies are still in place, so this second load falls back for all of these
    // files again.
    data()->init();
    EXPECT_EQ(data()->getsLoginUrl(), "127.0.0.1");
    EXPECT_EQ(data()->getnLoginPort(), 17001);
    EXPECT_EQ(data()->getsCurVersion(), "12");
    // "bad" comes from the built-in list, which shows that the download without a proper list was
    // passed over.
    EXPECT_TRUE(data()->CheckHasShieldWord("a bad word"));
    EXPECT_NE(data()->GetTopicDataFromID("YX", 12), nullptr);
    EXPECT_NE(data()->GetArticleFromNo(46), nullptr);
    EXPECT_NE(data()->GetStampNameFromType(1), nullptr);
}

TEST_F(JsonDataManagerTest, DownloadedBanksLiveBesideTheCardData)
{
    writeBuiltinPack();
    downloaded("YXTopicData.json", R"({"data":[{"SYS_No":77,"SYS_Text":"new"}]})");
    // A decoy in the folder that matches the built-in layout; it must not be read.
    m_folder.write("w/Resources/Data/TopicData/YXTopicData.json", R"({"data":[{"SYS_No":88}]})");
    data()->init();
    // Only 77 is present: the downloaded bank replaces the built-in one whole, so 12 is gone, and
    // 88 from the TopicData folder never arrives.
    EXPECT_NE(data()->GetTopicDataFromID("YX", 77), nullptr);
    EXPECT_EQ(data()->GetTopicDataFromID("YX", 12), nullptr);
    EXPECT_EQ(data()->GetTopicDataFromID("YX", 88), nullptr);
}

TEST_F(JsonDataManagerTest, OversizedDownloadedCopyIsRefusedForTheBuiltInOne)
{
    writeBuiltinPack();
    // The file has to exist before resize_file can stretch it; the added part reads as zero bytes.
    downloaded("ShelfData.json", "{}");
    // One byte over the limit is the smallest size that must be refused.
    std::filesystem::resize_file(writablePath() + "Resources/Data/CardData/ShelfData.json",
                                 JsonDataManager::kMaxDataFileBytes + 1); // sparse: no disk used
    engine::Log::startCapture();
    data()->loadShelfData();
    const std::string log = engine::Log::stopCapture();
    EXPECT_NE(log.find("refused"), std::string::npos) << log;
    ASSERT_NE(data()->GetShelfInfoFromNo(101), nullptr);
    EXPECT_EQ(data()->GetShelfInfoFromNo(101)->getnShelfCaption(), "built-in");
}

TEST_F(JsonDataManagerTest, MissingFilesLeaveEmptyTablesAndLogTheirNames)
{
    // No file has been written at this point, so each loader meets a missing file and init() still
    // has to run to its end.
    engine::Log::startCapture();
    data()->init();
    const std::string log = engine::Log::stopCapture();
    EXPECT_NE(log.find("This file Data/CardData/ArticleData.json is not exist!!!"), std::string::npos);
    EXPECT_NE(log.find("This file Data/TopicData/KDTopicData.json is not exist!!!"), std::string::npos);
    EXPECT_TRUE(data()->getArticleTable().empty());
    // A known bank exists even when its file is missing, which is why the pointer can be used here
    // without a null check.
    EXPECT_EQ(data()->getTopicBank("KD")->size(), 0u);
    EXPECT_TRUE(data()->getSceneImageTable().empty());
    // With both name lists empty the result is empty text; there is nothing to pick from.
    EXPECT_EQ(data()->GetNickNameFromRandom(), "");
}

TEST_F(JsonDataManagerTest, ProblemsNameTheFileAndThePath)
{
    // where is the path inside the JSON, empty for a problem of the whole file; what is a part of
    // the expected message.
    struct Case {
        const char* text;
        const char* where;
        const char* what;
    };
    // The duplicate case writes ArtNo once as 2 and once as "2". Both read as the number 2, so the
    // second element is reported as data[1].ArtNo.
    const Case cases[] = {
        {"{\"data\":[1,{\"ArtNo\":2}]}", "data[0]", "not an object"},
        {"{\"rows\":[]}", "data", "missing"},
        {"{\"data\":\"x\"}", "data", "not an array"},
        {"[1]", "", "not an object"},
        {"{\"data\":[{\"ArtNo\":2},{\"ArtNo\":\"2\"}]}", "data[1].ArtNo", "duplicate"},
        {"{\"data\":[{\"ArtCaption\":\"no key\"}]}", "data[0].ArtNo", "missing"},
        {"{\"data\":[", "", "does not parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        builtin("Data/CardData/ArticleData.json", c.text);
        std::vector<std::string> seen;
        // The sink holds a reference to seen, which lives for one round only, so it is removed
        // again before the round ends.
        data()->setProblemSink([&](const std::string& file, const std::string& where, const std::string& what) {
            seen.push_back(file + "|" + where + "|" + what);
        });
        data()->loadArticleData();
        data()->setProblemSink(nullptr);
        bool found = false;
        // The line must start with file, path and a closing bar. The bar keeps "data" from
        // matching a problem at "data[0]".
        for (const std::string& line : seen)
            found = found || (line.find("Data/CardData/ArticleData.json|" + std::string(c.where) + "|") == 0 &&
                              line.find(c.what) != std::string::npos);
        EXPECT_TRUE(found) << (seen.empty() ? std::string("(nothing)") : seen.front());
    }
}

TEST_F(JsonDataManagerTest, RepeatedRecordProblemsLogOnceWithACount)
{
    builtin("Data/CardData/ArticleData.json", R"({"data":[{"ArtCaption":"a"},{"ArtCaption":"b"},{"ArtCaption":"c"}]})");
    int reported = 0;
    // The sink is told of each problem singly, while the log folds repeats of one kind into the
    // first line with a count.
    data()->setProblemSink([&](const std::string&, const std::string&, const std::string&) { ++reported; });
    engine::Log::startCapture();
    data()->loadArticleData();
    const std::string log = engine::Log::stopCapture();
    data()->setProblemSink(nullptr);
    EXPECT_EQ(reported, 3 + 2); // three missing keys, then two duplicates of key 0
    // Three missing keys become one line for data[0] plus "2 more like it"; the next check makes
    // sure data[1] has no line of its own.
    EXPECT_NE(log.find("data[0].ArtNo: key is missing (filed under 0) (2 more like it)"), std::string::npos) << log;
    EXPECT_EQ(log.find("data[1].ArtNo: key is missing"), std::string::npos) << log;
    // A missing key reads as 0, so all three records share that number and a single one is left.
    EXPECT_EQ(data()->getArticleTable().size(), 1u);
}

TEST_F(JsonDataManagerTest, DownloadedCopyLogsItsMemberCount)
{
    downloaded("CommenDefine.json", R"({"CurVersion":"2.1","Other":1})");
    engine::Log::startCapture();
    data()->loadCommenDefine();
    const std::string log = engine::Log::stopCapture();
    // The logged size is the number of top-level members, here CurVersion and Other, and not the
    // length of the text.
    EXPECT_NE(log.find("pcstr size 2"), std::string::npos) << log;
    EXPECT_EQ(data()->getsCurVersion(), "2.1");
}

TEST_F(JsonDataManagerTest, MissingSceneListIsSkipped)
{
    // Scene 8 points to a file that is never written and scene 10 to a good one, so one bad entry
    // must not stop the rest.
    builtin("Data/ImageData/NetScene.json", R"({"8":"Data/ImageData/None.json","10":"Data/ImageData/S.json"})");
    builtin("Data/ImageData/S.json", R"({"data":["Image/x.png"]})");
    engine::Log::startCapture();
    data()->loadSceneImages();
    const std::string log = engine::Log::stopCapture();
    EXPECT_NE(log.find("This file Data/ImageData/None.json is not exist!!!"), std::string::npos);
    EXPECT_EQ(data()->GetSceneImagesArray(8), nullptr);
    ASSERT_NE(data()->GetSceneImagesArray(10), nullptr);
    EXPECT_EQ(data()->GetSceneImagesArray(10)->size(), 1u);
    // The file name stays on record even though the scene has no picture list, so the two tables
    // can differ in their keys.
    EXPECT_EQ(data()->getSceneListFiles().at(8), "Data/ImageData/None.json");
}

TEST_F(JsonDataManagerTest, LoadingTwiceKeepsOneCopyOfEachRecord)
{
    writeBuiltinPack();
    data()->init();
    data()->init();
    EXPECT_EQ(data()->getArticleTable().size(), 1u);
    // Two, not three: the repeated number 13 fills one place. The second init() must not add to
    // these counts.
    EXPECT_EQ(data()->getTopicBank("YX")->size(), 2u);
    // Shield words have no number to be filed under, so this shows that a reload replaces the list
    // and does not append to it.
    EXPECT_EQ(data()->getShieldWords().size(), 2u);
}

} // namespace
