// An account file that exists but cannot be read: the login scene tells the player before a login
// makes a new guest, and the guest login that follows keeps the file aside instead of overwriting it.
#include "SessionFixture.h"

#include "app/CLTopLayerScene.h"
#include "Common/DlgLayerBtnA.h"
#include "net/HostPlatform.h"

#include <filesystem>

using namespace sessiontest;

namespace {

// Answers the login facts with a network.
class NetworkHost : public HostPlatform {
public:
    bool hasMethod(const HostMethod& method) const override { return method.name == "getLoginGameInfo"; }
    void callVoidMethod(const HostMethod& method, const std::vector<HostValue>& /*args*/) override
    {
        if (method.name == "getLoginGameInfo")
            CLHostBridge::sharedHostBridge()->deliverLoginGameInfo(1, 1, "test client", "test-device");
    }
    bool callGetInstance(const HostMethod& /*method*/) override { return true; }
};

class AccountFileTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        CLHostBridge::sharedHostBridge()->setHostPlatform(&host);
        // The resource check asks a port that refuses, so it ends at once.
        LoopbackPeer closed;
        const int port = closed.port();
        closed.shutDown();
        CLChangeString::sharedChangeString()->SetChangeString(
            "RESOURCE_URL", "http://127.0.0.1:" + std::to_string(port) + "/resource/version/");
    }
    void TearDown() override
    {
        // The check's answer is let in while the game layer is still there.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!game()->getChildByTag(CLTopLayerScene::kVersionDialogTag) && std::chrono::steady_clock::now() < deadline) {
            step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        CLHostBridge::sharedHostBridge()->setHostPlatform(nullptr);
        SessionTest::TearDown();
    }

    std::string accountPath() const { return JsonDataManager::localStatePath(JsonDataManager::kAccountFile); }
    // An account file the client cannot read: larger than any local file may be (sparse).
    void makeUnreadableAccount() const
    {
        testsupport::writeFile(accountPath(), "{\"password\":\"mine\",\"userid\":\"me\"}");
        std::filesystem::resize_file(accountPath(), JsonDataManager::kMaxDataFileBytes + 1);
    }
    std::vector<std::string> keptAccounts() const
    {
        std::vector<std::string> kept;
        for (const auto& entry : std::filesystem::directory_iterator(writable.path()))
            if (entry.path().filename().string().rfind(JsonDataManager::kKeptAccountPrefix, 0) == 0)
                kept.push_back(entry.path().filename().string());
        return kept;
    }

    NetworkHost host;
};

} // namespace

TEST_F(AccountFileTest, TheLoginSceneSaysSoWhenTheAccountFileCannotBeRead)
{
    struct Case {
        const char* name;
        bool unreadable;
        const char* text; // nullptr: no account file
    };
    const Case cases[] = {
        {"unreadable", true, nullptr},
        {"usable", false, "{\"password\":\"p\",\"userid\":\"u\"}"},
        {"none", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(accountPath());
        if (c.unreadable)
            makeUnreadableAccount();
        else if (c.text)
            testsupport::writeFile(accountPath(), c.text);
        CLTopLayerScene* login = CLTopLayerScene::create();
        ASSERT_NE(login, nullptr);
        manager()->ChangeScene(login);
        auto* notice = dynamic_cast<DlgLayerBtnA*>(login->getChildByTag(CLTopLayerScene::kAccountDialogTag));
        ASSERT_EQ(notice != nullptr, c.unreadable);
        if (!notice)
            continue;
        const std::string expected = CLChangeString::sharedChangeString()->GetChangeString("AccountUnreadable");
        EXPECT_NE(expected, CLChangeString::kNotFound);
        EXPECT_EQ(notice->pMessageLabel->getString(), expected);
        // The button closes the notice; the file stays as it is until a login must write one.
        notice->pOkBtn->click(notice->pOkBtn);
        step(0);
        EXPECT_EQ(login->getChildByTag(CLTopLayerScene::kAccountDialogTag), nullptr);
        EXPECT_EQ(std::filesystem::file_size(accountPath()), JsonDataManager::kMaxDataFileBytes + 1);
        EXPECT_TRUE(keptAccounts().empty());
    }
}

TEST_F(AccountFileTest, AGuestLoginKeepsTheUnreadableAccountFileAsideAndWritesTheNewOne)
{
    makeUnreadableAccount();
    connect();
    deliver("{\"msgid\":2,\"result\":0,\"userid\":\"guest-9\",\"password\":\"pw-9\"}");
    std::string userid, password;
    ASSERT_TRUE(JsonDataManager::shardJDManager()->ReadAccountRecord(userid, password));
    EXPECT_EQ(userid, "guest-9");
    const std::vector<std::string> kept = keptAccounts();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(writable.path() + kept[0]), JsonDataManager::kMaxDataFileBytes + 1);
}
