// The app shell's side of the UI host: once boot has installed it, tips join the scene manager's
// parent node, clicks sound through the sound manager, and a scene change preloads its pictures
// on the persistent game layer's timer before the scene manager's callback runs.
#include "WidgetFixture.h"

#include "../engine_res/ResTestSupport.h"

#include "Common/Button.h"
#include "Common/CLLoadImageManager.h"
#include "Common/TiShiLayer.h"
#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "app/CLUIHostApp.h"
#include "data/JsonDataManager.h"

#include "engine/AudioEngine.h"
#include "engine/TextureCache.h"
#include "null/RecordingAudioBackend.h"

#include <algorithm>

namespace {

class UIHostAppTest : public widgettest::WidgetTest {
protected:
    // The base class installs the recording host, so the app's host must be installed after it to
    // take its place. The managers are singletons and are cleared first, or state from an earlier
    // test would leak in. The game layer joins the scene before the scene manager is given it as
    // parent node.
    void SetUp() override
    {
        WidgetTest::SetUp();
        CLSceneManager::sharedSceneManager()->resetForTests();
        CLLoadImageManager::shardLIManager()->reset();
        CLUIHostApp::install();
        m_game = CLRealGameLayer::create(640, 960);
        ASSERT_NE(m_game, nullptr);
        scene()->addChild(m_game);
        CLSceneManager::sharedSceneManager()->setpParentNode(m_game);
    }
    // The managers are cleared before the base class resets the director, because the scene
    // manager was given a plain pointer to the game layer, which goes away with the scene.
    void TearDown() override
    {
        CLSceneManager::sharedSceneManager()->resetForTests();
        CLLoadImageManager::shardLIManager()->reset();
        JsonDataManager::shardJDManager()->clearTables();
        WidgetTest::TearDown();
    }

    CLRealGameLayer* m_game = nullptr; // owned by the scene
};

struct Callback : engine::Ref {
    void AdvImageLoadEnd() { ++calls; }
    int calls = 0;
};

TEST_F(UIHostAppTest, TipsGoToTheParentNode)
{
    TiShiLayer* tip = TiShiLayer::create("tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getParent(), m_game);
}

TEST_F(UIHostAppTest, ClicksSoundThroughTheSoundManager)
{
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    // The recorder moves into the audio engine, so this plain pointer is what the test reads the
    // calls through afterwards.
    engine::RecordingAudioBackend* audio = backend.get();
    engine::AudioEngine::getInstance().setBackend(std::move(backend));
    Button* button = Button::createBtn("Image/PublicUI/CommonIcon_Ok.png");
    ASSERT_NE(button, nullptr);
    button->click(button);
    const auto& calls = audio->calls();
    // The path is looked for inside each recorded call, so other calls and any further text in the
    // entry don't matter.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.find("Sound/Sl_BtnClick.wav") != std::string::npos;
    }));
}

TEST_F(UIHostAppTest, SceneChangePreloadsThenCallsBack)
{
    restest::ScratchDir dir("hostapp");
    ASSERT_TRUE(restest::writePng(dir.file("Image/shelf.png"), 2, 2));
    // The scene number 8 leads to the list file, which names a single picture. The two other lists
    // are left empty, so that picture is all there is to load.
    dir.write("Data/ImageData/NetScene.json", R"({"8": "Data/ImageData/ShelfImageList.json"})");
    dir.write("Data/ImageData/ShelfImageList.json", R"({"data": ["Image/shelf.png"]})");
    dir.write("Data/ImageData/UIImageList.json", R"({"data": []})");
    dir.write("Data/ImageData/CardImageList.json", R"({"data": []})");
    JsonDataManager::shardJDManager()->loadSceneImages();

    // Created with new, so the test holds one reference and must release it at the end.
    Callback* target = new Callback();
    CLSceneManager* manager = CLSceneManager::sharedSceneManager();
    manager->BeginNetToChangeScene(target, &Callback::AdvImageLoadEnd);
    manager->BeginLoadAdvImages(8, 0);
    // Starting the load only schedules the timer; no callback may come before a frame has run.
    EXPECT_EQ(target->calls, 0);
    EXPECT_TRUE(m_game->isScheduled(&CLRealGameLayer::LoadingAdvImages));
    // Frames are run until the callback arrives, not for a fixed number, so the test doesn't
    // depend on how many the load takes.
    ASSERT_TRUE(restest::pumpUntil([&] {
        step(0.03f);
        return target->calls == 1;
    }));
    EXPECT_NE(engine::TextureCache::getInstance().getTextureForKey("Image/shelf.png"), nullptr);
    EXPECT_FALSE(m_game->isScheduled(&CLRealGameLayer::LoadingAdvImages));

    // The same list again: the callback at once.
    manager->BeginLoadAdvImages(8, 0);
    // No frame runs between the request and this check, so the second callback must come from
    // inside the call itself.
    EXPECT_EQ(target->calls, 2);
    // The manager is reset before the target is released, so it no longer refers to the target
    // when the test gives up its reference.
    manager->resetForTests();
    target->release();
}

} // namespace
