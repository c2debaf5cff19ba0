// The prize details panel of the examination: its texts from the stamp record and the reply, the
// terminal line and link, the exchange codes, and the exchange-platform link with and without a
// bound phone.
#include "PrizeFixture.h"

#include "net/CLHostBridge.h"
#include "net/HostPlatform.h"

#include <algorithm>

namespace prizetest {
namespace {

// The host side: it has the web view and browser methods and records each call.
class WebHost : public HostPlatform {
public:
    // Names outside these three are reported as absent, so the bridge sees a host that offers just
    // the web view, the browser and the instance getter.
    bool hasMethod(const HostMethod& method) const override
    {
        return method.name == "openWebview" || method.name == "openUrl" || method.name == "getInstance";
    }
    void callVoidMethod(const HostMethod& method, const std::vector<HostValue>& args) override
    {
        // Keeps the method name and the text of the first argument, which is the address for both
        // link methods; a call without arguments is recorded with an empty string.
        calls.emplace_back(method.name, args.empty() ? std::string() : args[0].text);
    }
    bool callGetInstance(const HostMethod& /*method*/) override { return true; }

    std::vector<std::pair<std::string, std::string>> calls;
};

class PrizeDetails : public PrizeTest {
protected:
    void SetUp() override
    {
        PrizeTest::SetUp();
        CLHostBridge::sharedHostBridge()->setHostPlatform(&host);
    }
    void TearDown() override
    {
        // The bridge holds a plain pointer to the host member, so it is cleared before the fixture
        // and that member go away.
        CLHostBridge::sharedHostBridge()->setHostPlatform(nullptr);
        PrizeTest::TearDown();
    }
    // Each call enters a new stage and opens a new examination on it, so a test can call it twice;
    // it must then go on with the newly returned panel. Null means that no examination opened.
    PrizeTabview* details(const Json::Value& body = reply())
    {
        enterStage();
        CLStampExamineLayer* layer = open(body);
        return layer ? layer->getpTabview() : nullptr;
    }
    static bool has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    void tapLabel(const engine::Node* label)
    {
        // A fatal check in a helper leaves only the helper, so after a null label the test itself
        // carries on without a tap.
        ASSERT_NE(label, nullptr);
        // The tap lands a quarter of the width in, but at most 20 units: a label 40 wide is tapped
        // at 10, one 200 wide at 20.
        const engine::Size size = label->getContentSize();
        // A point inside the label's box, near its left end where the words are.
        tap(label->convertToWorldSpace(engine::Vec2(std::min(size.width / 4, 20.0f), size.height / 2)));
    }

    WebHost host;
};

TEST_F(PrizeDetails, TextsOfTheStampAndTheTerminalLine)
{
    PrizeTabview* view = details();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getnGoodsNo(), stamp().getnSYS_No());
    // The panel appends the query key to the reply's "site", so that the login code can later be
    // added straight to the end.
    EXPECT_EQ(view->getsBaseAddress(), "http://127.0.0.1:17080/exchange?loginsession=");
    const std::vector<std::string> texts = view->rowTexts();
    EXPECT_EQ(texts.front(), str("PrizeExplain") + stamp().getsSYS_Text());
    EXPECT_TRUE(has(texts, str("Sponsor") + stamp().getsSPR_Caption()));
    EXPECT_TRUE(has(texts, str("Statement")));
    std::string terminal = str("Terminal");
    // Fills the text's placeholder by hand; the two characters of "%s" are swapped for the words.
    // A text without the placeholder would make replace throw, which fails the test.
    terminal.replace(terminal.find("%s"), 2, str("NonsupportTerminal"));
    EXPECT_TRUE(has(texts, terminal));
    // With an empty "excterminal" list the line is plain text and has no link to tap.
    EXPECT_EQ(view->getTerminalLink(), nullptr);

    Json::Value withTerminals = reply();
    withTerminals["excterminal"].append("store-1");
    withTerminals["exccode"].append("CODE-A");
    withTerminals["exccode"].append("CODE-B");
    view = details(withTerminals);
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> more = view->rowTexts();
    terminal = str("Terminal");
    terminal.replace(terminal.find("%s"), 2, str("SuNing"));
    EXPECT_TRUE(has(more, terminal));
    ASSERT_NE(view->getTerminalLink(), nullptr);
    // The exchange codes are the last rows, in the order of the reply.
    EXPECT_EQ(more[more.size() - 2], "CODE-A");
    EXPECT_EQ(more.back(), "CODE-B");
}

TEST_F(PrizeDetails, WebLinksOpenTheHostsWebView)
{
    Json::Value withTerminals = reply();
    withTerminals["excterminal"].append("store-1");
    PrizeTabview* view = details(withTerminals);
    ASSERT_NE(view, nullptr);
    view->OpenGoodsExplain();
    view->OpenExchangeTerminal();
    std::string terminalUrl = str("ExchangeTerminalURL");
    terminalUrl.replace(terminalUrl.find("%d"), 2, std::to_string(stamp().getnSYS_No()));
    // Exactly two also shows that opening the panel calls nothing on the host by itself.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0], std::make_pair(std::string("openWebview"), str("GoodsExplainURL")));
    EXPECT_EQ(host.calls[1], std::make_pair(std::string("openWebview"), terminalUrl));
}

TEST_F(PrizeDetails, PlatformLinkWithoutAPhoneOnlyTellsWhy)
{
    PrizeTabview* view = details();
    ASSERT_NE(view, nullptr);
    // The case rests on the fixture's player having no phone bound, so that is checked before the
    // tap.
    ASSERT_TRUE(user()->getsPhone().empty());
    tapLabel(view->getPlatformLink());
    EXPECT_TRUE(sentOf(151).empty());
    const std::vector<std::string> shown = tips();
    EXPECT_TRUE(has(shown, str("PlatformVerification")));
}

TEST_F(PrizeDetails, PlatformLinkWithAPhoneLogsInAndOpensTheAddress)
{
    user()->setsPhone("13800000000");
    PrizeTabview* view = details();
    ASSERT_NE(view, nullptr);
    tapLabel(view->getPlatformLink());
    // With a phone bound the tap sends request 151 and puts up the wait display; the browser opens
    // only once reply 152 has brought the code.
    ASSERT_EQ(sentOf(151).size(), 1u);
    EXPECT_TRUE(waitShown());

    Json::Value login(Json::objectValue);
    login["msgid"] = 152;
    login["result"] = 0;
    login["verifycode"] = "abc123";
    deliver(login);
    EXPECT_FALSE(waitShown());
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].first, "openUrl");
    // The address is the base with the verify code put at its end, followed by the player's
    // number: "...?loginsession=" + "abc123" + "&cusno=u1".
    EXPECT_EQ(host.calls[0].second, "http://127.0.0.1:17080/exchange?loginsession=abc123&cusno=u1");

    // No code, or no platform address: nothing opens.
    login.removeMember("verifycode");
    deliver(login);
    Json::Value noSite = reply();
    noSite["site"] = "";
    view = details(noSite);
    ASSERT_NE(view, nullptr);
    // Called directly with a good code, so the empty "site" is the one thing that can stop it.
    view->_OpenUrl("abc123");
    // The count stays at 1 from the successful login, which covers both the reply without a code
    // and the panel without an address.
    EXPECT_EQ(host.calls.size(), 1u);
}

} // namespace
} // namespace prizetest
