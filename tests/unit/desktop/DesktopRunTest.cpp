// DesktopRun in this process with a window on SDL's display-less driver: the window's life reaches
// the game's hooks, and the end hook runs once when the frame loop stops.
#include "DesktopRun.h"

#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

SDL_Event windowEvent(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST(DesktopRun, AMinimisedWindowSendsTheGameToTheBackgroundAndBack)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    testsupport::TempFolder folder("desktoprun");
    CommandLine line;
    line.writable = folder.dir();
    line.resources = folder.dir();
    line.windowWidth = 64;
    line.windowHeight = 96;
    line.fixedStep = true;
    line.frames = 5;
    std::string heard;
    DesktopRun::GameHooks game;
    game.start = [&heard] {
        heard += "start ";
        SDL_Event minimised = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
        SDL_Event restored = windowEvent(SDL_WINDOWEVENT_RESTORED);
        SDL_PushEvent(&minimised);
        SDL_PushEvent(&restored);
    };
    game.enterBackground = [&heard] { heard += "background "; };
    game.enterForeground = [&heard] { heard += "foreground "; };
    game.end = [&heard] { heard += "end"; };
    EXPECT_EQ(DesktopRun::run(line, game), 0);
    EXPECT_EQ(heard, "start background foreground end");
}

} // namespace
