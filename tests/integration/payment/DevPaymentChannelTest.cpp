// The desktop host's development payment channel and the server's development provider together:
// the player's yes becomes a payment the server was notified of, and only then the channel's
// success callback; a payment the provider does not take gives no callback and credits nothing.
#include "DesktopHost.h"
#include "DesktopSettings.h"
#include "ServerFixture.h"

#include "net/CLHostBridge.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Ref.h"

#include <chrono>
#include <thread>

using namespace servertest;

namespace {

class PaymentListener : public CLHostListener {
public:
    void onPaySuccess(int channel, const std::string& status) override
    {
        payments.push_back(std::to_string(channel) + " " + status);
    }
    std::vector<std::string> payments;
};

class DevPaymentChannel : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        engine::MainThreadQueue::getInstance().drain();
        bridge().reset();
        bridge().setListener(&listener);
    }
    void TearDown() override
    {
        engine::MainThreadQueue::getInstance().drain();
        bridge().reset();
        engine::AutoreleasePool::getInstance().drain();
        ServerFixture::TearDown();
    }
    static CLHostBridge& bridge() { return *CLHostBridge::sharedHostBridge(); }

    // Runs the frame loop's queue until `done` holds, for at most 5 s (the provider answers through
    // the HTTP client's thread).
    template <typename Done>
    bool runFramesUntil(Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            engine::MainThreadQueue::getInstance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    bool payOrder(const Json::Value& order, const std::string& amount)
    {
        return bridge().setpayinfo("一张购物卡", "63", amount, "p1", "", order["oid"].asString(), order["ui_id"].asString(),
                                   order["callbackurl"].asString());
    }

    testsupport::TempFolder scratch{"devpay-channel"};
    DesktopSettings settings;
    PaymentListener listener;
};

} // namespace

TEST_F(DevPaymentChannel, AConfirmedPaymentIsNotifiedBeforeTheChannelReportsIt)
{
    DesktopHost host(settings, scratch.dir().string());
    host.install();
    auto bot = guest();
    const int before = bot->loginReply()["moneys"].asInt();
    Json::Value order;
    ASSERT_TRUE(bot->request(121, object({{"no", 63}, {"num", 1}}), 122, order));
    ASSERT_EQ(resultOf(order), 0);

    ASSERT_TRUE(payOrder(order, "6"));
    ASSERT_TRUE(runFramesUntil([&] { return !listener.payments.empty(); }));
    EXPECT_EQ(listener.payments, std::vector<std::string>{"1 success"});
    Json::Value wealth;
    ASSERT_TRUE(bot->await(119, wealth));
    EXPECT_EQ(wealth["moneys"].asInt(), before + 6);
    Json::Value confirmed;
    ASSERT_TRUE(bot->request(123, object({{"oid", order["oid"]}}), 124, confirmed));
    EXPECT_EQ(resultOf(confirmed), 0);
}

TEST_F(DevPaymentChannel, APaymentTheProviderDoesNotTakeGivesNoCallbackAndNoCards)
{
    DesktopHost host(settings, scratch.dir().string());
    host.install();
    auto bot = guest();
    Json::Value order;
    ASSERT_TRUE(bot->request(121, object({{"no", 63}, {"num", 1}}), 122, order));

    std::string log;
    engine::Log::startCapture();
    ASSERT_TRUE(payOrder(order, "5")); // not the order's amount: the server refuses the notification
    EXPECT_TRUE(runFramesUntil([&] {
        log += engine::Log::stopCapture();
        engine::Log::startCapture();
        return log.find("did not take") != std::string::npos;
    }));
    log += engine::Log::stopCapture();
    EXPECT_TRUE(listener.payments.empty());
    EXPECT_NE(log.find("wrong amount"), std::string::npos) << log;
    Json::Value confirmed;
    ASSERT_TRUE(bot->request(123, object({{"oid", order["oid"]}}), 124, confirmed));
    EXPECT_EQ(resultOf(confirmed), 41);

    // The player says no: nothing is asked of the provider.
    settings.setPaymentAutoConfirm(false);
    ASSERT_TRUE(payOrder(order, "6"));
    engine::MainThreadQueue::getInstance().drain(); // the answer comes on the next frame
    engine::MainThreadQueue::getInstance().drain();
    EXPECT_TRUE(listener.payments.empty());
    ASSERT_TRUE(bot->request(123, object({{"oid", order["oid"]}}), 124, confirmed));
    EXPECT_EQ(resultOf(confirmed), 41);
}
