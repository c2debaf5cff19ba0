// One run of the desktop client: sets up the folders and the log from the command line, opens the
// SDL platform (window or headless), starts the game through the given function, and drives the
// frame loop (real time, or fixed steps with --fixed-step and --headless) with the script runner,
// until the window closes, the game ends, the script quits or the --frames/--seconds limit is hit.
// Every one of those ends goes through the same orderly shutdown: the game's end function runs
// while the host, the analytics writer and the engine are still up, then they are taken down.
// SIGINT and SIGTERM end a run the same way (SDL turns them into its quit event for a window; a
// headless run catches them itself while its frame loop runs).
//
// Exit codes: 0 on a normal end (or the script's quit code), 1 when a script command failed, 2 for
// a bad command line or script, 3 when the limit came before the script finished, 4 when the
// platform cannot start. The app shell reads the options of the run (gateway, resource URL,
// platform) through `options()`. Frame-loop only (it is the frame loop).
#pragma once

#include "CommandLine.h"
#include "DesktopSettings.h"

#include "sdl/SdlPlatform.h"

#include <functional>

class DesktopRun {
public:
    // What the run tells the game; any of them may be empty.
    struct GameHooks {
        std::function<void()> start;           // builds the first scene (else an empty scene runs)
        std::function<void()> end;             // once the frame loop stops, before any teardown
        std::function<void()> enterBackground; // the window was minimised
        std::function<void()> enterForeground; // and restored
    };
    // Runs to the end and returns the exit code.
    static int run(const CommandLine& line, const GameHooks& game);
    static int run(const CommandLine& line, const std::function<void()>& startGame)
    {
        GameHooks game;
        game.start = startGame;
        return run(line, game);
    }

    // The options of the current run (defaults before run() starts).
    static const CommandLine& options();
    // The host settings of the current run: the stored desktop_settings.json, then the host members
    // of the --settings file over it. Null outside run().
    static const DesktopSettings* hostSettings();
    // Where typed text goes while a text field is attached; by default the engine's IMEDispatcher.
    static void setTextInputSink(engine::TextInputSink sink);

    // The folder the executable lies in ("" when unknown); the default resources are beside it.
    static std::string executableFolder();
};
