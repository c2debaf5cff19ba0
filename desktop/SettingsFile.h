// SettingsFile: the one reader of the desktop client's setting files. A setting file is one JSON
// object whose members are run options, named after their command-line flags without the dashes
// ({"resources": "...", "window": "480x720", "headless": true, "frames": 60, ...}), and host
// settings (DesktopSettings: {"channelUserId": "u1", "analyticsAppKey": "...", ...}), in any mix.
//
// Two files are read through it:
// - the file named by `--settings FILE`, strictly: the first unknown member or refused value stops
//   the run with "<file>: <problem>", since a typo in a run's options should not pass unnoticed;
// - "desktop_settings.json" in the writable folder, leniently: unknown members, refused values and
//   run options (which chose that very folder before it was read) are logged with the file's name
//   and skipped, so a stored file never stops the game. Files written before the two kinds shared
//   one reader hold one kind each and read as they always did.
// Stateless; any thread.
#pragma once

#include <json/value.h>

#include <string>

struct CommandLine;
class DesktopSettings;

class SettingsFile {
public:
    static constexpr size_t kMaxBytes = 1024 * 1024;
    enum class Mode { Strict, Lenient };

    // Parses `text` and hands each member to `line` (run options) or `host` (host settings); either
    // may be null, and a member whose target is missing counts as unknown. "headless" is both: it
    // goes to `line` when there is one, else to `host`. `hostMembers`, when given, receives the host
    // members that were taken (to apply them again later over another file). Strict: false at the
    // first problem, `error` set; what was applied before it stays applied. Lenient: false only when
    // the text is not a JSON object (nothing applied); every other problem is logged and skipped.
    [[nodiscard]] static bool apply(const std::string& text, const std::string& origin, Mode mode, CommandLine* line,
                                    DesktopSettings* host, std::string& error, Json::Value* hostMembers = nullptr);
    // The same for a parsed object.
    [[nodiscard]] static bool applyObject(const Json::Value& root, const std::string& origin, Mode mode,
                                          CommandLine* line, DesktopSettings* host, std::string& error,
                                          Json::Value* hostMembers = nullptr);
    // Reads the whole file (at most kMaxBytes); false when it cannot be read.
    [[nodiscard]] static bool readFile(const std::string& path, std::string& text);
};
