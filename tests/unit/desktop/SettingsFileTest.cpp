// The one reader of the two setting files: the --settings file (run options and host settings,
// strict) and the stored desktop_settings.json (host settings, lenient), old files of either kind
// included.
#include "CommandLine.h"
#include "DesktopSettings.h"
#include "SettingsFile.h"

#include "engine/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Puts run options and host settings through two readers with different manners.
// CommandLine::applySettings is strict: a bad member makes it return false with an error.
// DesktopSettings::loadFile skips such members, logs them and still succeeds. Run options go
// straight into the CommandLine fields, while host settings are collected as JSON in hostSettings
// and laid over the stored values later with setAll, so the stored values must be in place first.
TEST(SettingsFile, TheGivenFileMayHoldRunOptionsAndHostSettings)
{
    CommandLine line;
    ASSERT_TRUE(CommandLine::applySettings(
        line, R"({"frames": 3, "headless": true, "channelUserId": "u9", "analyticsAppKey": "k1", "networkType": 2})",
        "s.json"))
        << line.error;
    EXPECT_EQ(line.frames, 3);
    EXPECT_TRUE(line.headless);
    // The host members wait for the host, which reads its stored file first.
    ASSERT_TRUE(line.hostSettings.isObject());
    EXPECT_EQ(line.hostSettings["channelUserId"].asString(), "u9");
    EXPECT_EQ(line.hostSettings["networkType"].asInt(), 2);
    // Members taken as run options are kept out of this object, so setAll gets host settings only.
    EXPECT_FALSE(line.hostSettings.isMember("frames"));
    EXPECT_FALSE(line.hostSettings.isMember("headless"));

    DesktopSettings host;
    // These two calls stand in for values read from the stored file, and they must come before
    // setAll for the given file to win.
    ASSERT_TRUE(host.set("channelUserId", Json::Value("stored")));
    ASSERT_TRUE(host.set("opener", Json::Value("my-opener")));
    EXPECT_TRUE(host.setAll(line.hostSettings));
    EXPECT_EQ(host.getChannelUserId(), "u9");       // the given file wins
    EXPECT_EQ(host.getOpener(), "my-opener");       // what it does not name stays as stored
    EXPECT_EQ(host.getAnalyticsAppKey(), "k1");
}

TEST(SettingsFile, TheGivenFileStopsAtTheFirstBadMember)
{
    // The first two rows have a known name with a value of the wrong type, the third an unknown
    // name. For frames the error uses the flag's spelling, --frames, and the last row is valid
    // JSON but not an object.
    const struct {
        const char* text;
        const char* problem; // part of the error
    } cases[] = {
        {R"({"networkType": "wifi"})", "\"networkType\""},
        {R"({"channelSession": 5})", "\"channelSession\""},
        {R"({"colour": "red"})", "unknown setting \"colour\""},
        {R"({"frames": "many"})", "--frames"},
        {R"(["not", "an", "object"])", "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CommandLine line;
        EXPECT_FALSE(CommandLine::applySettings(line, c.text, "s.json"));
        EXPECT_EQ(line.error.rfind("s.json: ", 0), 0u) << line.error;
        EXPECT_NE(line.error.find(c.problem), std::string::npos) << line.error;
    }
}

TEST(SettingsFile, TheStoredFileSkipsWhatItCannotUseAndStillReadsOldFiles)
{
    const testsupport::TempFolder scratch("settings");
    const std::filesystem::path folder = scratch.dir();
    const struct {
        const char* name;
        const char* text;
        const char* userId;   // expected afterwards
        bool headless;
        const char* logged;   // part of the log, or ""
    } cases[] = {
        {"an old host file", R"({"channelUserId": "old", "headless": true, "networkType": 4})", "old", true, ""},
        {"run options are skipped", R"({"channelUserId": "mix", "frames": 9, "window": "10x10"})", "mix", false,
         "\"frames\" is a run option"},
        {"unknown and mistyped members are skipped", R"({"channelUserId": "ok", "bogus": 1, "networkType": "x"})", "ok",
         false, "unknown setting \"bogus\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / DesktopSettings::kFileName;
        // Every case writes to the same path; opening the stream empties the old file, and the
        // temporary closes it before loadFile reads it.
        std::ofstream(path) << c.text;
        DesktopSettings host;
        // The capture spans only the load, so the text searched below comes from reading this
        // file.
        engine::Log::startCapture();
        EXPECT_TRUE(host.loadFile(path.string()));
        const std::string log = engine::Log::stopCapture();
        EXPECT_EQ(host.getChannelUserId(), c.userId);
        // The stored file may hold headless as a host setting, whereas in a given file it is a run
        // option and goes to CommandLine.
        EXPECT_EQ(host.getHeadless(), c.headless);
        // Rows with no expected text skip the log check. The last row has two bad members, but
        // only the message about bogus is looked for.
        if (*c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
    }
    // A stored file that is no JSON object changes nothing and says so.
    const auto broken = folder / "broken.json";
    std::ofstream(broken) << "{\"channelUserId\": ";
    DesktopSettings untouched;
    EXPECT_FALSE(untouched.loadFile(broken.string()));
    // Comparing the whole JSON with that of a fresh object covers every setting it writes out, so
    // a partly applied file would show up here.
    EXPECT_EQ(untouched.toJson(), DesktopSettings().toJson());
}

TEST(SettingsFile, AGivenFileOfRunOptionsOnlyReadsAsBefore)
{
    const testsupport::TempFolder scratch("settings");
    const std::filesystem::path path = scratch.dir() / "old_run_file.json";
    std::ofstream(path) << R"({"resources": "/r", "window": "320x480", "fixed-step": true})";
    const CommandLine line = CommandLine::parse({"--settings", path.string()});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.resources, "/r");
    EXPECT_EQ(line.windowHeight, 480);
    EXPECT_TRUE(line.fixedStep);
    // In JsonCpp, empty is true for a null value as well as for an object without members, so this
    // holds whether or not the object was ever created.
    EXPECT_TRUE(line.hostSettings.empty());
}

} // namespace
