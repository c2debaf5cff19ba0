/*
 * Registers callbacks with the shared notification center, posts names and compares the letters
 * the callbacks append to a log. An observer is identified by a pointer together with a name; the
 * local ints just lend their addresses.
 */
#include "engine/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::test {
namespace {

// The center is one instance for the whole process. Resetting it on both sides of a test drops
// callbacks that hold references to locals of a finished test.
struct NotificationCenterTest : ::testing::Test {
    void SetUp() override { NotificationCenter::getInstance().reset(); }
    void TearDown() override { NotificationCenter::getInstance().reset(); }
    NotificationCenter& center() { return NotificationCenter::getInstance(); }
};

TEST_F(NotificationCenterTest, PostsReachObserversOfTheNameInOrder)
{
    std::string log;
    int a = 0, b = 0;
    center().addObserver(&a, [&](Ref*) { log += "a"; }, "come_to_foreground");
    center().addObserver(&b, [&](Ref*) { log += "b"; }, "come_to_foreground");
    center().addObserver(&b, [&](Ref*) { log += "x"; }, "other");
    EXPECT_EQ(center().postNotification("come_to_foreground"), 2u);
    EXPECT_EQ(log, "ab");
    center().addObserver(&a, [&](Ref*) { log += "A"; }, "come_to_foreground"); // replaces a's callback
    center().removeObserver(&b, "come_to_foreground");
    log.clear();
    center().postNotification("come_to_foreground");
    EXPECT_EQ(log, "A");
    // A name without observers is no error; the post reports that it reached none.
    EXPECT_EQ(center().postNotification("nobody listens"), 0u);
}

TEST_F(NotificationCenterTest, ChangesWhilePostingApplyAfterwards)
{
    std::string log;
    int a = 0, b = 0, c = 0;
    bool first = true;
    center().addObserver(&a, [&](Ref*) {
        log += "a";
        if (!first)
            return;
        first = false;
        center().removeAllObservers(&b);                          // b is not called
        center().addObserver(&c, [&](Ref*) { log += "c"; }, "n"); // c joins the next post
    }, "n");
    center().addObserver(&b, [&](Ref*) { log += "b"; }, "n");
    // Observer a runs first and removes b, which must be skipped although its turn in this same
    // post was still to come.
    center().postNotification("n");
    EXPECT_EQ(log, "a");
    log.clear();
    center().postNotification("n");
    EXPECT_EQ(log, "ac");
    EXPECT_FALSE(center().hasObserver(&b, "n"));
}

} // namespace
} // namespace engine::test
