// The picture preloader: modes 0, 1 and 2, the same-list short cut, the first run's preload lists,
// empty and missing lists, stale completions and unsafe list entries. Runs on a scratch resource
// folder with tiny pictures and its own picture lists, so each case shows what it loads and frees.
#include "WidgetFixture.h"

#include "../engine_res/ResTestSupport.h"

#include "Common/CLLoadImageManager.h"
#include "data/JsonDataManager.h"

#include "engine/Log.h"
#include "engine/TextureCache.h"

#include <algorithm>

namespace {

const char* const kNetScene = R"({
 "2": "Data/ImageData/CityImageList.json",
 "8": "Data/ImageData/ShelfImageList.json",
 "9": "Data/ImageData/EmptyImageList.json",
 "12": "Data/ImageData/UnsafeImageList.json"
})";

class LoadImageManagerTest : public widgettest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_dir = std::make_unique<restest::ScratchDir>("preload");
        for (const char* name : {"city1", "city2", "shared", "shelf1", "ui1", "card1"})
            ASSERT_TRUE(restest::writePng(m_dir->file(std::string("Image/") + name + ".png"), 2, 2));
        m_dir->write("Data/ImageData/NetScene.json", kNetScene);
        list("CityImageList", R"(["Image/city1.png", "Image/city2.png", "Image/shared.png"])");
        list("ShelfImageList", R"(["Image/shared.png", "Image/shelf1.png"])");
        list("EmptyImageList", "[]");
        list("UnsafeImageList", R"(["/etc/passwd", "Image/../../secret.png", "Image/shelf1.png"])");
        list("UIImageList", R"(["Image/ui1.png"])");
        list("CardImageList", R"(["Image/card1.png"])");
        JsonDataManager::shardJDManager()->loadSceneImages();
        manager()->reset();
    }
    void TearDown() override
    {
        manager()->reset();
        JsonDataManager::shardJDManager()->clearTables();
        engine::TextureCache::getInstance().removeAllTextures();
        m_dir.reset();
        WidgetTest::TearDown();
    }

    void list(const std::string& name, const std::string& data)
    {
        m_dir->write("Data/ImageData/" + name + ".json", std::string(R"({"data": )") + data + "}");
    }
    CLLoadImageManager* manager() { return CLLoadImageManager::shardLIManager(); }
    // What the scene manager does with a reply: preload, or call back at once.
    bool begin(int listId, int mode)
    {
        if (!manager()->CheckNeedAdvLoad(listId, mode)) {
            host.advImagesLoaded();
            return false;
        }
        manager()->StartLoadAdvImages();
        return true;
    }
    // Runs the game layer's tick and the frame loop until the callback came.
    bool runUntilLoaded(int callbacks)
    {
        return restest::pumpUntil([&] {
            if (host.ticking)
                manager()->LoadingAdvImages();
            step();
            return host.loadedCalls >= callbacks;
        });
    }
    bool cached(const std::string& name) const
    {
        return engine::TextureCache::getInstance().getTextureForKey("Image/" + name + ".png") != nullptr;
    }
    // Completes a first load (city, mode 0) so later cases start after the first run.
    void loadCity()
    {
        ASSERT_TRUE(begin(2, 0));
        ASSERT_TRUE(runUntilLoaded(1));
    }

    std::unique_ptr<restest::ScratchDir> m_dir;
};

TEST_F(LoadImageManagerTest, FirstRunPreloadsTheSharedListsWithTheScene)
{
    ASSERT_TRUE(begin(2, 0));
    EXPECT_EQ(manager()->getnNeedLoadCount(), 5); // ui, card, then three city pictures
    EXPECT_EQ(manager()->getvFirstLoadArray().front(), "Image/ui1.png");
    EXPECT_EQ(host.tickIntervals, std::vector<float>{0.03f});
    ASSERT_TRUE(runUntilLoaded(1));
    for (const char* name : {"ui1", "card1", "city1", "city2", "shared"})
        EXPECT_TRUE(cached(name)) << name;
    EXPECT_FALSE(manager()->getbFirstRun());
    EXPECT_TRUE(manager()->getvFirstLoadArray().empty());
    EXPECT_EQ(manager()->getnCurNetMsgId(), 2);
    EXPECT_EQ(manager()->getpLastAdvImageArray().size(), 3u);
    EXPECT_FALSE(host.ticking);
    EXPECT_EQ(manager()->getnHaveLoadIndex(), 0);
    EXPECT_EQ(manager()->getnNeedLoadCount(), 0);
}

TEST_F(LoadImageManagerTest, OnePictureIsRequestedPerTick)
{
    loadCity();
    ASSERT_TRUE(begin(8, 0));
    EXPECT_EQ(manager()->getnNeedLoadCount(), 2);
    manager()->LoadingAdvImages();
    EXPECT_EQ(manager()->getnBeginLoadIndex(), 1);
    EXPECT_TRUE(host.ticking);
    manager()->LoadingAdvImages(); // the last request also stops the tick
    EXPECT_EQ(manager()->getnBeginLoadIndex(), 0);
    EXPECT_FALSE(host.ticking);
    ASSERT_TRUE(runUntilLoaded(2));
}

TEST_F(LoadImageManagerTest, SameListTwiceLoadsNothingAndCallsBackAtOnce)
{
    loadCity();
    const size_t before = engine::TextureCache::getInstance().size();
    EXPECT_FALSE(begin(2, 0));
    EXPECT_EQ(host.loadedCalls, 2);
    EXPECT_EQ(host.tickIntervals.size(), 1u);
    EXPECT_EQ(engine::TextureCache::getInstance().size(), before);
}

TEST_F(LoadImageManagerTest, CityToShelvesFreesOnlyWhatTheShelvesDoNotUse)
{
    struct Case {
        int mode;
        bool cityFreed;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.mode);
        manager()->reset();
        engine::TextureCache::getInstance().removeAllTextures();
        host.loadedCalls = 0;
        loadCity();
        ASSERT_TRUE(begin(8, c.mode));
        ASSERT_TRUE(runUntilLoaded(2));
        EXPECT_EQ(cached("city1"), !c.cityFreed);
        EXPECT_EQ(cached("city2"), !c.cityFreed);
        EXPECT_TRUE(cached("shared"));
        EXPECT_TRUE(cached("shelf1"));
        EXPECT_TRUE(cached("ui1")); // the first run's pictures are never on a scene list
        EXPECT_EQ(manager()->getpLastAdvImageArray(),
                  (std::vector<std::string>{"Image/shared.png", "Image/shelf1.png"}));
    }
}

TEST_F(LoadImageManagerTest, ModeTwoNeverTouchesTheTextureCache)
{
    loadCity();
    const size_t before = engine::TextureCache::getInstance().size();
    ASSERT_TRUE(begin(8, 2));
    EXPECT_EQ(host.loadedCalls, 2); // completes at once
    EXPECT_FALSE(host.ticking);
    EXPECT_FALSE(manager()->isLoading());
    step();
    EXPECT_EQ(engine::TextureCache::getInstance().size(), before);
    EXPECT_TRUE(cached("city1"));
    EXPECT_FALSE(cached("shelf1"));
    EXPECT_EQ(manager()->getnCurNetMsgId(), 8);
}

TEST_F(LoadImageManagerTest, UnknownListCallsBackAtOnce)
{
    EXPECT_FALSE(begin(77, 0));
    EXPECT_EQ(host.loadedCalls, 1);
    EXPECT_TRUE(manager()->getbFirstRun()); // the preloads wait for the first real list
    ASSERT_TRUE(begin(2, 0));
    EXPECT_EQ(manager()->getnNeedLoadCount(), 5); // read again, not twice
}

TEST_F(LoadImageManagerTest, EmptyListStillCompletes)
{
    loadCity();
    ASSERT_TRUE(begin(9, 0));
    EXPECT_EQ(manager()->getnNeedLoadCount(), 0);
    ASSERT_TRUE(runUntilLoaded(2));
    EXPECT_FALSE(cached("city1"));
    EXPECT_TRUE(manager()->getpLastAdvImageArray().empty());
}

TEST_F(LoadImageManagerTest, MissingPreloadFilesAreLoggedAndSkipped)
{
    std::filesystem::remove(m_dir->file("Data/ImageData/CardImageList.json"));
    engine::Log::startCapture();
    ASSERT_TRUE(begin(8, 0));
    const std::string log = engine::Log::stopCapture();
    EXPECT_NE(log.find("This file Data/ImageData/CardImageList.json is not exist!!!"), std::string::npos) << log;
    EXPECT_EQ(manager()->getnNeedLoadCount(), 3); // ui1 and the two shelf pictures
    ASSERT_TRUE(runUntilLoaded(1));
}

TEST_F(LoadImageManagerTest, UnsafeEntriesAreSkipped)
{
    loadCity();
    engine::Log::startCapture();
    ASSERT_TRUE(begin(12, 1));
    const std::string log = engine::Log::stopCapture();
    EXPECT_EQ(manager()->getpNeedAdvImageArray(), std::vector<std::string>{"Image/shelf1.png"});
    EXPECT_NE(log.find("/etc/passwd"), std::string::npos);
    ASSERT_TRUE(runUntilLoaded(2));
}

TEST_F(LoadImageManagerTest, CompletionsOfAnEarlierLoadAreIgnored)
{
    loadCity();
    ASSERT_TRUE(begin(8, 0));
    manager()->LoadingAdvImages(); // one shelf picture in flight
    // A new change starts before it lands (the city again).
    ASSERT_TRUE(begin(2, 0));
    for (int i = 0; i < 20; ++i) {
        engine::MainThreadQueue::getInstance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(host.loadedCalls, 1);
    EXPECT_EQ(manager()->getnHaveLoadIndex(), 0);
    ASSERT_TRUE(runUntilLoaded(2));
    EXPECT_EQ(manager()->getnCurNetMsgId(), 2);
}

TEST_F(LoadImageManagerTest, NoGameLayerChangesSceneWithoutPreloading)
{
    loadCity();
    host.hasGameLayer = false;
    ASSERT_TRUE(manager()->CheckNeedAdvLoad(8, 0));
    manager()->StartLoadAdvImages();
    EXPECT_FALSE(manager()->isLoading());
    EXPECT_EQ(host.loadedCalls, 2);
    EXPECT_TRUE(cached("city1")); // nothing loaded, so nothing freed either
    EXPECT_FALSE(cached("shelf1"));
}

TEST_F(LoadImageManagerTest, IdleTickStopsItselfAndKeepsTheFirstRun)
{
    manager()->LoadingAdvImages(); // the game layer's timer from boot
    EXPECT_EQ(host.tickEnds, 1);
    EXPECT_TRUE(manager()->getbFirstRun());
}

} // namespace
