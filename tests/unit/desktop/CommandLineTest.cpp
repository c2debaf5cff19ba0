// The command line and its setting-file equivalent: every flag, the checks of their values, and
// flags winning over the file.
#include "CommandLine.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

// Hands argument lists and JSON text to CommandLine's static functions and reads the result back
// from its public fields, without starting the program. An empty error means the input was
// accepted, so the tests assert on it before they look at other fields. Settings take two routes
// here: parse opens the file named by --settings, while applySettings gets the text directly
// together with a name to put in its errors.
TEST(CommandLine, EveryFlag)
{
    const CommandLine line = CommandLine::parse({"--resources", "/r", "--writable", "/w", "--window", "480x720",
                                                 "--gateway", "127.0.0.1:9001", "--resource-url", "http://127.0.0.1:9/x",
                                                 "--script", "s.txt", "--fixed-step", "--speed", "12.5", "--frames", "60", "--seconds", "2.5",
                                                 "--log", "l.txt", "--platform", "3"});
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.resources, "/r");
    EXPECT_EQ(line.writable, "/w");
    EXPECT_FALSE(line.headless);
    EXPECT_EQ(line.windowWidth, 480);
    EXPECT_EQ(line.windowHeight, 720);
    EXPECT_EQ(line.gateway, "127.0.0.1:9001");
    EXPECT_EQ(line.resourceUrl, "http://127.0.0.1:9/x");
    EXPECT_EQ(line.script, "s.txt");
    EXPECT_TRUE(line.fixedStep);
    EXPECT_DOUBLE_EQ(line.speed, 12.5);
    EXPECT_EQ(line.frames, 60);
    EXPECT_DOUBLE_EQ(line.seconds, 2.5);
    EXPECT_EQ(line.log, "l.txt");
    EXPECT_EQ(line.platform, 3);
    // Flags that are not given leave their defaults. The -1 for frames marks an absent --frames,
    // since giving -1 on the command line is refused.
    const CommandLine defaults = CommandLine::parse(std::vector<std::string>{"--headless"});
    EXPECT_TRUE(defaults.headless);
    EXPECT_EQ(defaults.windowWidth, 640);
    EXPECT_EQ(defaults.windowHeight, 960);
    EXPECT_EQ(defaults.frames, -1);
    EXPECT_DOUBLE_EQ(defaults.speed, -1);
}

TEST(CommandLine, RefusesBadValues)
{
    // Each row breaks one rule: a missing value, a malformed one or one out of range. "0x10" is a
    // window of width 0 and height 10, not a hexadecimal number.
    const std::vector<std::vector<std::string>> cases = {
        {"--window", "640"}, {"--window", "0x10"}, {"--window", "9000x10"}, {"--window", "axb"},
        {"--frames", "-1"}, {"--frames"}, {"--seconds", "0"}, {"--seconds", "nan"},
        {"--speed", "0"}, {"--speed", "-2"}, {"--speed", "1001"},
        {"--gateway", "localhost"}, {"--gateway", "h:0"}, {"--gateway", "h:70000"}, {"--gateway", ":80"},
        {"--platform", "x"}, {"--bogus"}, {"stray"}, {"--settings"}, {"--settings", "/nonexistent/s.json"},
    };
    for (const auto& args : cases) {
        const CommandLine line = CommandLine::parse(args);
        EXPECT_NE(line.error, "") << args[0] << (args.size() > 1 ? " " + args[1] : "");
    }
}

TEST(CommandLine, SettingFileGivesTheSameOptionsAndFlagsWin)
{
    const testsupport::TempFolder scratch("settings");
    const std::filesystem::path path = scratch.dir() / "settings.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before parse opens it.
    std::ofstream(path) << R"({"resources": "/from-file", "window": "320x480", "headless": true, "frames": 12,
                              "gateway": "127.0.0.1:7000", "fixed-step": false})";
    const CommandLine line = CommandLine::parse({"--settings", path.string(), "--frames", "5"});
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.resources, "/from-file");
    EXPECT_EQ(line.windowWidth, 320);
    EXPECT_TRUE(line.headless);
    EXPECT_FALSE(line.fixedStep);
    // The file says 12 and the flag says 5, so 5 shows that the flag won.
    EXPECT_EQ(line.frames, 5);
    EXPECT_EQ(line.gateway, "127.0.0.1:7000");

    struct Case {
        const char* text;
    };
    const Case bad[] = {{"[1]"}, {"{\"frames\": \"many\"}"}, {"{\"headless\": 1}"}, {"{\"colour\": \"red\"}"},
                        {"{\"window\": [1, 2]}"}, {"{"}};
    for (const Case& c : bad) {
        CommandLine fromFile;
        EXPECT_FALSE(CommandLine::applySettings(fromFile, c.text, "s.json")) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the error begins with the given name.
        EXPECT_EQ(fromFile.error.rfind("s.json: ", 0), 0u) << fromFile.error;
    }
}

TEST(CommandLine, SplitsTheGateway)
{
    std::string host;
    int port = 0;
    // Host and port are output parameters, so the split must succeed before their values mean
    // anything.
    ASSERT_TRUE(CommandLine::splitGateway("127.0.0.1:8001", host, port));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 8001);
    EXPECT_FALSE(CommandLine::splitGateway("127.0.0.1", host, port));
}
