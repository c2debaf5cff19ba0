/*
 * Loads armature and widget layout files from a scratch folder and checks what is built from them,
 * how it plays or reacts to touches, and how malformed input is refused or mended. The fixture
 * puts the folder on the file search path, so tests write their pictures and JSON there and then
 * load them by bare name. Armature data sits in a manager shared by the whole process, which is
 * why TearDown resets it along with the file settings. Stderr logging is a global switch too: it
 * is muted around loads expected to complain and must be turned on again afterwards.
 */
#include "EngineFixture.h"

#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/FileUtils.h"
#include "engine/GUIReader.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UILayer.h"
#include "engine/UIWidgets.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// A scratch resource folder with small PNG pictures and the files under test.
class FileFixture : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Added once the base has reset the director and started its scene; from here on a bare
        // name such as egg.ExportJson is found in the scratch folder.
        FileUtils::getInstance().addSearchPath(m_folder.path(), true);
    }
    // The director goes first, so the scene and the armatures in it are let go before the manager
    // holding their data is reset. The folder itself is a member and lasts until the fixture is
    // destroyed, after this call.
    void TearDown() override
    {
        EngineTest::TearDown();
        ArmatureDataManager::getInstance().reset();
        FileUtils::getInstance().reset();
    }
    // Writes a PNG of one opaque colour; the tests depend on its size and not on its content.
    // ASSERT needs a function returning void, and it leaves only this helper, not the test that
    // called it.
    void picture(const std::string& name, int w, int h)
    {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 10, 200, 30, 255));
        ASSERT_EQ(IMG_SavePNG(surface, (m_dir / name).c_str()), 0);
        SDL_FreeSurface(surface);
    }
    void file(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a test loads it. Binary mode keeps the bytes as given.
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    testsupport::TempFolder m_folder{"core"};
    // Initialised from m_folder, so it must stay declared after it.
    const fs::path m_dir{m_folder.dir()};
};

using Armatures = FileFixture;

// At 10 frames a second, "play" lasts 2 + 3 = 5 frames, or 0.5 seconds, and loops. "once" does not
// loop and has a middle frame naming image 9, which the list of two pictures lacks, so two of its
// three frames remain. Frames that give no position, scale or opacity rely on the defaults.
const char* const kEgg = R"({"kind":"armature","name":"egg","frameRate":10,
  "images":["egg0.png","egg1.png"],
  "animations":[
    {"name":"play","loop":true,"frames":[
      {"image":0,"duration":2,"x":5,"y":-5,"scaleX":2,"scaleY":1,"rotation":90,"opacity":100},
      {"image":1,"duration":3}]},
    {"name":"once","loop":false,"frames":[{"image":1,"duration":1},{"image":9,"duration":1},{"image":0,"duration":1}]}]})";

TEST_F(Armatures, PlaysFramesAtTheFrameRateAndReportsMovementEvents)
{
    picture("egg0.png", 20, 10);
    picture("egg1.png", 30, 40);
    file("egg.ExportJson", kEgg);
    Log::setStderrEnabled(false);
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("egg.ExportJson"));
    Log::setStderrEnabled(true);
    const ArmatureData* data = ArmatureDataManager::getInstance().getArmatureData("egg");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->movements[1].frames.size(), 2u); // the frame naming image 9 was dropped

    Armature* armature = Armature::create("egg");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getContentSize(), Size(30, 40)); // the largest picture
    scene()->addChild(armature);
    std::vector<std::string> events;
    armature->getAnimation()->setMovementEventCallFunc(
        [&](Armature*, MovementEventType type, const std::string& id) {
            events.push_back(id + (type == MovementEventType::Start ? " start"
                                   : type == MovementEventType::Complete ? " complete" : " loop"));
        });
    armature->getAnimation()->playWithIndex(0);
    // No step has run since playWithIndex: playing shows the first frame at once, so its placement
    // can be checked here. The pointer is kept to see the display change later.
    Sprite* first = armature->getDisplay();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), Vec2(20, 15)); // centre (15, 20) moved by (5, -5)
    EXPECT_EQ(first->getScaleX(), 2);
    EXPECT_EQ(first->getRotation(), 90);
    EXPECT_EQ(first->getOpacity(), 100);
    // The first frame lasts 2, so position 2.5 falls in the second, which covers 2 to 5.
    step(0.25f); // 2.5 frames at 10 per second: the second frame
    EXPECT_NE(armature->getDisplay(), first);
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 1);
    // The two steps add up to 0.5 seconds, exactly the length of the movement, so reaching the end
    // already counts as a loop and not as its last frame.
    step(0.25f); // 5 frames: wrapped round
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"play start", "play loop"}));

    events.clear();
    armature->getAnimation()->play("once");
    // Five steps of one frame each run well past the two frames that are left, yet completion must
    // be reported just once.
    advance(0.5f, 0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"once start", "once complete"}));
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 1); // stays on the last frame
}

TEST_F(Armatures, BadFilesAreRefusedWithALogLine)
{
    struct Case {
        const char* name;
        const char* text;
        bool loads;
    };
    // The last row loads with its values mended: frame rate -3 becomes 24, duration 0 becomes 1
    // and opacity 999 is cut to 255. The entry 7 is no file name, but the frame that refers to
    // image 0 is still kept.
    const Case cases[] = {
        {"not JSON", "{\"kind\":", false},
        {"wrong kind", R"({"kind":"layout","name":"x"})", false},
        {"no name", R"({"kind":"armature","images":[]})", false},
        {"bad values fall back", R"({"kind":"armature","name":"odd","frameRate":-3,"images":[7],
           "animations":[{"frames":[{"image":0,"duration":0,"opacity":999}]}]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArmatureData data;
        std::string error;
        // The capture goes on collecting lines while stderr is off, so the log can be checked
        // without showing it.
        Log::startCapture();
        Log::setStderrEnabled(false);
        const bool ok = ArmatureData::parse(c.text, "case.json", data, error);
        Log::setStderrEnabled(true);
        const std::string logged = Log::stopCapture();
        EXPECT_EQ(ok, c.loads);
        // A refused file is explained in error, a mended one in the log. Either text must name the
        // file, so that a user can tell which one is meant.
        if (!ok)
            EXPECT_NE(error.find("case.json"), std::string::npos) << error;
        else
            EXPECT_NE(logged.find("case.json"), std::string::npos) << logged;
    }
    ArmatureData odd;
    std::string error;
    Log::setStderrEnabled(false);
    // Index 3 is the row with the bad values, so the checks below depend on its place in the
    // table.
    ASSERT_TRUE(ArmatureData::parse(cases[3].text, "odd", odd, error));
    Log::setStderrEnabled(true);
    EXPECT_EQ(odd.frameRate, 24);
    ASSERT_EQ(odd.movements.size(), 1u);
    ASSERT_EQ(odd.movements[0].frames.size(), 1u);
    EXPECT_EQ(odd.movements[0].frames[0].duration, 1);
    EXPECT_EQ(odd.movements[0].frames[0].opacity, 255);
    Log::setStderrEnabled(false);
    EXPECT_EQ(Armature::create("never loaded"), nullptr);
    EXPECT_FALSE(ArmatureDataManager::getInstance().addArmatureFileInfo("missing.ExportJson"));
    Log::setStderrEnabled(true);
}

TEST_F(Armatures, AsynchronousLoadFinishesOnTheFrameLoop)
{
    picture("egg0.png", 4, 4);
    picture("egg1.png", 4, 4);
    file("egg.ExportJson", kEgg);
    bool done = false, ok = false;
    // The callback writes to locals without a lock, which works because it runs inside step(), on
    // this thread.
    ArmatureDataManager::getInstance().addArmatureFileInfoAsync("egg.ExportJson", [&](bool result) {
        done = true;
        ok = result;
    });
    // Waits for at most 400 rounds, about two seconds of sleeping, so a load that never completes
    // fails the test and does not hang it. Each round runs the queue first, then gives the worker
    // time to get on.
    for (int i = 0; i < 400 && !done; ++i) {
        step(0.01f); // the callback comes through the frame loop's queue
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(ok);
    EXPECT_NE(Armature::create("egg"), nullptr);
}

TEST_F(Armatures, WaitingForLoadsLeavesNoWorkerRunning)
{
    // A worker never outlives the manager: once waited for, every load has posted its completion,
    // which still runs on the frame loop and only there.
    picture("egg0.png", 4, 4);
    picture("egg1.png", 4, 4);
    file("egg.ExportJson", kEgg);
    int done = 0;
    // Taken as a starting value, so work already queued does not upset the count below.
    const size_t before = MainThreadQueue::getInstance().pending();
    Log::setStderrEnabled(false);
    // One load succeeds and one fails; each must post a completion.
    for (const char* path : {"egg.ExportJson", "missing.ExportJson"})
        ArmatureDataManager::getInstance().addArmatureFileInfoAsync(path, [&](bool) { ++done; });
    ArmatureDataManager::getInstance().waitForLoads();
    Log::setStderrEnabled(true);
    // Waiting ends the loads but runs no callback: both completions sit in the queue until the
    // next step.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(MainThreadQueue::getInstance().pending(), before + 2);
    step(0.01f);
    EXPECT_EQ(done, 2);
    EXPECT_NE(Armature::create("egg"), nullptr);
}

using Layouts = FileFixture;

// "return" and "under" share one place and size, and zOrder -1 puts "under" behind, so a touch
// there shows which button is in front. "star1" is a level deeper than the others, and "Gizmo" is
// a type the reader does not know.
const char* const kLayout = R"({"kind":"layout","designWidth":640,"designHeight":960,
 "root":{"type":"Panel","name":"Panel_root","width":640,"height":960,"anchorX":0,"anchorY":0,"children":[
   {"type":"ImageView","name":"ImageView_25","x":320,"y":560,"width":460,"height":200,"image":"plate.png",
    "children":[{"type":"ImageView","name":"star1","x":10,"y":10,"image":"plate.png","visible":false}]},
   {"type":"Button","name":"return","tag":1001,"x":200,"y":100,"width":100,"height":50,"image":"button.png",
    "pressedImage":"button.png","text":"back","fontSize":20},
   {"type":"Button","name":"under","x":200,"y":100,"width":100,"height":50,"image":"button.png","zOrder":-1},
   {"type":"LoadingBar","name":"bar","x":320,"y":50,"width":200,"height":10,"image":"plate.png","percent":40},
   {"type":"Label","name":"title","x":320,"y":900,"text":"Hi","fontSize":24,"color":[250,230,5]},
   {"type":"Gizmo","name":"odd"}]}})";

TEST_F(Layouts, BuildsTheTreeAndFindsWidgetsByName)
{
    picture("plate.png", 46, 20);
    picture("button.png", 10, 5);
    file("ui.ExportJson", kLayout);
    Log::setStderrEnabled(false);
    ui::Widget* root = ui::GUIReader::getInstance().widgetFromJsonFile("ui.ExportJson");
    Log::setStderrEnabled(true);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ui::GUIReader::getInstance().getDesignSize(), Size(640, 960));
    EXPECT_EQ(root->getContentSize(), Size(640, 960));

    // "star1" is a child of ImageView_25 and not of the root, so the search has to go down the
    // tree.
    ui::Widget* star = ui::seekWidgetByName(root, "star1");
    ASSERT_NE(star, nullptr);
    EXPECT_FALSE(star->isVisible());
    auto* plate = dynamic_cast<ui::ImageView*>(ui::seekWidgetByName(root, "ImageView_25"));
    ASSERT_NE(plate, nullptr);
    // The size in the file wins over the picture's own 46x20; the picture is scaled to fill it.
    EXPECT_EQ(plate->getContentSize(), Size(460, 200));
    EXPECT_NEAR(plate->getPicture()->getScaleX(), 10, 1e-4); // 46 stretched to 460
    // Found by tag and then checked by name, so both ways of searching must lead to the same
    // widget.
    auto* back = dynamic_cast<ui::Button*>(ui::seekWidgetByTag(root, 1001));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getName(), "return");
    EXPECT_EQ(back->getTitleText(), "back");
    // The file says nothing about touch for this button, so this is the default; the root panel,
    // by contrast, takes none.
    EXPECT_TRUE(back->isTouchEnabled());
    auto* bar = dynamic_cast<ui::LoadingBar*>(ui::seekWidgetByName(root, "bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 40);
    auto* title = dynamic_cast<ui::Label*>(ui::seekWidgetByName(root, "title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getStringValue(), "Hi");
    EXPECT_EQ(title->getColor(), Color3B(250, 230, 5));
    EXPECT_NE(ui::seekWidgetByName(root, "odd"), nullptr); // unknown type: a plain panel
    EXPECT_EQ(ui::seekWidgetByName(root, "nobody"), nullptr);
}

TEST_F(Layouts, ButtonsReportTouchesThroughTheUILayer)
{
    picture("plate.png", 46, 20);
    picture("button.png", 10, 5);
    file("ui.ExportJson", kLayout);
    Log::setStderrEnabled(false);
    ui::Widget* root = ui::GUIReader::getInstance().widgetFromJsonFile("ui.ExportJson");
    Log::setStderrEnabled(true);
    ASSERT_NE(root, nullptr);
    ui::UILayer* layer = ui::UILayer::create();
    layer->setTouchPriority(-10001);
    layer->addWidget(root);
    scene()->addChild(layer);
    std::vector<std::string> heard;
    // Notes the widget name and the event type as a number. As the checks below show, 0 is the
    // finger going down, 1 a move, 2 a lift on the widget and 3 a cancel.
    auto listen = [&](const char* name) {
        ui::seekWidgetByName(root, name)->addTouchEventListener([&heard, name](Ref*, ui::TouchEventType type) {
            heard.push_back(std::string(name) + ":" + std::to_string(int(type)));
        });
    };
    listen("return");
    listen("under");

    director().dispatchTouchBegan(1, Vec2(200, 100)); // both buttons are here; "return" is in front
    // The finger may drift a little: (210, 110) is still on the button of 100 by 50, so this is a
    // lift and not a cancel.
    director().dispatchTouchEnded(1, Vec2(210, 110));
    EXPECT_EQ(heard, (std::vector<std::string>{"return:0", "return:2"}));

    heard.clear();
    director().dispatchTouchBegan(2, Vec2(200, 100));
    // The button that took the finger down keeps the touch, so it hears of the move although the
    // finger has left it.
    director().dispatchTouchMoved(2, Vec2(600, 600));
    director().dispatchTouchEnded(2, Vec2(600, 600)); // lifted elsewhere: cancelled
    EXPECT_EQ(heard, (std::vector<std::string>{"return:0", "return:1", "return:3"}));

    heard.clear();
    // A hidden button takes no touches, so the same point now reaches the one behind it.
    ui::seekWidgetByName(root, "return")->setVisible(false);
    director().dispatchTouchBegan(3, Vec2(200, 100));
    director().dispatchTouchEnded(3, Vec2(200, 100));
    EXPECT_EQ(heard, (std::vector<std::string>{"under:0", "under:2"}));

    // Its touch turned off while a finger is down, the layer takes touches again once turned on.
    heard.clear();
    director().dispatchTouchBegan(4, Vec2(200, 100));
    layer->setTouchEnabled(false);
    director().dispatchTouchEnded(4, Vec2(200, 100));
    layer->setTouchEnabled(true);
    director().dispatchTouchBegan(5, Vec2(200, 100));
    director().dispatchTouchEnded(5, Vec2(200, 100));
    // The first "under:0" has no partner, because finger 4 was lifted while the layer was off.
    // Finger 5 is then served in full, so the interrupted touch does not block the next one.
    EXPECT_EQ(heard, (std::vector<std::string>{"under:0", "under:0", "under:2"}));

    EXPECT_EQ(layer->widgetForTouch(Vec2(5, 5)), nullptr); // the root panel takes no touches
}

TEST_F(Layouts, BadLayoutsAreRefusedOrMended)
{
    struct Case {
        const char* name;
        const char* text;
        bool builds;
    };
    // In the last row the text given for x falls back to 0 and opacity 900 is cut to 255. The
    // child 3 is not an object and is dropped, which leaves the button, whose explicit
    // touchEnabled overrides the default.
    const Case cases[] = {
        {"not JSON", "[", false},
        {"wrong kind", R"({"kind":"armature"})", false},
        {"no root", R"({"kind":"layout"})", false},
        {"bad values", R"({"kind":"layout","root":{"type":"Panel","x":"left","opacity":900,"color":[1],
            "children":[3,{"type":"Button","touchEnabled":false}]}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        Log::setStderrEnabled(false);
        ui::Widget* root = ui::GUIReader::widgetFromJsonText(c.text, "case.json", error);
        Log::setStderrEnabled(true);
        EXPECT_EQ(root != nullptr, c.builds) << error;
        // The checks below apply only to the row that builds.
        if (!root)
            continue;
        EXPECT_EQ(root->getPositionX(), 0);
        EXPECT_EQ(root->getOpacity(), 255);
        ASSERT_EQ(root->getChildrenCount(), 1u);
        EXPECT_FALSE(dynamic_cast<ui::Widget*>(root->getChildren()[0])->isTouchEnabled());
    }
    // Nesting far beyond any real layout is cut off, not followed into a stack overflow.
    std::string deep = R"({"kind":"layout","root":)";
    // Opens 150 panels inside each other; the second loop closes them again, so the text is valid
    // JSON and only its depth is unusual.
    for (int i = 0; i < 150; ++i)
        deep += R"({"type":"Panel","children":[)";
    deep += "{}";
    for (int i = 0; i < 150; ++i)
        deep += "]}";
    deep += "}";
    std::string error;
    Log::setStderrEnabled(false);
    ui::Widget* root = ui::GUIReader::widgetFromJsonText(deep, "deep.json", error);
    Log::setStderrEnabled(true);
    // The outer panels are still built. The test asks only for a root and leaves open how many
    // levels are kept.
    EXPECT_NE(root, nullptr);
}

} // namespace
} // namespace engine::test
