/*
 * Reads a script of one command per line and plays it against the running game, a little on each
 * frame. load parses and checks the whole text first, so step can convert arguments without
 * testing them again. update calls step on the current command until it answers true, then moves
 * on within the same frame; false means the command needs another frame or has failed. m_started
 * and m_elapsed belong to the current command and are reset when it ends. An include is loaded
 * only when its turn comes, and its commands are put in right behind it.
 */
#include "ScriptRunner.h"

#include "NodeDump.h"

#include "app/CLSceneLayer.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScriptHooks.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

constexpr float kDefaultTimeout = 10.0f;

// Leaves out untouched on failure, which argument relies on for its fallback. Trailing characters,
// "inf" and "nan" are refused.
bool toNumber(const std::string& text, float& out)
{
    if (text.empty() || text.size() > 24)
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value))
        return false;
    out = float(value);
    return true;
}

// out is written even when characters are left over ("12a" leaves 12 there), so it counts only
// when the result is true.
bool toInteger(const std::string& text, long& out)
{
    if (text.empty() || text.size() > 12)
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// Scene kinds by name, as the game's scene layers report them; a number is taken as it is.
bool sceneKindOf(const std::string& text, int& kind)
{
    static const std::pair<const char*, int> kNames[] = {{"login", CLScene_TopLayer}, {"city", CLScene_MainScene},
                                                         {"shelves", CLScene_ShelfScene}, {"pve", CLScene_PveScene},
                                                         {"pvp", CLScene_PvpScene}};
    for (const auto& [name, value] : kNames) {
        if (text == name) {
            kind = value;
            return true;
        }
    }
    long n = 0;
    if (!toInteger(text, n) || n < 0 || n > 1000000)
        return false;
    kind = int(n);
    return true;
}

// Checks the arguments of one command; empty when they are right, else what is wrong.
std::string checkArguments(const std::string& name, const std::vector<std::string>& args, const std::string& rest)
{
    float f = 0;
    long n = 0;
    int kind = 0;
    const size_t count = args.size();
    // A timeout may be missing, but one that is given must be above zero: "wait-node a 0" is
    // refused.
    auto optionalTimeout = [&](size_t at) { return count <= at || (toNumber(args[at], f) && f > 0); };
    if (name == "wait")
        return count == 1 && toNumber(args[0], f) && f >= 0 ? "" : "wait needs SECONDS";
    if (name == "wait-scene")
        return (count == 1 || count == 2) && sceneKindOf(args[0], kind) && optionalTimeout(1) ? "" : "wait-scene needs KIND [TIMEOUT]";
    if (name == "wait-node")
        return (count == 1 || count == 2) && optionalTimeout(1) ? "" : "wait-node needs PATH [TIMEOUT]";
    if (name == "tap")
        return count == 2 && toNumber(args[0], f) && toNumber(args[1], f) ? "" : "tap needs X Y";
    if (name == "tap-node")
        return count == 1 ? "" : "tap-node needs PATH";
    if (name == "drag") {
        bool ok = count == 5;
        for (size_t i = 0; ok && i < 5; ++i)
            ok = toNumber(args[i], f);
        // f still holds the last number read, the SECONDS; zero is allowed and makes step end the
        // drag on its second call.
        return ok && f >= 0 ? "" : "drag needs X1 Y1 X2 Y2 SECONDS";
    }
    if (name == "key")
        return count == 1 && args[0] == "back" ? "" : "key knows only \"back\"";
    if (name == "type")
        return !rest.empty() ? "" : "type needs TEXT";
    if (name == "screenshot" || name == "dump")
        return count == 1 ? "" : name + " needs FILE";
    if (name == "wait-file" || name == "include")
        return (count == 1 || count == 2) && optionalTimeout(1) ? "" : name + " needs FILE [TIMEOUT]";
    if (name == "quit")
        return count == 0 || (count == 1 && toInteger(args[0], n) && n >= 0 && n <= 255) ? "" : "quit takes a CODE of 0 to 255";
    return "unknown command \"" + name + "\"";
}

// "\n" in a typed text stands for Enter.
std::string unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only this pair is replaced; any other backslash, also one at the end of the text, stays
        // as typed.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string seconds(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", double(value));
    return text;
}

engine::Vec2 worldCentre(const engine::Node& node)
{
    const engine::Size size = node.getContentSize();
    return node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// Gives the fallback for a missing argument and also for one that is no number, as with the path
// of tap-node.
float argument(const std::vector<std::string>& args, size_t i, float fallback = 0)
{
    float value = fallback;
    if (i < args.size())
        toNumber(args[i], value);
    return value;
}

} // namespace

std::optional<ScriptRunner> ScriptRunner::load(const std::string& text, const std::string& origin, std::string& error)
{
    ScriptRunner runner;
    runner.m_origin = origin;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A file with Windows line ends leaves the carriage return on the line, where it would end
        // up in typed text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Command command;
        command.line = number;
        std::istringstream first(line);
        if (!(first >> command.name) || command.name[0] == '#')
            continue;
        if (command.name == "type") {
            // The text is the rest of the line as it stands ("#" included).
            const size_t at = line.find("type") + 4;
            // Only one separator after the word is dropped, so further leading spaces belong to
            // the text.
            command.rest = at < line.size() ? line.substr(at + 1) : "";
        } else {
            // The name is read again from the cut line, since "quit#end" came out as one word
            // above and must become "quit".
            std::istringstream words(line.substr(0, line.find('#')));
            words >> command.name;
            for (std::string word; words >> word;)
                command.args.push_back(word);
        }
        const std::string problem = checkArguments(command.name, command.args, command.rest);
        if (!problem.empty()) {
            error = origin + ":" + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
        runner.m_commands.push_back(std::move(command));
    }
    return runner;
}

// Walks the path part by part: "root/3/title" starts at the running scene, takes its child with
// tag 3, or failing that the one named "3", and then the child called "title". Without "root" the
// walk starts at the scene layer. Null when a part is not found or there is no node to start from.
engine::Node* ScriptRunner::findNode(const std::string& path)
{
    std::istringstream parts(path);
    std::string part;
    engine::Node* node = nullptr;
    bool first = true;
    while (std::getline(parts, part, '/')) {
        if (first) {
            first = false;
            if (part == "root") {
                node = engine::Director::getInstance().getRunningScene();
                continue;
            }
            node = engine::ScriptHooks::sceneLayer();
        }
        if (!node)
            return nullptr;
        // A leading or doubled slash gives empty parts, which do not move the walk.
        if (part.empty())
            continue;
        long tag = 0;
        engine::Node* child = toInteger(part, tag) ? node->getChildByTag(int(tag)) : nullptr;
        node = child ? child : node->getChildByName(part);
    }
    // An empty path never enters the loop and means the scene layer itself.
    if (first)
        return engine::ScriptHooks::sceneLayer();
    return node;
}

// Ends the run with exit code 1 and a message such as "a.txt:3: wait-node shop: no such node after
// 10 s". Callers in step still have to return false, so that update stops at this command.
void ScriptRunner::fail(const Command& command, const std::string& why)
{
    std::string line = command.name;
    for (const std::string& arg : command.args)
        line += " " + arg;
    m_failure = (command.origin.empty() ? m_origin : command.origin) + ":" + std::to_string(command.line) + ": " + line + ": " + why;
    m_exitCode = 1;
    m_finished = true;
}

bool ScriptRunner::spliceInclude(const Command& command)
{
    std::ifstream in(command.args[0], std::ios::binary);
    if (!in.is_open()) {
        fail(command, "the file could not be read");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<ScriptRunner> included = load(text.str(), command.args[0], error);
    if (!included) {
        fail(command, error);
        return false;
    }
    // Commands keep the line numbers of their own file; a failure names that file's line.
    for (Command& c : included->m_commands)
        c.origin = command.args[0];
    // command refers to an element of m_commands, and the insert may move that storage, so nothing
    // may read it after this. The new commands land behind the include, which update then steps
    // over.
    m_commands.insert(m_commands.begin() + std::ptrdiff_t(m_next + 1), std::make_move_iterator(included->m_commands.begin()),
        std::make_move_iterator(included->m_commands.end()));
    return true;
}

// Always true, so quit can return it as a finished step, and update negates it to say the script
// is over.
bool ScriptRunner::finishWith(int code)
{
    m_exitCode = code;
    m_finished = true;
    return true;
}

// False once the script is over, by success or failure. Time counts only from the second call on a
// command: with dt 0.25, "wait 1" starts at 0, stands at 0.25 on the next call and ends on the
// fifth.
bool ScriptRunner::update(float dt)
{
    if (m_finished)
        return false;
    if (m_started)
        m_elapsed += dt;
    while (!m_finished) {
        if (m_next >= m_commands.size())
            return !finishWith(0);
        if (!step(m_commands[m_next]))
            break;
        ++m_next;
        m_started = false;
        // Time left over is not carried on; the next command starts from zero in this same frame.
        m_elapsed = 0;
    }
    return !m_finished;
}

bool ScriptRunner::step(const Command& c)
{
    engine::Director& director = engine::Director::getInstance();
    const bool starting = !m_started;
    m_started = true;
    const float timeout = argument(c.args, 1, kDefaultTimeout);

    // The small allowance keeps a sum of frame times that rounds to just under the target from
    // costing one more frame.
    if (c.name == "wait")
        return m_elapsed + 1e-5f >= argument(c.args, 0);
    if (c.name == "wait-scene") {
        int kind = 0;
        sceneKindOf(c.args[0], kind);
        const std::optional<int> now = engine::ScriptHooks::sceneKind();
        // The goal is tested before the timeout, so a scene that arrives on the last frame still
        // counts.
        if (now && *now == kind)
            return true;
        if (m_elapsed + 1e-5f >= timeout)
            fail(c, "scene kind is " + (now ? std::to_string(*now) : std::string("unknown")) + " after " + seconds(timeout));
        return false;
    }
    if (c.name == "wait-node") {
        if (findNode(c.args[0]))
            return true;
        if (m_elapsed + 1e-5f >= timeout)
            fail(c, "no such node after " + seconds(timeout));
        return false;
    }
    if (c.name == "tap" || c.name == "tap-node") {
        // Touch down on the first frame, up on the next, as a finger does.
        if (starting) {
            engine::Vec2 point(argument(c.args, 0), argument(c.args, 1));
            if (c.name == "tap-node") {
                const engine::Node* node = findNode(c.args[0]);
                if (!node) {
                    fail(c, "no such node");
                    return false;
                }
                point = worldCentre(*node);
            }
            // Kept so that the finger lifts where it came down, even if the node has moved or gone
            // by then.
            m_tapX = point.x;
            m_tapY = point.y;
            director.dispatchTouchBegan(0, point);
            return false;
        }
        director.dispatchTouchEnded(0, engine::Vec2(m_tapX, m_tapY));
        return true;
    }
    if (c.name == "drag") {
        const engine::Vec2 from(argument(c.args, 0), argument(c.args, 1));
        const engine::Vec2 to(argument(c.args, 2), argument(c.args, 3));
        const float seconds = argument(c.args, 4);
        if (starting) {
            director.dispatchTouchBegan(0, from);
            return false;
        }
        // Share of the way covered, at most 1. For a drag from 0 to 100 over 0.5 s at dt 0.25, the
        // calls give a touch at 0, a move to 50, then a move to 100 and the release.
        const float t = seconds <= 0 ? 1.0f : std::min(1.0f, m_elapsed / seconds);
        const engine::Vec2 at(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        director.dispatchTouchMoved(0, at);
        if (t < 1.0f)
            return false;
        director.dispatchTouchEnded(0, to);
        return true;
    }
    if (c.name == "key") {
        director.dispatchBackKey();
        return true;
    }
    if (c.name == "type") {
        if (!m_hooks.typeText) {
            fail(c, "no text input in this run");
            return false;
        }
        if (!m_hooks.typeText(unescaped(c.rest))) {
            fail(c, "no text field is attached");
            return false;
        }
        return true;
    }
    if (c.name == "screenshot") {
        // The picture is taken after one more frame, which a run that skips drawing draws for it.
        if (starting) {
            m_needsPicture = true;
            return false;
        }
        m_needsPicture = false;
        if (!m_hooks.screenshot || !m_hooks.screenshot(c.args[0])) {
            fail(c, "the screenshot could not be written");
            return false;
        }
        return true;
    }
    if (c.name == "dump") {
        // Written aside and renamed, so that a driver waiting for the file never reads half of it.
        const engine::Node* root = findNode("root");
        const std::string aside = c.args[0] + ".part";
        std::error_code ec;
        // The rename runs only when the write succeeded; the comma then makes its error code the
        // result of the test.
        if (!root || !NodeDump::writeFile(*root, aside) || (std::filesystem::rename(aside, c.args[0], ec), ec)) {
            fail(c, root ? "the dump could not be written" : "no running scene");
            return false;
        }
        return true;
    }
    if (c.name == "wait-file" || c.name == "include") {
        // Frames go on, paced to real time, until an outside driver (a test that stops and starts
        // a server, or one that reads the last dump and decides the next taps) creates the file:
        // virtual time then passes as fast as the driver's own steps.
        const auto now = std::chrono::steady_clock::now();
        if (starting)
            m_realStart = now;
        std::error_code ec;
        // An error while looking counts as not there yet, so the wait goes on until the timeout.
        if (std::filesystem::exists(c.args[0], ec))
            return c.name == "wait-file" || spliceInclude(c);
        // Measured on the real clock and not with m_elapsed, because the driver works in real time
        // while dt may be a fixed step.
        if (now - m_realStart >= std::chrono::duration<double>(timeout)) {
            fail(c, "no such file after " + seconds(timeout) + " of real time");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(director.getAnimationInterval()));
        return false;
    }
    if (c.name == "quit") {
        long code = 0;
        if (!c.args.empty())
            toInteger(c.args[0], code);
        return finishWith(int(code));
    }
    // load lets no unknown name through, so this is reached only when checkArguments knows a
    // command that has no branch here.
    fail(c, "unknown command");
    return false;
}
