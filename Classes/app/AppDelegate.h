// AppDelegate: the application delegate the host starts once the engine is up. Launch sizes the
// screen for the 640 x 960 reference artwork (the content scale factor), seeds the random generator,
// sets the store channel, starts the analytics kit and runs the logo scene; the background and
// foreground calls pause and resume the frame loop and the audio.
//
// The host hands in what is a setting on its side: the analytics application key (never built in)
// and the store channel. It may also ask to be called once the static data has loaded at boot (the
// desktop host replaces the gateway address there). Frame-loop only.
#pragma once

#include "app/CLSceneLayer.h"

#include "engine/Types.h"

#include <functional>
#include <string>

class AppDelegate {
public:
    static constexpr const char* kChannel = "360";
    static constexpr int kDefaultPlatformId = 1;
    static constexpr const char* kComeToForeground = "event_come_to_foreground";

    // The factor that fits the reference width on tall screens (h / w >= 1.5) and the reference
    // height on short ones.
    static float ContentScaleFactorFor(const engine::Size& frame);
    // Sizes the screen for a frame of (w, h) pixels: the scene manager's aspect ratio h / w, the
    // global scene size and the design resolution (w, h), no intro page, and the content scale
    // factor, which it returns. Launch calls it; the screen tests use it to run on other frames.
    static float SizeScreenFor(const engine::Size& frame);

    void setAnalyticsAppKey(const std::string& key) { m_appKey = key; }
    void setPlatformId(int id) { m_platformId = id; }

    // The renderer's surface was made (width x height pixels). The first time the frame gets that
    // size and the application launches; later (the surface was made again) the game is only told,
    // through the notification "event_come_to_foreground", since our textures keep their pixels.
    void onSurfaceCreated(int width, int height);
    bool isLaunched() const { return m_launched; }

    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // The process is about to end, however the run ended (the exit dialog, a closed window, the
    // host's own stop): ends the analytics kit. Harmless when the exit dialog already ended it.
    void applicationWillTerminate();

    // ---- boot hooks (HelloWorld::settimer calls them) ----
    // Called right after the static data has loaded.
    static void setStaticDataLoadedHook(std::function<void()> hook);
    static void runStaticDataLoadedHook();
    // Makes the first scene layer: the login scene from the screen registry.
    static CLSceneLayer* createLoginScene();

private:
    std::string m_appKey;
    int m_platformId = kDefaultPlatformId;
    bool m_launched = false;
};
