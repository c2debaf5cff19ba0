// Host callbacks made on a thread of the host's own reach the game only on the frame loop.
#include "LoopbackPeer.h"

#include "net/CLHostBridge.h"
#include "net/CLHostNative.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Records the user ids it is given and checks that each call arrives on the thread that created
// the listener.
class CountingListener : public CLHostListener {
public:
    void onLoginSdkSuccess(int, const std::string& uid, const std::string&) override
    {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        uids.push_back(uid);
    }
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> uids;
};

TEST(HostCallbackThread, CallbacksFromAnotherThreadRunWhenTheFrameLoopDrains)
{
    // The queue is shared by the process, so callbacks left by earlier tests are run before this
    // listener is attached.
    engine::MainThreadQueue::getInstance().drain();
    CLHostBridge* bridge = CLHostBridge::sharedHostBridge();
    bridge->reset();
    CountingListener listener;
    bridge->setListener(&listener);

    std::thread host([] {
        for (int i = 0; i < 50; ++i)
            Java_com_shelvio_cn_Shelvio_nativeLoginSdkSuccess(("uid" + std::to_string(i)).c_str(), "s");
    });
    // After the join all 50 callbacks have been made, so an empty list proves they were queued and
    // not merely late.
    host.join();
    EXPECT_TRUE(listener.uids.empty());
    EXPECT_EQ(bridge->getnLoginSuccessCount(), 0);

    engine::MainThreadQueue::getInstance().drain();
    // Stops on a wrong count, since front() and back() may not be called on an empty vector.
    ASSERT_EQ(listener.uids.size(), 50u);
    EXPECT_EQ(listener.uids.front(), "uid0");
    EXPECT_EQ(listener.uids.back(), "uid49");
    // The callbacks run in the order they were made, so the last id is the one that stays.
    EXPECT_EQ(bridge->getsChannelUid(), "uid49");
    bridge->reset();
}

} // namespace
