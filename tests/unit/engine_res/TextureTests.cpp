/*
 * Exercises texture loading through the shared cache: from a file, from memory, and in the
 * background with a callback on the frame loop. Tests write small pictures to a scratch directory,
 * ask the cache for them, then check the pixels, the key they are stored under and who still owns
 * them. The cache, the main-thread queue, the autorelease pool and the scale override are
 * process-wide, so the fixture clears them after each test. Background results show up only once
 * the queue is pumped or drained.
 */
#include "ResTestSupport.h"

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

namespace {

class TextureTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The worker stops before the cache is emptied, so a late decode cannot refill it. The
        // queue and then the pool are drained last, because dropped textures may still be
        // referenced from either.
        TextureCache::getInstance().stopWorker();
        TextureCache::getInstance().removeAllTextures();
        MainThreadQueue::getInstance().drain();
        AutoreleasePool::getInstance().drain();
        // The override is static, so a factor left behind would change the content sizes seen by
        // the next test.
        Texture2D::setContentScaleFactorOverride(0);
    }
    // Pictures written here are found by their relative name, which is how the tests load them.
    restest::ScratchDir dir{"texture"};
};

TEST_F(TextureTest, ContentSizeIsPixelSizeOverScaleFactor)
{
    ASSERT_TRUE(restest::writePng(dir.file("Image/a.png"), 64, 32));
    Texture2D* texture = TextureCache::getInstance().addImage("Image/a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelWidth(), 64);
    EXPECT_EQ(texture->getPixelHeight(), 32);
    // The same texture is measured under each factor, so the size has to follow the current factor
    // rather than the one at load time: 64x32 pixels at factor 2 give 32x16 units, at 0.5 they
    // give 128x64.
    struct Case { float factor; Size units; } cases[] = {{1, {64, 32}}, {2, {32, 16}}, {0.5f, {128, 64}}};
    for (const auto& c : cases) {
        Texture2D::setContentScaleFactorOverride(c.factor);
        EXPECT_EQ(texture->getContentSize(), c.units) << "factor " << c.factor;
    }
}

TEST_F(TextureTest, DecodesToRgbaTopRowFirst)
{
    ASSERT_TRUE(restest::writePng(dir.file("p.png"), 4, 3));
    Texture2D* texture = TextureCache::getInstance().addImage("p.png");
    ASSERT_NE(texture, nullptr);
    const auto& px = texture->getPixels();
    // 4 x 3 pixels at 4 bytes each make 48 bytes. Row 2, column 3 starts at (2 * 4 + 3) * 4 = 44,
    // so the checks below read the last four bytes. With the bottom row first, the second byte
    // would be 0 instead of 2.
    ASSERT_EQ(px.size(), 4u * 3u * 4u);
    // Pixel (3, 2) is the last one: (3, 2, 7, 255).
    EXPECT_EQ(px[(2 * 4 + 3) * 4 + 0], 3);
    EXPECT_EQ(px[(2 * 4 + 3) * 4 + 1], 2);
    EXPECT_EQ(px[(2 * 4 + 3) * 4 + 2], 7);
    EXPECT_EQ(px[(2 * 4 + 3) * 4 + 3], 255);
}

TEST_F(TextureTest, SameFileIsCachedUnderItsFullPath)
{
    ASSERT_TRUE(restest::writePng(dir.file("a.png"), 2, 2));
    Texture2D* first = TextureCache::getInstance().addImage("a.png");
    // The first load used the relative name and this one the full path; both must reach one cache
    // entry.
    Texture2D* second = TextureCache::getInstance().addImage(dir.file("a.png"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("a.png"), first);
    EXPECT_EQ(first->getPath(), dir.file("a.png"));
}

TEST_F(TextureTest, MissingOrBrokenPicturesGiveNullAndALogLine)
{
    // The content starts with the first four bytes of the PNG signature and then goes wrong, so a
    // look at those bytes alone would accept it.
    dir.write("broken.png", "\x89PNG not really");
    Log::startCapture();
    EXPECT_EQ(TextureCache::getInstance().addImage("absent.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance().addImage("broken.png"), nullptr);
    const std::string bytes = "garbage";
    EXPECT_EQ(TextureCache::getInstance().addImageFromMemory("head", bytes.data(), bytes.size()), nullptr);
    const std::string log = Log::stopCapture();
    EXPECT_NE(log.find("absent.png"), std::string::npos);
    EXPECT_NE(log.find("broken.png"), std::string::npos);
    // A failed load must not leave an entry behind, not even a null one.
    EXPECT_EQ(TextureCache::getInstance().size(), 0u);
}

TEST_F(TextureTest, PictureFromMemoryIsKeptUnderItsKey)
{
    ASSERT_TRUE(restest::writePng(dir.file("head.png"), 5, 6));
    auto bytes = FileUtils::readFile(dir.file("head.png"));
    ASSERT_TRUE(bytes);
    // The key is free text rather than a path, and is stored as given.
    Texture2D* texture = TextureCache::getInstance().addImageFromMemory("head:1", bytes->data(), bytes->size());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelWidth(), 5);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("head:1"), texture);
}

TEST_F(TextureTest, RemoveUnusedKeepsTexturesSomeoneHolds)
{
    ASSERT_TRUE(restest::writePng(dir.file("kept.png"), 2, 2));
    ASSERT_TRUE(restest::writePng(dir.file("dropped.png"), 2, 2));
    RefPtr<Texture2D> kept = TextureCache::getInstance().addImage("kept.png");
    TextureCache::getInstance().addImage("dropped.png");
    // Draining drops references the pool still holds. Otherwise the unheld texture could look used
    // and survive the sweep below.
    AutoreleasePool::getInstance().drain();
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("kept.png"), kept.get());
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("dropped.png"), nullptr);
    // Removal by key works even while someone holds the texture. The cache gives up its reference
    // and the one left belongs to the local RefPtr.
    TextureCache::getInstance().removeTextureForKey("kept.png");
    EXPECT_EQ(TextureCache::getInstance().size(), 0u);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
}

TEST_F(TextureTest, AsyncLoadCompletesOnTheFrameLoopAndSharesOneDecode)
{
    ASSERT_TRUE(restest::writePng(dir.file("big.png"), 256, 256));
    // The counter runs on across tests, so only the difference from this starting value means
    // anything.
    const size_t decodesBefore = TextureCache::getInstance().getAsyncDecodeCount();
    const auto frameLoop = std::this_thread::get_id();
    std::vector<Texture2D*> results;
    bool offLoop = false;
    // All three requests go out before the queue is pumped, so the later ones must join the first
    // load instead of decoding again.
    for (int i = 0; i < 3; ++i)
        TextureCache::getInstance().addImageAsync("big.png", [&](Texture2D* texture) {
            // The |= makes a single callback on the wrong thread stick, whatever the later ones
            // do.
            offLoop |= std::this_thread::get_id() != frameLoop;
            results.push_back(texture);
        });
    EXPECT_TRUE(results.empty()) << "a callback ran inside addImageAsync";
    ASSERT_TRUE(restest::pumpUntil([&] { return results.size() == 3; }));
    EXPECT_FALSE(offLoop);
    EXPECT_EQ(TextureCache::getInstance().getAsyncDecodeCount() - decodesBefore, 1u);
    ASSERT_NE(results[0], nullptr);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[1], results[2]);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("big.png"), results[0]);

    // Already cached: no decode, but the callback still waits for the frame loop.
    bool again = false;
    // The flag turns true only if the callback delivers the very texture loaded above.
    TextureCache::getInstance().addImageAsync("big.png", [&](Texture2D* texture) { again = texture == results[0]; });
    EXPECT_FALSE(again);
    MainThreadQueue::getInstance().drain();
    EXPECT_TRUE(again);
    EXPECT_EQ(TextureCache::getInstance().getAsyncDecodeCount() - decodesBefore, 1u);
}

TEST_F(TextureTest, AsyncLoadOfAMissingOrBrokenFileCompletesWithNull)
{
    dir.write("bad.png", "not a picture");
    int calls = 0;
    // A non-null marker that is never dereferenced; it tells a callback that delivered null from
    // one that never ran.
    Texture2D* seen = reinterpret_cast<Texture2D*>(1);
    Log::setStderrEnabled(false);
    TextureCache::getInstance().addImageAsync("absent.png", [&](Texture2D* t) { ++calls; seen = t; });
    TextureCache::getInstance().addImageAsync("bad.png", [&](Texture2D* t) { ++calls; seen = t; });
    ASSERT_TRUE(restest::pumpUntil([&] { return calls == 2; }));
    Log::setStderrEnabled(true);
    EXPECT_EQ(seen, nullptr);
}

TEST_F(TextureTest, UpdatingPixelsBumpsTheVersionAndChecksTheSize)
{
    RefPtr<Texture2D> texture = Texture2D::create(2, 1, std::vector<uint8_t>(8, 0));
    ASSERT_TRUE(texture);
    const uint64_t before = texture->getVersion();
    // One pixel needs 4 bytes, so this is accepted and also shrinks the texture from 2x1 to 1x1.
    EXPECT_TRUE(texture->updatePixels(1, 1, std::vector<uint8_t>(4, 9)));
    EXPECT_GT(texture->getVersion(), before);
    EXPECT_EQ(texture->getPixelWidth(), 1);
    Log::setStderrEnabled(false);
    // 3x3 pixels would need 36 bytes and get 4. The refusal must leave the old size in place,
    // which the last check confirms.
    EXPECT_FALSE(texture->updatePixels(3, 3, std::vector<uint8_t>(4, 9)));
    EXPECT_EQ(Texture2D::create(2, 2, std::vector<uint8_t>(3)), nullptr);
    Log::setStderrEnabled(true);
    EXPECT_EQ(texture->getPixelWidth(), 1);
}

TEST_F(TextureTest, BackendReleaserSeesTexturesThatHeldAHandle)
{
    int released = 0;
    // Adding the comparison counts only textures with a handle; a call for one without adds 0.
    Texture2D::setBackendReleaser([&](Texture2D& t) { released += t.getBackendHandle() != nullptr; });
    {
        RefPtr<Texture2D> withHandle = Texture2D::create(1, 1, std::vector<uint8_t>(4));
        RefPtr<Texture2D> without = Texture2D::create(1, 1, std::vector<uint8_t>(4));
        static int handle;
        withHandle->setBackendHandle(&handle, withHandle->getVersion());
        // With the pool's references gone, the two RefPtrs are the last owners, so both textures
        // die at the closing brace while the releaser is still installed.
        AutoreleasePool::getInstance().drain();
    }
    // The releaser captures a local by reference and must be gone before this function returns.
    Texture2D::setBackendReleaser(nullptr);
    EXPECT_EQ(released, 1);
}

} // namespace
