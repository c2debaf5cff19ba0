/*
 * Drives the static MobClickCpp calls with a recording sink and compares the text lines it
 * collects, so both the order of the calls and the dropped ones are visible. The fixture attaches
 * its sink before a test and detaches it afterwards. The run state sits behind static calls and
 * outlives a fixture, so both tests close a run they started with end().
 */
#include "net/MobClickCpp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingSink : public AnalyticsSink {
public:
    void onStart(const std::string& channel, bool key) override
    {
        records.push_back("start " + channel + (key ? " key" : " nokey"));
    }
    void onEvent(const std::string& id, const std::string& label) override
    {
        records.push_back("event " + id + (label.empty() ? "" : " " + label));
    }
    void onBackground() override { records.push_back("background"); }
    void onForeground() override { records.push_back("foreground"); }
    void onEnd() override { records.push_back("end"); }
    std::vector<std::string> records;
};

class MobClickCppTest : public ::testing::Test {
protected:
    void SetUp() override { MobClickCpp::setSink(&sink); }
    // The sink is a member of the fixture, so it is detached before the fixture is destroyed.
    void TearDown() override { MobClickCpp::setSink(nullptr); }
    RecordingSink sink;
};

TEST_F(MobClickCppTest, RecordsTheRunInOrder)
{
    MobClickCpp::event("401"); // before start: dropped
    MobClickCpp::start("0123456789abcdef01234567", "360");
    MobClickCpp::event("401");
    MobClickCpp::event("101", "shelf-3");
    MobClickCpp::enterBackground();
    MobClickCpp::enterForeground();
    MobClickCpp::end();
    MobClickCpp::event("402"); // after end: dropped
    EXPECT_EQ(sink.records, (std::vector<std::string>{"start 360 key", "event 401", "event 101 shelf-3",
                                                      "background", "foreground", "end"}));
}

TEST_F(MobClickCppTest, ApplicationKeyMustBe24LowerCaseHexDigits)
{
    struct Case {
        const char* key;
        bool valid;
    };
    const Case cases[] = {{"0123456789abcdef01234567", true}, {"0123456789ABCDEF01234567", false},
                          {"0123456789abcdef0123456", false}, {"0123456789abcdef012345678", false},
                          {"", false},                        {"0123456789abcdefg1234567", false}};
    for (const Case& c : cases)
        EXPECT_EQ(MobClickCpp::isValidAppKey(c.key), c.valid) << c.key;

    // A start with an unusable key is still reported, only marked nokey.
    MobClickCpp::start("", "360");
    EXPECT_EQ(sink.records, std::vector<std::string>{"start 360 nokey"});
    // Ends the run so that a later test begins outside one.
    MobClickCpp::end();
}

} // namespace
