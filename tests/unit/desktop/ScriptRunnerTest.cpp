// The script runner against a scene of the tests' own: taps reach the right item, drags move in
// steps, waits for scenes and nodes succeed or fail with their reason, dumps list the tree, and bad
// scripts are refused with their line.
#include "NodeDump.h"
#include "ScriptRunner.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Scene.h"
#include "engine/ScriptHooks.h"
#include "engine/Touch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <memory>
#include <unistd.h>
#include <fstream>
#include <sstream>

using engine::Vec2;

namespace {

// A menu-like layer: three items in a column; a touch that goes down and up on one item picks it.
class PickLayer : public engine::Layer, public engine::SceneKindSource {
public:
    // The layer starts with one reference that autorelease hands to the pool, so a caller must
    // give it a parent, which keeps it alive, before the pool is drained.
    static PickLayer* create()
    {
        auto* layer = new PickLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    bool init() override
    {
        if (!Layer::init())
            return false;
        setContentSize(engine::Size(640, 960));
        // The centres lie at y 700, 500 and 300. With a centred anchor and a size of 200 by 80,
        // item2 covers x 220 to 420 and y 260 to 340, and the gaps between items belong to none.
        for (int i = 0; i < 3; ++i) {
            engine::Node* item = engine::Node::create();
            item->setContentSize(engine::Size(200, 80));
            item->setAnchorPoint(Vec2(0.5f, 0.5f));
            item->setPosition(Vec2(320, 700 - 200 * i));
            addChild(item, i, "item" + std::to_string(i));
        }
        setTouchEnabled(true);
        return true;
    }
    int reportSceneKind() const override { return m_kind; }
    // Starts a new gesture by remembering the item under the finger and clearing the move count.
    // It leaves picked alone, so a test that needs a clean value sets it to -1 itself.
    bool onTouchBegan(engine::Touch* touch) override
    {
        m_down = itemAt(touch->getLocation());
        m_moves = 0;
        return true;
    }
    void onTouchMoved(engine::Touch* touch) override
    {
        ++m_moves;
        m_last = touch->getLocation();
    }
    // A pick counts only when the finger lifts on the item it went down on: down on item0 and up
    // on item2 changes nothing. Down and up both outside the items compare as -1 and -1, so picked
    // becomes -1.
    void onTouchEnded(engine::Touch* touch) override
    {
        if (itemAt(touch->getLocation()) == m_down)
            picked = m_down;
        m_last = touch->getLocation();
    }
    // Returns the index of the item under a world point, or -1. Bounding boxes are in the parent's
    // space, so the point is converted to this layer's space before the comparison.
    int itemAt(const Vec2& world) const
    {
        for (int i = 0; i < 3; ++i) {
            const engine::Node* item = getChildByName("item" + std::to_string(i));
            if (item->getBoundingBox().containsPoint(convertToNodeSpace(world)))
                return i;
        }
        return -1;
    }

    // The scene kind reported to the script runner; the waits test matches it both as the number 3
    // and as the name city.
    int m_kind = 3;
    int m_down = -1;
    int m_moves = 0;
    int picked = -1;
    Vec2 m_last;
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    // Builds a fresh scene for each test. The frame and the design resolution are both 640 by 960,
    // so script coordinates equal scene coordinates without scaling. One frame is run after
    // runWithScene so that the scene is in place before a script starts, and tag 77 is what the
    // root/77 paths refer to.
    void SetUp() override
    {
        engine::Director& director = engine::Director::getInstance();
        director.reset();
        director.setFrameSize(engine::Size(640, 960));
        director.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
        engine::Scene* scene = engine::Scene::create();
        m_layer = PickLayer::create();
        scene->addChild(m_layer, 0, 77);
        director.runWithScene(scene);
        director.mainLoop(1.0f / 60);
        engine::ScriptHooks::setSceneLayerProvider([this] { return static_cast<engine::Node*>(m_layer); });
    }
    // The provider captures this fixture, so it is removed before the director drops the scene and
    // the fixture goes away. After the reset m_layer must not be used, since the scene owned it.
    void TearDown() override
    {
        engine::ScriptHooks::setSceneLayerProvider(nullptr);
        engine::Director::getInstance().reset();
    }

    // Loads and runs a script to its end (at most `frames` frames); returns the runner.
    ScriptRunner run(const std::string& text, int frames = 2000)
    {
        std::string error;
        std::optional<ScriptRunner> runner = ScriptRunner::load(text, "test.txt", error);
        EXPECT_TRUE(runner.has_value()) << error;
        // gtest's ASSERT macros cannot be used in a function that returns a value, so a script
        // that fails to load is reported by the EXPECT above and an empty runner is returned
        // instead of reading an empty optional.
        if (!runner)
            return *ScriptRunner::load("", "empty", error);
        runner->setHooks(m_hooks);
        // The script acts first and the engine then runs a frame with the result; once update
        // returns false, no further frame is run. The default limit of 2000 frames is about 33
        // seconds of virtual time, which stops a script that would not end.
        for (int i = 0; i < frames && runner->update(1.0f / 60); ++i)
            engine::Director::getInstance().mainLoop(1.0f / 60);
        return *runner;
    }

    PickLayer* m_layer = nullptr; // owned by the scene
    ScriptRunner::Hooks m_hooks;
};

} // namespace

TEST_F(ScriptRunnerTest, TapsReachTheRightItem)
{
    struct Case {
        const char* script;
        int picked;
    };
    // The first two taps hit the centres of item0 and item2. The node forms reach an item by its
    // name or by a path from the root, and the point 20, 20 lies outside every item.
    const Case cases[] = {
        {"tap 320 700\n", 0},
        {"tap 320 300\n", 2},
        {"tap-node item1\n", 1},
        {"tap-node root/77/item2\n", 2},
        {"tap 20 20\n", -1},
    };
    for (const Case& c : cases) {
        // All cases share one layer, so the pick of the previous case is cleared before it could
        // pass for the result of this one.
        m_layer->picked = -1;
        const ScriptRunner runner = run(c.script);
        EXPECT_EQ(runner.getExitCode(), 0) << c.script << runner.getFailure();
        EXPECT_EQ(m_layer->picked, c.picked) << c.script;
    }
}

TEST_F(ScriptRunnerTest, DragMovesInStepsToItsEnd)
{
    const ScriptRunner runner = run("drag 100 100 300 500 0.5\n");
    EXPECT_TRUE(runner.isFinished());
    // Half a second at 60 frames a second is 30 frames; the bound of 29 leaves room for one frame
    // at the edge.
    EXPECT_GE(m_layer->m_moves, 29); // one move a frame over half a second
    // The layer stores the position on moves and on release, so this is where the finger was
    // lifted.
    EXPECT_FLOAT_EQ(m_layer->m_last.x, 300);
    EXPECT_FLOAT_EQ(m_layer->m_last.y, 500);
}

TEST_F(ScriptRunnerTest, WaitsSucceedOrFailWithTheirReason)
{
    EXPECT_EQ(run("wait-scene city 1\nwait-node item0\n").getExitCode(), 0);
    EXPECT_EQ(run("wait-scene 3\n").getExitCode(), 0);

    const ScriptRunner noNode = run("wait 0.1\nwait-node item9 0.5\nquit 0\n");
    EXPECT_EQ(noNode.getExitCode(), 1);
    EXPECT_EQ(noNode.getFailure(), "test.txt:2: wait-node item9 0.5: no such node after 0.5 s");

    const ScriptRunner wrongScene = run("wait-scene pvp 0.25\n");
    EXPECT_EQ(wrongScene.getExitCode(), 1);
    EXPECT_NE(wrongScene.getFailure().find("scene kind is 3"), std::string::npos) << wrongScene.getFailure();

    // A node that appears later is waited for.
    m_layer->scheduleOnce([this](float) { m_layer->addChild(engine::Node::create(), 0, "late"); }, 1.0f, "late");
    // The node is added after one second of frames, inside the three-second timeout. Exit code 7
    // can come only from the quit line, so it proves that the wait let the script go on.
    EXPECT_EQ(run("wait-node late 3\nquit 7\n").getExitCode(), 7);
}

TEST_F(ScriptRunnerTest, WaitTakesItsVirtualTime)
{
    // The counter already includes the frame run in SetUp, so only the difference is compared: one
    // second at 60 frames a second gives 60, with one frame of slack on either side.
    const unsigned long long before = engine::Director::getInstance().getTotalFrames();
    run("wait 1\n");
    const unsigned long long frames = engine::Director::getInstance().getTotalFrames() - before;
    EXPECT_GE(frames, 59u);
    EXPECT_LE(frames, 61u);
}

TEST_F(ScriptRunnerTest, WaitFileRunsFramesUntilTheFileExists)
{
    const testsupport::TempFolder scratch("waitfile");
    const std::filesystem::path folder = scratch.dir();
    const std::string present = (folder / "go").string();
    std::ofstream(present) << "go";
    // Code 4 comes from the quit line, so the script got past the wait.
    EXPECT_EQ(run("wait-file " + present + " 1\nquit 4\n").getExitCode(), 4);

    const std::string missing = (folder / "never").string();
    const ScriptRunner late = run("wait-file " + missing + " 0.05\nquit 0\n");
    EXPECT_EQ(late.getExitCode(), 1);
    EXPECT_NE(late.getFailure().find("no such file after"), std::string::npos) << late.getFailure();
    // The error text is not looked at here. The temporary string lives until the end of the full
    // expression, so the reference stays valid while load runs.
    EXPECT_FALSE(ScriptRunner::load("wait-file\n", "bad.txt", *std::make_unique<std::string>()).has_value());
}

TEST_F(ScriptRunnerTest, IncludeRunsAnotherFileInItsPlace)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("shelvio-include-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Writes a file and returns its full path. The stream is a temporary, so the file is closed
    // before its path gets into a script.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream((folder / name).string()) << text;
        return (folder / name).string();
    };
    // The included taps run before the rest of the script, and an include may include again.
    const std::string inner = write("inner.txt", "tap-node item2\n");
    const std::string outer = write("outer.txt", "tap 320 700\ninclude " + inner + "\n");
    m_layer->picked = -1;
    ScriptRunner runner = run("include " + outer + " 1\nwait-node item1\nquit 5\n");
    EXPECT_EQ(runner.getExitCode(), 5) << runner.getFailure();
    // The outer file taps item0 and then includes the inner one, which taps item2. The last pick
    // being 2 shows that the nested include ran after the tap before it.
    EXPECT_EQ(m_layer->picked, 2);
    // The includes count as commands themselves: three in the main script, two in the outer file
    // and one in the inner file make six.
    EXPECT_EQ(runner.getCommandCount(), 6u);

    // A bad included file fails the run and names its own line; a missing one times out.
    struct Case {
        std::string text;
        std::string failure;
    };
    const std::string bad = write("bad.txt", "# steps\nwait 1\nfly away\n");
    const std::string late = write("late.txt", "wait 0.1\nwait-node item7 0.2\n");
    const Case cases[] = {
        {"include " + bad + "\nquit 0\n", "test.txt:1: include " + bad + ": " + bad + ":3: unknown command \"fly\""},
        {"include " + late + "\nquit 0\n", late + ":2: wait-node item7 0.2: no such node after 0.2 s"},
        {"include " + (folder / "never.txt").string() + " 0.05\nquit 0\n", "no such file after 0.05 s of real time"},
    };
    for (const Case& c : cases) {
        const ScriptRunner failed = run(c.text);
        EXPECT_EQ(failed.getExitCode(), 1) << c.text;
        EXPECT_NE(failed.getFailure().find(c.failure), std::string::npos) << failed.getFailure();
    }
    std::filesystem::remove_all(folder);
}

TEST_F(ScriptRunnerTest, DumpListsTheTree)
{
    const testsupport::TempFolder scratch("dump");
    const std::string path = scratch.path() + "tree.json";
    ASSERT_EQ(run("dump " + path + "\n").getExitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(path + ".part")); // written aside, then renamed
    std::ifstream in(path);
    Json::Value tree;
    in >> tree;
    EXPECT_EQ(tree["kind"].asString(), "Scene");
    // This must hold before the element is read: indexing a non-const Json array past its end adds
    // null elements instead of failing.
    ASSERT_EQ(tree["children"].size(), 1u);
    const Json::Value& layer = tree["children"][0];
    EXPECT_EQ(layer["kind"].asString(), "PickLayer");
    EXPECT_EQ(layer["tag"].asInt(), 77);
    ASSERT_EQ(layer["children"].size(), 3u);
    const Json::Value& item = layer["children"][2];
    EXPECT_EQ(item["name"].asString(), "item2");
    EXPECT_EQ(item["z"].asInt(), 2);
    EXPECT_FLOAT_EQ(item["position"]["y"].asFloat(), 300);
    // The box is the centred item in world coordinates: 320 - 100 = 220 across and 300 - 40 = 260
    // up.
    EXPECT_FLOAT_EQ(item["worldBox"]["x"].asFloat(), 220);
    EXPECT_FLOAT_EQ(item["worldBox"]["y"].asFloat(), 260);
    EXPECT_FLOAT_EQ(item["worldBox"]["width"].asFloat(), 200);
    EXPECT_TRUE(item["visible"].asBool());
    EXPECT_EQ(item["opacity"].asInt(), 255);
}

TEST_F(ScriptRunnerTest, HooksForScreenshotsAndTyping)
{
    std::vector<std::string> calls;
    // The hooks hold references to locals of this test, so they may be called only while its body
    // runs. Returning false makes the command fail and the run end with code 1.
    m_hooks.screenshot = [&](const std::string& path) {
        calls.push_back("shot " + path);
        return path != "bad.png";
    };
    bool attached = true;
    m_hooks.typeText = [&](const std::string& text) {
        calls.push_back("type " + text);
        return attached;
    };
    // The script contains a backslash followed by n, which the runner turns into a line break
    // before it calls the hook. A # is part of the text after type, though it starts a comment
    // after wait.
    EXPECT_EQ(run("screenshot a.png\ntype hello # world\\n\n").getExitCode(), 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "shot a.png");
    EXPECT_EQ(calls[1], "type hello # world\n");
    EXPECT_EQ(run("screenshot bad.png\n").getExitCode(), 1);
    // The hook captured this variable by reference, so the change reaches the hook already stored
    // in m_hooks.
    attached = false;
    const ScriptRunner detached = run("type x\n");
    EXPECT_EQ(detached.getExitCode(), 1);
    EXPECT_EQ(detached.getFailure(), "test.txt:1: type: no text field is attached");
    // With no hook set, the command fails like a refused one instead of calling an empty function.
    m_hooks.typeText = nullptr;
    EXPECT_EQ(run("type x\n").getExitCode(), 1);

    // The picture is taken on the frame after the command starts, which the run draws for it.
    calls.clear();
    std::string error;
    std::optional<ScriptRunner> stepped = ScriptRunner::load("screenshot b.png\n", "s", error);
    ASSERT_TRUE(stepped.has_value()) << error;
    stepped->setHooks(m_hooks);
    // needsPicture is true only between the two updates: the first starts the command and asks for
    // a drawn frame, the second calls the hook and ends the script. A host that skips drawing must
    // check it after each update.
    EXPECT_FALSE(stepped->needsPicture());
    EXPECT_TRUE(stepped->update(1.0f / 60));
    EXPECT_TRUE(stepped->needsPicture());
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(stepped->update(1.0f / 60));
    EXPECT_FALSE(stepped->needsPicture());
    EXPECT_EQ(calls, std::vector<std::string>{"shot b.png"});
}

TEST_F(ScriptRunnerTest, BadScriptsAreRefusedWithTheirLine)
{
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait\n", "s:1: wait needs SECONDS"},
        {"# comment\n\nwait -1\n", "s:3: wait needs SECONDS"},
        {"tap 1\n", "s:1: tap needs X Y"},
        {"tap 1 y\n", "s:1: tap needs X Y"},
        {"drag 1 2 3 4\n", "s:1: drag needs X1 Y1 X2 Y2 SECONDS"},
        {"key home\n", "s:1: key knows only \"back\""},
        {"wait-scene nowhere\n", "s:1: wait-scene needs KIND [TIMEOUT]"},
        {"wait-node a 0\n", "s:1: wait-node needs PATH [TIMEOUT]"},
        {"quit 300\n", "s:1: quit takes a CODE of 0 to 255"},
        {"fly away\n", "s:1: unknown command \"fly\""},
        {"type\n", "s:1: type needs TEXT"},
        {"include\n", "s:1: include needs FILE [TIMEOUT]"},
        {"include a.txt -2\n", "s:1: include needs FILE [TIMEOUT]"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptRunner::load(c.script, "s", error).has_value()) << c.script;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // Windows line ends, leading spaces and a trailing comment are accepted, and none of them adds
    // to the three commands.
    const auto ok = ScriptRunner::load("wait 1 # a pause\r\n  tap 1 2\nkey back\n", "s", error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ(ok->getCommandCount(), 3u);
}

TEST_F(ScriptRunnerTest, PathsByTagAndName)
{
    EXPECT_EQ(ScriptRunner::findNode(""), m_layer);
    // A path that begins with root starts at the running scene, and its next part can be a tag.
    // Other paths start at the layer that the provider returns.
    EXPECT_EQ(ScriptRunner::findNode("root/77"), m_layer);
    EXPECT_EQ(ScriptRunner::findNode("item1"), m_layer->getChildByName("item1"));
    EXPECT_EQ(ScriptRunner::findNode("root/77/item0"), m_layer->getChildByName("item0"));
    EXPECT_EQ(ScriptRunner::findNode("item1/nothing"), nullptr);
    EXPECT_EQ(ScriptRunner::findNode("root/78"), nullptr);
    // The kind is the bare class name, without the unnamed namespace the class is in.
    EXPECT_EQ(NodeDump::kindOf(*m_layer), "PickLayer");
}

TEST_F(ScriptRunnerTest, TapsReachTheRightEngineMenuItem)
{
    // A menu of three labelled items in a row over the pick layer.
    int activated = -1;
    std::vector<engine::MenuItem*> items;
    for (int i = 0; i < 3; ++i) {
        // The callback takes i by value, because each item must keep its own index after the loop,
        // and activated by reference, so that the test sees the change. The items stand at x 120,
        // 320 and 520.
        engine::MenuItemLabel* item = engine::MenuItemLabel::create(engine::LabelTTF::create("item", "Arial", 30),
                                                                    [&activated, i](engine::Ref*) { activated = i; });
        item->setPosition(Vec2(120 + 200 * i, 100));
        items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    m_layer->addChild(menu, 10, "menu");
    engine::Director::getInstance().mainLoop(1.0f / 60);
    EXPECT_EQ(run("tap 320 100\n").getExitCode(), 0);
    EXPECT_EQ(activated, 1);
    activated = -1;
    items[2]->setName("last");
    EXPECT_EQ(run("tap-node menu/last\n").getExitCode(), 0);
    EXPECT_EQ(activated, 2);
    activated = -1;
    // The menu activates the item under the finger at release, so this drag from the first item to
    // the second gives 1. PickLayer differs: it drops a touch that ends on another item.
    EXPECT_EQ(run("drag 120 100 320 100 0.2\n").getExitCode(), 0); // released over another item
    EXPECT_EQ(activated, 1);
}

TEST_F(ScriptRunnerTest, DumpNamesTexturesAndTexts)
{
    // Four by four pixels of four bytes each, 64 bytes in all.
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    engine::RefPtr<engine::Texture2D> texture(engine::Texture2D::create(4, 4, pixels));
    // The texture is made from memory, so this path is only the label that the dump is expected to
    // repeat.
    texture->setPath("/nowhere/Image/PublicUI/Close.png");
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    m_layer->addChild(sprite, 5, 501);
    m_layer->addChild(engine::LabelTTF::create("开始游戏", "Arial", 20), 6, 502);
    const Json::Value tree = NodeDump::describe(*m_layer);
    // The three items of the layer plus the two nodes added here. Their z orders 5 and 6 are above
    // the items' 0 to 2, which puts them at indexes 3 and 4.
    ASSERT_EQ(tree["children"].size(), 5u);
    EXPECT_EQ(tree["children"][3]["kind"].asString(), "Sprite");
    EXPECT_EQ(tree["children"][3]["texture"].asString(), "/nowhere/Image/PublicUI/Close.png");
    EXPECT_EQ(tree["children"][4]["kind"].asString(), "LabelTTF");
    EXPECT_EQ(tree["children"][4]["text"].asString(), "开始游戏");
    EXPECT_FALSE(tree["children"][4].isMember("texture"));
}
