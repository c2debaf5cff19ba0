// Runs a script of commands against the running game, one frame at a time, for tests and demos:
//
//   wait SECONDS | wait-scene KIND [TIMEOUT] | wait-node PATH [TIMEOUT] | tap X Y | tap-node PATH
//   drag X1 Y1 X2 Y2 SECONDS | key back | type TEXT | screenshot FILE | dump FILE | quit [CODE]
//   wait-file FILE [TIMEOUT] | include FILE [TIMEOUT]
//
// wait-file runs frames paced to real time (one animation interval of sleep each) until FILE
// exists, for up to TIMEOUT seconds of real time: an outside driver uses it to line up its own
// steps with the script's, whatever the speed of a headless run.
// include waits for FILE in the same way, then reads it as a script and runs its commands in its
// place, before the rest of the script. An outside driver that looks at the screen steers the run
// this way: the script ends each step with `dump STEP.json` and `include NEXT.txt`, the driver reads
// the dump and writes NEXT.txt (under another name first, then renamed, so the runner never reads
// half a file), and NEXT.txt again ends with a dump and an include, or with quit. An included file
// that does not load fails the run with its own line number. A dump is written under a temporary
// name and renamed too, so a dump file that exists is complete.
// One command a line, `#` starts a comment. X and Y are design units, y up. PATH is tags or names
// separated by "/", starting at the game's running scene layer (ScriptHooks), or at the engine's
// running scene when it begins with "root/". A wait that times out (default 10 s) ends the run with
// exit code 1 and the reason; a bad script is refused at load with its line number.
//
// A screenshot is taken one frame after its command starts (needsPicture() says so meanwhile), so
// that a headless run, which skips drawing, draws just the frames it keeps as pictures.
// The runner owns its parsed commands and hooks; it never owns nodes. Frame-loop only: call
// update(dt) once per frame before the director's frame of the same dt.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

class ScriptRunner {
public:
    struct Hooks {
        std::function<bool(const std::string& path)> screenshot; // writes a PNG of the frame
        // Into the attached text field; false when no field takes the keyboard.
        std::function<bool(const std::string& text)> typeText;
    };

    // Parses a script; nothing (and `error` with the line) when a command is unknown or malformed.
    static std::optional<ScriptRunner> load(const std::string& text, const std::string& origin, std::string& error);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Runs what is due after `dt` more seconds; returns false once the script has finished.
    bool update(float dt);
    bool isFinished() const { return m_finished; }
    // 0 when every command succeeded (or the code of `quit`); 1 after a failure.
    int getExitCode() const { return m_exitCode; }
    // Why the run failed ("script.txt:4: wait-node a/b: not found within 5 s"); empty otherwise.
    const std::string& getFailure() const { return m_failure; }
    size_t getCommandCount() const { return m_commands.size(); }
    // True when the coming frame must be drawn: a screenshot takes the frame after its command
    // starts. A headless run draws only those frames.
    bool needsPicture() const { return m_needsPicture; }

    // The node at a path (see above), or null.
    static engine::Node* findNode(const std::string& path);

private:
    struct Command {
        int line = 0;
        std::string name;
        std::vector<std::string> args;
        std::string rest; // everything after the name (for `type`)
        std::string origin; // the included file it came from; empty for the script itself
    };

    // Runs the current command; true when it is done and the next one may start this frame.
    bool step(const Command& command);
    void fail(const Command& command, const std::string& why);
    // Reads an included script and puts its commands right after the current one.
    bool spliceInclude(const Command& command);
    bool finishWith(int code);

    std::string m_origin;
    std::vector<Command> m_commands;
    Hooks m_hooks;
    size_t m_next = 0;
    float m_elapsed = 0;       // seconds spent on the current command
    bool m_started = false;    // the current command has begun (touch down sent, ...)
    std::chrono::steady_clock::time_point m_realStart; // when the current wait-file or include began
    float m_tapX = 0;          // where the current tap went down
    float m_tapY = 0;
    bool m_needsPicture = false;
    bool m_finished = false;
    int m_exitCode = 0;
    std::string m_failure;
};
