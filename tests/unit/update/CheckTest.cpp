// The version check: the request address, the reply handling, the retry dialog, the check screen.
#include "UpdateFixture.h"

#include "app/CLTopLayerScene.h"
#include "Common/DlgLayerBtnA.h"
#include "update/VersionLayer.h"

#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include <algorithm>
#include <cmath>

using namespace updatetest;

// Runs the check once for each state of the version file, watching only the address asked and the
// search paths set; the reply lists nothing to install.
TEST_F(UpdateTest, TheRequestCarriesTheInstalledVersionAndTheSearchPathsPreferTheWritableFolder)
{
    struct Case {
        const char* record; // nullptr: no version file
        const char* path;
    };
    // Without a version file the client asks from version 10. A record may hold its number bare or
    // as a string: 12 leads to /resource/version/12 and "13" to /resource/version/13.
    const Case cases[] = {{nullptr, "/resource/version/10"}, {"{\"versions\":12}\n", "/resource/version/12"},
                          {"{\"versions\":\"13\"}\n", "/resource/version/13"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The first case needs the file to be absent, and a later one must not read the record of
        // the case before it. Removing a file that does not exist is no error here.
        std::filesystem::remove(writable.path() + JsonDataManager::kVersionsFile);
        if (c.record)
            writeFile(writable.path() + JsonDataManager::kVersionsFile, c.record);
        server.set(c.path, 200, "{\"resourceList\":null}");
        CLNetResource* checker = CLNetResource::create();
        m_scene->addChild(checker);
        checker->checkResourceRequest();
        EXPECT_EQ(checker->getRequestUrl(), server.url(c.path));
        ASSERT_TRUE(runUntil([&] { return checker->getAnswerCount() == 1; }));
        EXPECT_EQ(server.hits(c.path), 1);
        // The order counts, since an earlier folder wins: a file at the top of the writable folder
        // hides one of the same name below Resources/.
        const std::vector<std::string> expected = {writable.path(), writable.path() + "Resources/"};
        EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), expected);
        // The scene owns the checker, so without this each pass would leave one more of them in
        // it.
        checker->removeFromParentAndCleanup(true);
    }
}

// An empty list is not handled like a null one: here a resource manager is made and the login page
// opens, while a null list opens nothing.
TEST_F(UpdateTest, AnEmptyListStartsNothingAndStillOpensTheLoginPage)
{
    // Names version 11 but lists no package. The check further down that no version file exists
    // shows that a newer number alone is not recorded.
    server.set("/resource/version/10", 200, replyFor({}, 11));
    CLNetResource* checker = startCheck();
    // The screen has to be up while the request travels, or finding it gone at the end would prove
    // nothing.
    ASSERT_NE(checker->getChildByTag(CLNetResource::kVersionLayerTag), nullptr);
    ASSERT_TRUE(finishCheck());

    ASSERT_NE(checker->getResourceManager(), nullptr);
    EXPECT_FALSE(checker->getResourceManager()->isWorking());
    EXPECT_TRUE(checker->getResourceManager()->getItems().empty());
    EXPECT_EQ(checker->getChildByTag(CLNetResource::kVersionLayerTag), nullptr);
    // The whole list of host calls is compared, so opening the page twice would fail as well.
    EXPECT_EQ(host.calls, std::vector<std::string>{"openWebview(" + server.url("/pages/login.html") + ")"});
    EXPECT_FALSE(std::filesystem::exists(writable.path() + JsonDataManager::kVersionsFile));
    // The one request is the version check. The login address is handed to the host, and the
    // client does not fetch it itself.
    EXPECT_EQ(server.log().size(), 1u);
}

TEST_F(UpdateTest, ANullListOrABadReplyRemovesTheCheckScreenAndOpensNothing)
{
    // In turn: a null list, no list at all, text that is not JSON, JSON that is not an object, and
    // an empty body. All come with status 200, so the body alone decides the outcome.
    for (const char* body : {"{\"resourceList\":null,\"version\":12}", "{\"version\":12}", "not json", "[1,2]", ""}) {
        SCOPED_TRACE(body);
        server.set("/resource/version/10", 200, body);
        // The same path is asked in every pass, so hits are compared with the count taken before
        // the request.
        const int before = server.hits("/resource/version/10");
        CLNetResource* checker = CLNetResource::create();
        m_scene->addChild(checker);
        checker->checkResourceRequest();
        ASSERT_TRUE(runUntil([&] { return checker->getAnswerCount() == 1; }));
        EXPECT_EQ(server.hits("/resource/version/10"), before + 1);
        // The check is over with nothing to install: the screen that says it is asking goes.
        EXPECT_EQ(checker->getChildByTag(CLNetResource::kVersionLayerTag), nullptr);
        EXPECT_TRUE(host.calls.empty());
        // A reply that cannot be used is not a failed request: with status 200 there is nothing to
        // retry and no dialog.
        EXPECT_EQ(m_game->getChildByTag(CLNetResource::kRetryDialogTag), nullptr);
        checker->removeFromParentAndCleanup(true);
    }
}

TEST_F(UpdateTest, AFailedRequestShowsTheRetryDialogWhoseButtonAsksAgain)
{
    // The body is a well-formed empty list that would open the login page under status 200. The
    // status has to be looked at first, and the empty host calls below confirm that it was.
    for (int status : {500, 404}) {
        SCOPED_TRACE(status);
        server.set("/resource/version/10", status, "{\"resourceList\":[]}");
        const int before = server.hits("/resource/version/10");
        CLNetResource* checker = startCheck();
        // The dialog hangs on the game layer and not on the checker, so it must be taken away
        // separately when the button is pressed.
        ASSERT_TRUE(runUntil([&] { return m_game->getChildByTag(CLNetResource::kRetryDialogTag) != nullptr; }));
        auto* dialog = dynamic_cast<DlgLayerBtnA*>(m_game->getChildByTag(CLNetResource::kRetryDialogTag));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getLocalZOrder(), CLNetResource::kRetryDialogZOrder);
        EXPECT_TRUE(host.calls.empty());

        // The server is back; the button asks again and the dialog goes.
        server.set("/resource/version/10", 200, replyFor({}, 11));
        dialog->pOkBtn->click(dialog->pOkBtn);
        // One hit is the failed request and the second is the retry.
        ASSERT_TRUE(runUntil([&] { return server.hits("/resource/version/10") == before + 2; }));
        // The server counts a hit before the client has its answer, so the test also waits for the
        // page to open before it looks at what is left on screen.
        ASSERT_TRUE(runUntil([&] { return !host.calls.empty(); }));
        EXPECT_EQ(m_game->getChildByTag(CLNetResource::kRetryDialogTag), nullptr);
        EXPECT_EQ(checker->getChildByTag(CLNetResource::kVersionLayerTag), nullptr);
        // The next pass expects no host calls before its retry, so those of this pass must go.
        host.calls.clear();
        checker->removeFromParentAndCleanup(true);
        dropChecker();
    }
}

TEST_F(UpdateTest, AFailureAnsweredAfterTheGameLayerWentShowsTheDialogOnTheCheckScene)
{
    server.set("/resource/version/10", 500, "{}");
    CLNetResource* checker = startCheck();
    // The game layer goes (and is freed) while the request travels.
    m_game->removeFromParentAndCleanup(true);
    // The layer is freed when the pool drains, so the pointer must not be kept for later use.
    m_game = nullptr;
    // Draining now destroys the layer at once instead of at the end of a frame, and the two checks
    // below depend on that.
    engine::AutoreleasePool::getInstance().drain();
    // With neither a parent node nor a current game layer, the dialog's usual place is gone. The
    // checker must notice this when the answer comes and not hold on to the layer it started with.
    EXPECT_EQ(CLSceneManager::sharedSceneManager()->getpParentNode(), nullptr);
    EXPECT_EQ(CLRealGameLayer::current(), nullptr);
    ASSERT_TRUE(runUntil([&] { return checker->getAnswerCount() > 0; }));
    EXPECT_NE(m_scene->getChildByTag(CLNetResource::kRetryDialogTag), nullptr);
}

TEST_F(UpdateTest, TheCheckScreenShowsTheStretchedBackgroundTheAnimationAndTheOutlinedLine)
{
    // A frame taller than the screen was sized for (640 x 1136 under a 640 x 960 design).
    const engine::Size screen = engine::Director::getInstance().getGlobalSceneSize();
    // For a scene height of 960 this gives 1136. Rounding keeps the frame at whole pixels for
    // other test sizes.
    const float frameHeight = std::round(screen.height * 1136 / 960);
    // Set before the layer is created, so that the layer is built against the taller frame.
    engine::Director::getInstance().setFrameSize(engine::Size(screen.width, frameHeight));
    VersionLayer* layer = VersionLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getContentSize().width, screen.width);
    auto* background = dynamic_cast<engine::Sprite*>(layer->getChildByTag(VersionLayer::kBackgroundTag));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getLocalZOrder(), VersionLayer::kBackgroundZOrder);
    EXPECT_FLOAT_EQ(background->getAnchorPoint().x, 0);
    EXPECT_FLOAT_EQ(background->getAnchorPoint().y, 0);
    // Content height times vertical scale is the height drawn. It must reach the frame height
    // (1136 in the example) and not just the scene height (960), or a strip would stay uncovered.
    EXPECT_NEAR(background->getContentSize().height * background->getScaleY(), frameHeight, 0.01);

    engine::Node* spinner = layer->getChildByTag(VersionLayer::kAnimationTag);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(spinner->getPositionX(), screen.width / 2);

    engine::Node* label = layer->getChildByTag(VersionLayer::kLabelTag);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getPositionX(), screen.width / 2);
    EXPECT_FLOAT_EQ(label->getPositionY(), testsupport::scaled(195));
    EXPECT_FALSE(layer->isTouchEnabled());
}

// On the login scene the retry does not reuse the checker: a new one takes its place under the
// same tag and asks again.
TEST_F(UpdateTest, OnTheLoginSceneTheRetryButtonReplacesTheCheckAndItsDialog)
{
    server.set("/resource/version/10", 503, "busy");
    CLHostBridge::sharedHostBridge()->deliverLoginGameInfo(1, 1, "client", "device");
    step(); // the host's answer reaches the frame loop
    // The login scene is created with the network type already known; the test stops here if the
    // host's answer did not arrive.
    ASSERT_EQ(CLHostBridge::sharedHostBridge()->getnNetworkType(), 1);
    CLTopLayerScene* login = CLTopLayerScene::create();
    ASSERT_NE(login, nullptr);
    m_game->addChild(login);
    auto* first = dynamic_cast<CLNetResource*>(login->getChildByTag(CLTopLayerScene::kVersionCheckTag));
    ASSERT_NE(first, nullptr);
    // Keeps the first checker alive after the scene drops it. Without this, asking for its parent
    // below would read freed memory, and the second checker could even get the same address.
    engine::RefPtr<CLNetResource> keepFirst(first);
    ASSERT_TRUE(runUntil([&] { return m_game->getChildByTag(CLNetResource::kRetryDialogTag) != nullptr; }));
    auto* dialog = dynamic_cast<DlgLayerBtnA*>(m_game->getChildByTag(CLNetResource::kRetryDialogTag));
    ASSERT_NE(dialog, nullptr);

    server.set("/resource/version/10", 200, replyFor({}, 11));
    dialog->pOkBtn->click(dialog->pOkBtn);
    step();
    auto* second = dynamic_cast<CLNetResource*>(login->getChildByTag(CLTopLayerScene::kVersionCheckTag));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(m_game->getChildByTag(CLNetResource::kRetryDialogTag), nullptr);
    ASSERT_TRUE(runUntil([&] { return second->getAnswerCount() == 1; }));
    // The 503 answer and the retry; the replaced checker must not ask again on its own.
    EXPECT_EQ(server.hits("/resource/version/10"), 2);
    EXPECT_EQ(second->getChildByTag(CLNetResource::kVersionLayerTag), nullptr);
    // Counts this one call instead of comparing the whole list, so other calls made to the host do
    // not matter. Exactly one means that only the second check opened the page.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "openWebview(" + server.url("/pages/login.html") + ")"), 1);
}

TEST_F(UpdateTest, WithNothingNewerTheLoginSceneShowsItsStartPictureUncovered)
{
    server.set("/resource/version/10", 200, "{\"resourceList\":null}");
    CLHostBridge::sharedHostBridge()->deliverLoginGameInfo(1, 1, "client", "device");
    step();
    CLTopLayerScene* login = CLTopLayerScene::create();
    ASSERT_NE(login, nullptr);
    m_game->addChild(login);
    auto* checker = dynamic_cast<CLNetResource*>(login->getChildByTag(CLTopLayerScene::kVersionCheckTag));
    ASSERT_NE(checker, nullptr);
    ASSERT_NE(checker->getChildByTag(CLNetResource::kVersionLayerTag), nullptr); // asking
    ASSERT_TRUE(runUntil([&] { return checker->getAnswerCount() == 1; }));
    step();

    // Nothing of the check covers the scene any more; the start picture is there to tap.
    EXPECT_EQ(checker->getChildByTag(CLNetResource::kVersionLayerTag), nullptr);
    EXPECT_EQ(checker->getChildrenCount(), 0u);
    // Looks two levels below the login scene for a visible sprite drawn with the start picture.
    // The texture's path may have a folder in front, so only its end is compared.
    bool startShown = false;
    for (engine::Node* child : login->getChildren())
        for (engine::Node* grandChild : child->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(grandChild); sprite && sprite->getTexture()) {
                const std::string& path = sprite->getTexture()->getPath();
                const std::string name = CLTopLayerScene::kStartPicture;
                // The length test has to come before the comparison: for a path shorter than the
                // name, the unsigned subtraction would wrap round and compare would throw.
                startShown |= sprite->isVisible() && path.size() >= name.size() &&
                              path.compare(path.size() - name.size(), name.size(), name) == 0;
            }
    EXPECT_TRUE(startShown);
}
