// Calls the engine's contract forbids stop a debug build on the spot with their message, and in a
// release build are logged and ignored, leaving the tree and the renderer as they were: a node added
// to a second parent or under itself, removing or reordering a node that is not a child, scissors
// and render targets popped without a push or left open by a frame, a render texture used outside
// its pass. What a failed creation or a look-up gives (null) is outside input and never stops any
// build.
#include "EngineFixture.h"

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "null/NullRenderer.h"

#include <cstring>
#include <functional>

namespace engine::test {
namespace {

// A regular expression that matches `text` as it stands.
std::string literally(const std::string& text)
{
    std::string pattern;
    for (char c : text) {
        if (c != '\0' && std::strchr("()[]{}.*+?^$|\\", c))
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

class ProgrammingError : public EngineTest {
protected:
    // The wrong call must stop a debug build with `message`; a release build logs the message and
    // `unchanged` then checks that nothing moved.
    void expectProgrammingError(const char* title, const std::function<void()>& call, const std::string& message,
                                const std::function<void()>& unchanged)
    {
        SCOPED_TRACE(title);
        if (kAssertsAbort) {
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            EXPECT_DEATH(call(), literally(message));
            return;
        }
        Log::startCapture();
        call();
        const std::string log = Log::stopCapture();
        EXPECT_NE(log.find(message), std::string::npos) << log;
        EXPECT_NE(log.find("programming error"), std::string::npos) << log;
        unchanged();
    }
};

TEST_F(ProgrammingError, WrongCallsOnTheTreeStopADebugBuildAndAreIgnoredInARelease)
{
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    scene()->addChild(first);
    scene()->addChild(second);
    first->addChild(child, 4);
    RefPtr<Node> detached = Node::create();
    Node* leaf = Node::create();
    detached->addChild(leaf);

    expectProgrammingError("a node added to a second parent", [&] { second->addChild(child); },
                           "addChild of a node that already has a parent", [&] {
                               EXPECT_EQ(child->getParent(), first);
                               EXPECT_EQ(second->getChildrenCount(), 0u);
                           });
    expectProgrammingError("a node added under itself", [&] { detached->addChild(detached.get()); },
                           "cannot be added under itself", [&] { EXPECT_EQ(detached->getParent(), nullptr); });
    expectProgrammingError("a node added under its own child", [&] { leaf->addChild(detached.get()); },
                           "cannot be added under itself", [&] {
                               EXPECT_EQ(detached->getParent(), nullptr);
                               EXPECT_EQ(leaf->getChildrenCount(), 0u);
                           });
    expectProgrammingError("a node removed from a node that is not its parent", [&] { second->removeChild(child); },
                           "removeChild of a node that is not a child", [&] {
                               EXPECT_EQ(child->getParent(), first);
                               EXPECT_TRUE(child->isRunning());
                           });
    expectProgrammingError("a node reordered by a node that is not its parent", [&] { second->reorderChild(child, 9); },
                           "reorderChild of a node that is not a child", [&] { EXPECT_EQ(child->getLocalZOrder(), 4); });
}

TEST_F(ProgrammingError, UnbalancedScissorsAndTargetsStopADebugBuildAndAreIgnoredInARelease)
{
    NullRenderer renderer;
    RenderView view;
    view.frameSizePixels = Size(100, 100);
    expectProgrammingError("a scissor popped that was never pushed", [&] { renderer.popScissor(); },
                           "popScissor without a matching push", [&] { EXPECT_FALSE(renderer.isScissorEnabled()); });
    expectProgrammingError("a render target popped that was never pushed", [&] { renderer.popRenderTarget(); },
                           "popRenderTarget without a matching push", [&] { EXPECT_EQ(renderer.getRenderTarget(), nullptr); });
    expectProgrammingError("a scissor left open by a frame",
                           [&] {
                               renderer.beginFrame(view);
                               renderer.pushScissor(Rect(0, 0, 10, 10));
                               renderer.endFrame();
                               renderer.beginFrame(view);
                           },
                           "left open by the last frame", [&] { EXPECT_FALSE(renderer.isScissorEnabled()); });

    RenderTexture* target = RenderTexture::create(4, 4);
    ASSERT_NE(target, nullptr);
    const uint64_t version = target->getTexture()->getVersion();
    expectProgrammingError("a render texture ended without a pass", [&] { target->end(); }, "end() without begin()",
                           [&] { EXPECT_EQ(target->getTexture()->getVersion(), version); });
    expectProgrammingError("a node drawn into a render texture outside a pass", [&] { target->visitNode(Node::create()); },
                           "visitNode outside begin()/end()",
                           [&] { EXPECT_EQ(target->getTexture()->getVersion(), version); });
}

TEST_F(ProgrammingError, WhatAFailedCreationOrLookUpGivesNeverStopsABuild)
{
    Node* parent = Node::create();
    scene()->addChild(parent);
    Log::startCapture();
    Sprite* missing = Sprite::create("no/such/picture.png");
    EXPECT_EQ(missing, nullptr);
    parent->addChild(missing);
    parent->addChild(missing, 1, 7);
    parent->removeChild(parent->getChildByTag(7));
    parent->reorderChild(parent->getChildByTag(7), 2);
    EXPECT_EQ(parent->runAction(nullptr), nullptr);
    const std::string log = Log::stopCapture();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_NE(log.find("addChild of a null child"), std::string::npos) << log;
    EXPECT_NE(log.find("runAction of a null action"), std::string::npos) << log;
    EXPECT_EQ(log.find("programming error"), std::string::npos) << log;
}

} // namespace
} // namespace engine::test
