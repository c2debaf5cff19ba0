/*
 * Turns the text of a settings file into run options on a CommandLine and host settings on a
 * DesktopSettings. apply parses the text and applyObject hands each member to one of the two
 * targets. A member that neither takes goes to refuse, whose result decides whether the loop goes
 * on or the call fails. Members take effect one by one as they are met, with no rollback.
 */
#include "SettingsFile.h"

#include "CommandLine.h"
#include "DesktopSettings.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <json/reader.h>

#include <memory>

namespace {

// One member refused: the strict mode stops with it, the lenient one logs it and goes on.
bool refuse(SettingsFile::Mode mode, const std::string& origin, const std::string& problem, std::string& error)
{
    if (mode == SettingsFile::Mode::Strict) {
        error = origin + ": " + problem;
        return false;
    }
    engine::logWarning("settings: %s: %s; ignored", origin.c_str(), problem.c_str());
    return true;
}

} // namespace

bool SettingsFile::readFile(const std::string& path, std::string& text)
{
    // On failure `text` is left as it was.
    const auto bytes = engine::FileUtils::readFile(path, kMaxBytes);
    if (!bytes)
        return false;
    text.assign(bytes->begin(), bytes->end());
    return true;
}

bool SettingsFile::apply(const std::string& text, const std::string& origin, Mode mode, CommandLine* line,
                         DesktopSettings* host, std::string& error, Json::Value* hostMembers)
{
    // With the builder's defaults, comments in the text are accepted and a repeated key keeps its
    // last value.
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string problem;
    // Text such as [1] parses but is no object; `problem` is then empty and the message ends
    // without a reason.
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &problem) || !root.isObject()) {
        error = origin + ": not a JSON object" + (problem.empty() ? "" : ": " + problem);
        if (mode == Mode::Lenient)
            engine::logError("settings: %s", error.c_str());
        return false;
    }
    return applyObject(root, origin, mode, line, host, error, hostMembers);
}

bool SettingsFile::applyObject(const Json::Value& root, const std::string& origin, Mode mode, CommandLine* line,
                               DesktopSettings* host, std::string& error, Json::Value* hostMembers)
{
    if (!root.isObject()) {
        error = origin + ": not a JSON object";
        return false;
    }
    // jsoncpp keeps members sorted by name, so in strict mode the problem reported is the first by
    // name, not by place in the file.
    for (const std::string& name : root.getMemberNames()) {
        const Json::Value& value = root[name];
        if (CommandLine::isOption(name)) {
            if (line) {
                std::string problem;
                // refuse runs only if applyOption failed, and gives false only in strict mode; a
                // lenient run falls through to the next member.
                if (!CommandLine::applyOption(*line, name, value, problem) && !refuse(mode, origin, problem, error))
                    return false;
                continue;
            }
            // Reached only without a CommandLine: a name that is also a host setting goes on to
            // host->set below, while {"frames": 60}, if only an option, is refused here.
            if (!host || !DesktopSettings::isSetting(name)) {
                if (!refuse(mode, origin, "\"" + name + "\" is a run option, read from the command line or --settings",
                            error))
                    return false;
                continue;
            }
        }
        if (!host || !DesktopSettings::isSetting(name)) {
            if (!refuse(mode, origin, "unknown setting \"" + name + "\"", error))
                return false;
            continue;
        }
        if (!host->set(name, value)) {
            if (!refuse(mode, origin, "\"" + name + "\" has a value of the wrong type", error))
                return false;
            continue;
        }
        // Copied only after set accepted the value, so refused members and run options never get
        // in.
        if (hostMembers)
            (*hostMembers)[name] = value;
    }
    return true;
}
