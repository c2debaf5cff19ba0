// The SDL platform's input translation, on SDL's dummy video driver (no display needed): the left
// mouse button becomes one touch in design units (y up), Escape and the Android back key the back
// key, and typed text, Backspace and Enter reach the input method only while a field is attached.
#include "sdl/SdlPlatform.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/IMEDispatcher.h"
#include "engine/TextFieldTTF.h"
#include "engine/Touch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using engine::Vec2;

namespace {

// Records every touch and back key it gets.
class RecordingLayer : public engine::Layer {
public:
    // Touch and keypad input are both switched on here, because the tests read the two kinds of
    // event from one list. The layer is autoreleased, so a caller keeps it by adding it to a
    // scene, as SetUp does.
    static RecordingLayer* create()
    {
        auto* layer = new RecordingLayer();
        layer->init();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch; the mouse test counts on the later move and release
    // reaching this same layer.
    bool onTouchBegan(engine::Touch* touch) override
    {
        events.push_back("began " + at(touch));
        return true;
    }
    void onTouchMoved(engine::Touch* touch) override { events.push_back("moved " + at(touch)); }
    void onTouchEnded(engine::Touch* touch) override { events.push_back("ended " + at(touch)); }
    void keyBackClicked() override { events.push_back("back"); }

    // Cuts both coordinates to whole units, so expected strings need no float formatting: (20.0,
    // 920.0) becomes "20,920". The cast drops the fraction and does not round.
    static std::string at(engine::Touch* touch)
    {
        const Vec2 p = touch->getLocation();
        return std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    }
    // Touches and back keys share one list in order of arrival, so comparing the whole list also
    // catches extra or swapped events.
    std::vector<std::string> events;
};

// Tests push raw SDL events into SDL's queue, call pumpEvents to have them translated, and then
// read the outcome from the layer's events or from m_typed. Pushing alone changes neither.
class SdlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL reads this variable when its video part starts, so it has to be set before the
        // platform is created. The final 1 overrides a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::Director& director = engine::Director::getInstance();
        director.reset();
        engine::SdlPlatformConfig config;
        config.headless = false;
        config.frameWidth = 320;
        config.frameHeight = 480;
        m_platform = engine::SdlPlatform::create(config);
        // A fatal failure here makes GoogleTest skip the test body, so the tests may use
        // m_platform without a null check.
        ASSERT_NE(m_platform, nullptr);
        // The design area is twice the frame: one pixel is two units.
        director.setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
        engine::Scene* scene = engine::Scene::create();
        m_layer = RecordingLayer::create();
        scene->addChild(m_layer);
        director.runWithScene(scene);
        // One frame runs before a test pushes events, so they meet a scene that is already
        // running.
        director.mainLoop(1.0f / 60);

        // This sink records and does not edit: text is appended and a backward delete leaves the
        // mark <del>, so m_typed shows both what arrived and in which order. m_attached is looked
        // up at each call, which lets a test attach halfway through.
        engine::TextInputSink sink;
        sink.isAttached = [this] { return m_attached; };
        sink.insertText = [this](const std::string& text) { m_typed += text; };
        sink.deleteBackward = [this] { m_typed += "<del>"; };
        m_platform->setTextInputSink(sink);
    }
    // The dispatcher and the Director are shared by the whole process, so their state must not
    // leak into the next test. They are reset while the platform still exists, and the platform
    // goes last.
    void TearDown() override
    {
        engine::IMEDispatcher::getInstance().reset();
        engine::Director::getInstance().reset();
        m_platform.reset();
    }

    // SDL_PushEvent gives 1 only when the event was queued; 0 means a filter dropped it and a
    // negative value is an error, so both fail here. The assertion leaves this helper only, and
    // the calling test runs on.
    static void push(SDL_Event event)
    {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // Positions are frame pixels with y down. Motion and button events live in different members
    // of SDL's union, hence the two branches. A motion built here always claims that the left
    // button is held, so the first one in the mouse test shows that a touch starts with a press
    // and not with that mask.
    static SDL_Event mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        return e;
    }
    static SDL_Event key(SDL_Keycode code)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = code;
        return e;
    }
    // The event starts zeroed and at most size - 1 bytes are copied, so the text stays terminated.
    // Longer text would be cut, possibly inside a UTF-8 character, so keep the samples short.
    static SDL_Event text(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        return e;
    }

    std::unique_ptr<engine::SdlPlatform> m_platform;
    RecordingLayer* m_layer = nullptr; // owned by the scene
    bool m_attached = false;
    std::string m_typed;
};

} // namespace

TEST_F(SdlPlatformTest, MouseIsOneTouchInDesignUnitsYUp)
{
    push(mouse(SDL_MOUSEMOTION, 5, 5)); // no button held: not a touch
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    push(mouse(SDL_MOUSEMOTION, 30, 40));
    push(mouse(SDL_MOUSEBUTTONUP, 50, 60));
    push(mouse(SDL_MOUSEBUTTONUP, 70, 80)); // a stray release ends nothing
    EXPECT_TRUE(m_platform->pumpEvents());
    // Frame pixel (x, y down) -> units (2x, 960 - 2y).
    const std::vector<std::string> expected = {"began 20,920", "moved 60,880", "ended 100,840"};
    // Pixel (10, 20) gives 2 * 10 = 20 and 960 - 2 * 20 = 920. The hover before the press and the
    // second release must leave no entry.
    EXPECT_EQ(m_layer->events, expected);
}

TEST_F(SdlPlatformTest, EscapeAndAndroidBackAreTheBackKey)
{
    push(key(SDLK_ESCAPE));
    push(key(SDLK_AC_BACK));
    // An ordinary key must add nothing, so exactly two entries are expected.
    push(key(SDLK_a));
    EXPECT_TRUE(m_platform->pumpEvents());
    EXPECT_EQ(m_layer->events, (std::vector<std::string>{"back", "back"}));
}

TEST_F(SdlPlatformTest, TypingReachesTheAttachedFieldOnly)
{
    push(text("lost"));
    push(key(SDLK_BACKSPACE));
    EXPECT_TRUE(m_platform->pumpEvents());
    EXPECT_EQ(m_typed, "");
    m_attached = true;
    EXPECT_TRUE(m_platform->pumpEvents()); // turns SDL's text input on
    push(text("ab"));
    push(text("中"));
    push(key(SDLK_BACKSPACE));
    push(key(SDLK_RETURN));
    EXPECT_TRUE(m_platform->pumpEvents());
    // Enter arrives as a newline through insertText, and Backspace as one deleteBackward call. The
    // earlier "lost" was dropped and not kept for the field that attached later.
    EXPECT_EQ(m_typed, "ab中<del>\n");
}

TEST_F(SdlPlatformTest, MinimisingSendsTheAppToTheBackgroundAndRestoringBringsItBack)
{
    std::string heard;
    engine::LifecycleSink sink;
    sink.enterBackground = [&] { heard += "background "; };
    sink.enterForeground = [&] { heard += "foreground "; };
    m_platform->setLifecycleSink(sink);
    auto window = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    // The rows share one platform, so each starts in the state the row before it left behind;
    // reordering them changes what is expected.
    struct Case { Uint8 event; const char* heard; bool background; } cases[] = {
        {SDL_WINDOWEVENT_RESTORED, "", false},            // restored from maximised: no change
        {SDL_WINDOWEVENT_MINIMIZED, "background ", true},
        {SDL_WINDOWEVENT_MINIMIZED, "", true},            // already there
        {SDL_WINDOWEVENT_RESTORED, "foreground ", false},
    };
    for (const Case& c : cases) {
        heard.clear();
        push(window(c.event));
        EXPECT_TRUE(m_platform->pumpEvents());
        EXPECT_EQ(heard, c.heard) << int(c.event);
        EXPECT_EQ(m_platform->isInBackground(), c.background) << int(c.event);
    }
}

TEST_F(SdlPlatformTest, ClosingTheWindowEndsTheRun)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // False is the signal to stop; the other tests expect true from pumpEvents.
    EXPECT_FALSE(m_platform->pumpEvents());
}

TEST_F(SdlPlatformTest, WindowFitsTheDisplayAndDrawsFrames)
{
    EXPECT_FALSE(m_platform->isHeadless());
    // The window may be smaller than the frame that was asked for, so these are upper bounds. The
    // frame read back below keeps its full size: 320 * 480 * 4 = 614400 bytes.
    EXPECT_LE(m_platform->getWindowWidth(), 320);
    EXPECT_LE(m_platform->getWindowHeight(), 480);
    engine::Director::getInstance().mainLoop(1.0f / 60);
    const auto frame = m_platform->getRenderer().readFramePixels();
    EXPECT_EQ(frame.size(), size_t(320) * 480 * 4);
}

TEST_F(SdlPlatformTest, ByDefaultTypingFillsTheAttachedTextField)
{
    m_platform->setTextInputSink(engine::SdlPlatform::imeSink());
    engine::TextFieldTTF* field = engine::TextFieldTTF::textFieldWithPlaceHolder("name", "Arial", 24);
    m_layer->addChild(field);
    push(text("lost"));
    EXPECT_TRUE(m_platform->pumpEvents());
    EXPECT_EQ(field->getString(), "");
    ASSERT_TRUE(field->attachWithIME());
    // As in the recording test, one pump runs between attaching and typing so that the platform
    // notices the attached field.
    EXPECT_TRUE(m_platform->pumpEvents());
    push(text("张"));
    push(text("三x"));
    push(key(SDLK_BACKSPACE));
    EXPECT_TRUE(m_platform->pumpEvents());
    // The field held "张三x" before Backspace took the last character away. After detaching, "y"
    // must not change it.
    EXPECT_EQ(field->getString(), "张三");
    field->detachWithIME();
    push(text("y"));
    EXPECT_TRUE(m_platform->pumpEvents());
    EXPECT_EQ(field->getString(), "张三");
}
