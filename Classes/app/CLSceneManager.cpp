/*
 * Switches the full-screen scenes under one registered parent node and keeps the covers, overlays
 * and reply bodies that go with them. A change with loading starts in setSceneChangeCallback, goes
 * on in BeginLoadAdvImages and ends in CallSceneChangeFun, whose callback can then ask for the new
 * scene. A cover goes in or out through a black fade: the node waits in pReCoverNode, the swap
 * happens when the fade-in ends, and the fade layer then fades out. The rest are helpers for
 * layout, sprites, labels and random numbers, and shared game state.
 */
#include "app/CLSceneManager.h"

#include "app/CLFadeColorLayer.h"
#include "app/CLLoadingLayer.h"
#include "app/CLNetErrorLayer.h"
#include "app/CLScreenRegistry.h"
#include "app/CLWaitNetLayer.h"
#include "app/GirlGuidelinesLayer.h"
#include "app/NoviceGuidelinesLayer.h"
#include "Common/CLLoadImageManager.h"
#include "Common/RefUnits.h"
#include "data/JsonModeStyle.h"
#include "data/ZBase64.h"

#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MessageBox.h"
#include "engine/ScriptHooks.h"
#include "engine/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const engine::Color3B kGameFontShadow(199, 98, 9);

} // namespace

CLSceneManager* CLSceneManager::sharedSceneManager()
{
    static CLSceneManager* manager = [] {
        auto* created = new CLSceneManager();
        // The provider reads the running scene at each call, so a scene change needs no new
        // registration.
        engine::ScriptHooks::setSceneLayerProvider(
            [created]() -> engine::Node* { return created->getpRunningScene(); });
        return created;
    }();
    return manager;
}

CLSceneManager::CLSceneManager() = default;

// ---------------------------------------------------------------- scene switching

bool CLSceneManager::ChangeToNewScene(int kind, int variant)
{
    CLSceneLayer* scene = CLScreenRegistry::sharedScreenRegistry()->createScene(kind, variant);
    if (!scene)
        return false;
    scene->setAnchorPoint(engine::Vec2(0, 0));
    scene->setPosition(engine::Vec2(0, 0));
    ChangeScene(scene);
    return true;
}

void CLSceneManager::ChangeScene(CLSceneLayer* layer)
{
    if (!layer) {
        engine::logError("ChangeScene: no scene layer given");
        return;
    }
    if (!pParentNode) {
        engine::logError("ChangeScene: no parent node registered");
        return;
    }
    // The first scene has nothing to replace, so it is added at once; later ones wait in
    // pReplaceNode for ChangeSceneCall.
    if (!pRunningScene) {
        pRunningScene = layer;
        pParentNode->addChild(layer, kSceneZOrder);
        return;
    }
    setpReplaceNode(layer);
    ChangeSceneCall();
}

void CLSceneManager::ChangeSceneCall()
{
    if (!pReplaceNode || !pParentNode)
        return;
    // The outgoing layers live on to the end of the frame: the switch is often asked for from inside
    // one of their own callbacks.
    if (pTempCoverNode) {
        keepForThisFrame(pTempCoverNode);
        pTempCoverNode->removeFromParentAndCleanup(true);
        pTempCoverNode = nullptr;
    }
    // A cover still waiting for its fade belonged to the old scene. With the pointer cleared,
    // coverShown finds nothing to put in and just lets the fade go out.
    pReCoverNode = nullptr;
    // The new layer is held by pReplaceNode, so replacing a layer by itself keeps it alive.
    engine::RefPtr<CLSceneLayer> next = pReplaceNode;
    // Cleared here, so a second call without a new layer returns at the top.
    pReplaceNode = nullptr;
    if (pRunningScene) {
        keepForThisFrame(pRunningScene);
        pRunningScene->removeFromParentAndCleanup(true);
    }
    pRunningScene = next.get();
    pParentNode->addChild(pRunningScene, kSceneZOrder);
    if (pLoadingLayer && pLoadingLayer->isVisible())
        hideLoadingLayer();
}

void CLSceneManager::keepForThisFrame(engine::Node* node)
{
    // The autorelease gives this extra reference back when the pool is drained, so the count
    // balances without a later call.
    node->retain();
    node->autorelease();
}

void CLSceneManager::setSceneChangeCallback(engine::Ref* target, std::function<void()> function)
{
    // One change can wait at a time: a second registration replaces the first. The loading layer
    // shows from here on, before any picture is asked for.
    pCallTarget = target;
    pCallFun = std::move(function);
    showLoadingLayer();
}

void CLSceneManager::BeginLoadAdvImages(int kind, int sub)
{
    // A reply whose scene change was given up (a refusal or a lost connection ended it) must not
    // close the doors again: nothing would ever open them.
    if (!pCallFun) {
        engine::logInfo("scene manager: no scene change waits for the pictures of %d; nothing to load", kind);
        return;
    }
    if (pLoadingLayer && !pLoadingLayer->isVisible())
        showLoadingLayer();
    CLLoadImageManager* pictures = CLLoadImageManager::shardLIManager();
    // If pictures are needed, this returns with the loader started and the callback still stored;
    // otherwise the change runs at once.
    if (pictures->CheckNeedAdvLoad(kind, sub)) {
        pictures->StartLoadAdvImages();
        return;
    }
    CallSceneChangeFun();
}

void CLSceneManager::CallSceneChangeFun()
{
    if (!pCallFun)
        return;
    // The callback may register the next one; run a copy and keep the target alive meanwhile.
    engine::RefPtr<engine::Ref> target = pCallTarget;
    std::function<void()> function = pCallFun;
    function();
}

void CLSceneManager::CancelSceneChange()
{
    // The empty callback is what makes a late BeginLoadAdvImages or CallSceneChangeFun return
    // without doing anything.
    pCallTarget = nullptr;
    pCallFun = nullptr;
    hideLoadingLayer();
}

void CLSceneManager::showLoadingLayer()
{
    if (pLoadingLayer)
        pLoadingLayer->setVisible(true);
}

void CLSceneManager::hideLoadingLayer()
{
    if (pLoadingLayer)
        pLoadingLayer->setVisible(false);
}

// ---------------------------------------------------------------- temporary cover

CLFadeColorLayer* CLSceneManager::startCoverFade(void (CLSceneManager::*then)(engine::Node*))
{
    // Both callers have checked pParentNode before they come here. The layer starts transparent,
    // darkens over kCoverFadeSeconds and then calls the given step, so the swap takes place behind
    // full black.
    const engine::Size window = engine::Director::getInstance().getWinSize();
    CLFadeColorLayer* fade = CLFadeColorLayer::create(engine::Color4B(0, 0, 0, 255), window.width, window.height);
    if (!fade)
        return nullptr;
    fade->setIgnoreAnchorPointForPosition(true);
    fade->setPosition(0, 0);
    fade->setOpacity(0);
    pParentNode->addChild(fade, kOverlayZOrder);
    // Names the newest fade only. The step below gets its own layer as an argument, because a
    // newer transition may have taken this pointer by the time it runs.
    pFadeLayer = fade;
    fade->runAction(engine::Sequence::create(engine::FadeIn::create(kCoverFadeSeconds),
                                             engine::CallFuncN::create([this, then](engine::Node* node) { (this->*then)(node); })));
    return fade;
}

void CLSceneManager::finishCoverFade(engine::Node* fadeLayer)
{
    // The fade layer that ran the transition fades out and then goes; a newer transition keeps its own.
    if (!fadeLayer)
        return;
    fadeLayer->runAction(engine::Sequence::create(
        engine::FadeOut::create(kCoverFadeSeconds), engine::CallFuncN::create([this](engine::Node* node) {
            // The newest fade is removed through ChangeSceneCallEnd, which also clears pFadeLayer;
            // an older one just removes itself and leaves the pointer to its successor.
            if (node == pFadeLayer) {
                ChangeSceneCallEnd();
                return;
            }
            node->removeFromParentAndCleanup(true);
        })));
}

void CLSceneManager::AddTempCoverScene(engine::Node* node)
{
    if (!pRunningScene || !pParentNode || !node)
        return;
    // The cover is not shown yet: it waits here until coverShown runs. If a second cover is asked
    // for before that, it takes the place of the first, the earlier fade puts it in, and the later
    // fade finds nothing left to do.
    setpReCoverNode(node);
    startCoverFade(&CLSceneManager::coverShown);
}

void CLSceneManager::ReCoverSceneCall()
{
    // Does the swap at once for the current fade. Without a fade the swap still happens, and
    // finishCoverFade returns on the null layer.
    coverShown(pFadeLayer);
}

void CLSceneManager::coverShown(engine::Node* fade)
{
    if (pReCoverNode && pParentNode) {
        // An earlier cover goes when another replaces it; showing the same node again leaves it in
        // place.
        if (pTempCoverNode && pTempCoverNode != pReCoverNode.get())
            pTempCoverNode->removeFromParentAndCleanup(true);
        if (pReCoverNode->getParent() != pParentNode) {
            // Moved without cleanup, so the actions and timers of the cover survive the change of
            // parent. pReCoverNode keeps the node alive while it has none.
            pReCoverNode->removeFromParentAndCleanup(false);
            const int z = pRunningScene ? pRunningScene->getLocalZOrder() + 1 : kSceneZOrder + 1;
            pParentNode->addChild(pReCoverNode.get(), z);
        }
        pTempCoverNode = pReCoverNode.get();
        // The scene under the cover is hidden, not removed: it is still the running scene and is
        // shown again by coverRemoved.
        if (pRunningScene)
            pRunningScene->setVisible(false);
        pReCoverNode = nullptr;
    }
    finishCoverFade(fade);
}

void CLSceneManager::RemoveTempCoverScene(engine::Node* node)
{
    // Only the cover now in place can be taken away; any other node, or null, is logged and
    // refused.
    if (!node || node != pTempCoverNode) {
        engine::logWarning("CoverScene Layer is wrong!!!!!!!");
        return;
    }
    if (!pParentNode)
        return;
    // The same field that holds a cover on its way in here marks the one on its way out;
    // coverRemoved compares it with pTempCoverNode.
    setpReCoverNode(node);
    startCoverFade(&CLSceneManager::coverRemoved);
}

void CLSceneManager::ReCoverSceneCallEnd()
{
    coverRemoved(pFadeLayer);
}

void CLSceneManager::coverRemoved(engine::Node* fade)
{
    // The two match only if the cover asked for is still the one in place. A scene change during
    // the fade has cleared both pointers, and then nothing is removed here.
    if (pTempCoverNode && pTempCoverNode == pReCoverNode.get()) {
        pTempCoverNode->removeFromParentAndCleanup(true);
        if (pRunningScene)
            pRunningScene->setVisible(true);
        pTempCoverNode = nullptr;
    }
    pReCoverNode = nullptr;
    finishCoverFade(fade);
}

void CLSceneManager::ChangeSceneCallEnd()
{
    // Removes the newest fade layer at once, whatever its opacity, and forgets it.
    if (!pFadeLayer)
        return;
    pFadeLayer->removeFromParentAndCleanup(true);
    pFadeLayer = nullptr;
}

// ---------------------------------------------------------------- overlays

void CLSceneManager::SetWaitNetLayer(bool show)
{
    // The overlay is made at the first show and afterwards only shown or hidden. Hiding does not
    // create it, and showing it before a parent node is registered does nothing.
    if (!show) {
        if (pWaitNetLayer)
            pWaitNetLayer->setVisible(false);
        return;
    }
    if (pWaitNetLayer) {
        pWaitNetLayer->setVisible(true);
        return;
    }
    if (!pParentNode)
        return;
    pWaitNetLayer = CLWaitNetLayer::create();
    if (!pWaitNetLayer)
        return;
    pWaitNetLayer->setAnchorPoint(engine::Vec2(0, 0));
    pWaitNetLayer->setPosition(0, 0);
    pParentNode->addChild(pWaitNetLayer, kOverlayZOrder);
}

void CLSceneManager::SetNetErrorLayer(bool show, const std::string& textKey)
{
    // Unlike the wait overlay, this layer is built anew each time, since its text key is given at
    // creation. The old one goes first, so two never show together.
    if (pNetErrorLayer) {
        pNetErrorLayer->removeFromParentAndCleanup(true);
        pNetErrorLayer = nullptr;
    }
    if (!show || !pParentNode)
        return;
    pNetErrorLayer = CLNetErrorLayer::create(textKey);
    if (!pNetErrorLayer)
        return;
    pNetErrorLayer->setPosition(0, 0);
    pParentNode->addChild(pNetErrorLayer, kOverlayZOrder);
}

// ---------------------------------------------------------------- reply store

void CLSceneManager::AddJsonDataToList(Json::Value* value)
{
    if (!value)
        return;
    // The store takes ownership of the value from here on, so the caller must not delete it.
    std::unique_ptr<Json::Value> owned(value);
    // The number is read before the move in the next statement empties the pointer.
    const int msgid = asIntModestyle(memberOf(*owned, "msgid"));
    // A second body with the same number replaces and frees the first, so a pointer handed out
    // earlier for that number is dead afterwards.
    mJsonDataList[msgid] = std::move(owned);
}

Json::Value* CLSceneManager::GetJsonDataFromMsgID(int msgid) const
{
    // The body stays owned by the store: the pointer is good until that number is stored again or
    // removed. An unknown number gives null.
    auto it = mJsonDataList.find(msgid);
    return it == mJsonDataList.end() ? nullptr : it->second.get();
}

void CLSceneManager::RemoveJsonDataFromMsgID(int msgid)
{
    mJsonDataList.erase(msgid);
}

// ---------------------------------------------------------------- layout helpers

engine::Vec2 CLSceneManager::GetProportionPon2(const engine::Size& size, float x, float y)
{
    // The size is cut to whole units before the percentage is taken: a width of 375.8 counts as
    // 375, so x = 50 gives 187.5.
    const double width = std::trunc(static_cast<double>(size.width));
    const double height = std::trunc(static_cast<double>(size.height));
    return engine::Vec2(static_cast<float>(width / 100.0 * x), static_cast<float>(height / 100.0 * y));
}

engine::Vec2 CLSceneManager::GetProportionPon3(const engine::Size& size, const engine::Vec2& point)
{
    // Turns a position back into percentages, here with the size not cut: x = 50 in a width of 200
    // gives 25. A zero side gives 0 instead of a division by zero.
    const float x = size.width == 0 ? 0.0f : 100.0f / size.width * point.x;
    const float y = size.height == 0 ? 0.0f : 100.0f / size.height * point.y;
    return engine::Vec2(x, y);
}

void CLSceneManager::GetSprTwoPoint(const engine::Sprite* sprite, engine::Vec2 corners[2])
{
    if (!sprite) {
        corners[0] = corners[1] = engine::Vec2();
        return;
    }
    // The corners come from the texture rectangle and the position, taken as the sprite's middle;
    // scale and rotation do not count. Halves are cut to whole units: a 101 by 51 picture at (100,
    // 100) gives 50 and 25, so the upper left corner is (50, 125) and the lower right (150, 75).
    const engine::Rect& rect = sprite->getTextureRect();
    const float halfWidth = std::trunc(rect.size.width / 2);
    const float halfHeight = std::trunc(rect.size.height / 2);
    const engine::Vec2& at = sprite->getPosition();
    corners[0] = engine::Vec2(at.x - halfWidth, at.y + halfHeight);
    corners[1] = engine::Vec2(at.x + halfWidth, at.y - halfHeight);
}

bool CLSceneManager::IsSprInside(const engine::Sprite* sprite, const engine::Vec2& point)
{
    if (!sprite)
        return false;
    engine::Vec2 corners[2];
    GetSprTwoPoint(sprite, corners);
    // Points on the edges count as inside. The first corner has the smaller x but the larger y,
    // hence the opposite comparisons.
    return point.x >= corners[0].x && point.x <= corners[1].x && point.y <= corners[0].y && point.y >= corners[1].y;
}

bool CLSceneManager::IsChildByParent(const engine::Node* node, const engine::Node* child)
{
    if (!node || !child)
        return false;
    // Looks at direct children only; a grandchild is not found.
    for (const engine::Node* each : node->getChildren())
        if (each == child)
            return true;
    return false;
}

void CLSceneManager::throwdaylight(engine::Node* sprite)
{
    if (sprite)
        sprite->removeFromParentAndCleanup(true);
}

// ---------------------------------------------------------------- building helpers

const std::vector<std::string>& CLSceneManager::GetSpriteFolders()
{
    // The order matters: AddSprite takes the first folder that has the file, so a name present in
    // two of them comes from the earlier one.
    static const std::vector<std::string> folders = {
        "Image/Animation/",  "Image/BackPack/", "Image/GoodIcon/",    "Image/LoginLayer/", "Image/PublicUI/",
        "Image/PveLayer/",   "Image/PvpLayer/", "Image/RubricImage/", "Image/ShelfLayer/", "Image/TopLayer/",
    };
    return folders;
}

engine::Sprite* CLSceneManager::AddSprite(const std::string& name, engine::Node* parent,
                                          const engine::Vec2& percentPoint, int tag)
{
    if (!parent) {
        engine::MessageBox("The parent node of the sprite " + name + " is missing", "AddSprite");
        return nullptr;
    }
    engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const std::string& folder : GetSpriteFolders()) {
        const std::string path = folder + name;
        if (!files.isFileExist(path))
            continue;
        engine::Sprite* sprite = engine::Sprite::create(path);
        // A file that exists but cannot be made into a sprite ends the search; the later folders
        // are not tried.
        if (!sprite)
            return nullptr;
        parent->addChild(sprite, 0);
        // The point is a percentage of the parent's content size: (50, 25) in a parent of 640 by
        // 960 is (320, 240).
        sprite->setPosition(GetProportionPon2(parent->getContentSize(), percentPoint.x, percentPoint.y));
        sprite->setTag(tag);
        return sprite;
    }
    return nullptr;
}

engine::MenuItemSprite* CLSceneManager::AddMenuButton(const std::string& normal, const std::string& selected,
                                                      const engine::Vec2& position, engine::Node* parent,
                                                      engine::MenuItem::Callback callback, int tag)
{
    if (!parent)
        return nullptr;
    engine::Sprite* normalSprite = engine::Sprite::create(normal);
    engine::Sprite* selectedSprite = engine::Sprite::create(selected);
    // The disabled state uses the normal picture, so disabling the button does not change its
    // look. It needs a sprite of its own because a node can have only one parent.
    engine::Sprite* disabledSprite = engine::Sprite::create(normal);
    if (!normalSprite || !selectedSprite || !disabledSprite)
        return nullptr;
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(normalSprite, selectedSprite, disabledSprite, std::move(callback));
    if (!item)
        return nullptr;
    item->setPosition(position);
    engine::Menu* menu = engine::Menu::createWithItem(item);
    if (!menu)
        return nullptr;
    menu->setPosition(0, 0);
    // The tag goes to the menu, not to the item returned: looking the tag up in the parent finds
    // the menu that wraps the button.
    parent->addChild(menu, 1, tag);
    return item;
}

engine::LabelTTF* CLSceneManager::SetGameFont(const std::string& text, float size, engine::Node* parent,
                                              const engine::Vec2& position, bool /*onWidget*/)
{
    if (!parent)
        return nullptr;
    // Two shadow copies lie behind the text, one shifted right and down, the other left and up.
    // The white label is added last at the same z, so it is drawn over them.
    const float off = refUnits(2);
    const engine::Vec2 offsets[2] = {engine::Vec2(off, -off), engine::Vec2(-off, off)};
    for (const engine::Vec2& offset : offsets) {
        engine::LabelTTF* shadow = engine::LabelTTF::create(text, kGameFontName, size);
        if (!shadow)
            return nullptr;
        shadow->setColor(kGameFontShadow);
        shadow->setPosition(position + offset);
        parent->addChild(shadow, 10);
    }
    engine::LabelTTF* label = engine::LabelTTF::create(text, kGameFontName, size);
    if (!label)
        return nullptr;
    label->setColor(engine::Color3B::WHITE);
    label->setPosition(position);
    parent->addChild(label, 10);
    // Only the white label is returned. The shadows are separate children, so a later change of
    // text, position or visibility on the label does not reach them.
    return label;
}

engine::Sprite* CLSceneManager::l4(const std::string& pattern, float delay, engine::Node* parent,
                                   const engine::Vec2& position)
{
    if (!parent)
        return nullptr;
    static const std::string kSuffix = ".png";
    // The ending is optional: "walk.png" and "walk" both become the stem "walk", whose frames are
    // "walk0.png", "walk1.png" and so on.
    std::string stem = pattern;
    if (stem.size() >= kSuffix.size() && stem.compare(stem.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
        stem.erase(stem.size() - kSuffix.size());
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string first = stem + "0" + kSuffix;
    if (!files.isFileExist(first)) {
        engine::logWarning("l4: the first frame %s does not exist", first.c_str());
        return nullptr;
    }
    engine::Sprite* sprite = engine::Sprite::create(first);
    if (!sprite)
        return nullptr;
    engine::Animation* animation = engine::Animation::create();
    // Frames count up from 0 until a file is missing or fails to load, or kL4MaxFrames is reached.
    // With files 0, 1 and 3 only the first two play.
    for (int frame = 0; frame < kL4MaxFrames; ++frame) {
        const std::string path = stem + std::to_string(frame) + kSuffix;
        if (!files.isFileExist(path) || !animation->addSpriteFrameWithFileName(path))
            break;
    }
    animation->setDelayPerUnit(delay);
    animation->setRestoreOriginalFrame(true);
    parent->addChild(sprite, 0);
    sprite->setPosition(position);
    // The animation repeats for as long as the sprite lives, so the caller ends it by stopping the
    // action or removing the sprite.
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    return sprite;
}

engine::Sprite* CLSceneManager::Showbase64Image(const std::string& text)
{
    // Each stage can fail and give null: text that decodes to nothing, bytes that are not a
    // readable picture, or a texture that cannot be made. The caller must check the result, which
    // has no parent yet.
    const std::string bytes = ZBase64::Decode(text);
    if (bytes.empty())
        return nullptr;
    engine::Image image;
    if (!image.loadFromMemory(bytes.data(), bytes.size(), "base64 picture"))
        return nullptr;
    engine::Texture2D* texture = engine::Texture2D::createWithImage(std::move(image));
    if (!texture)
        return nullptr;
    return engine::Sprite::createWithTexture(texture);
}

// ---------------------------------------------------------------- random numbers

int CLSceneManager::rand_C(int a, int b)
{
    // Both ends can be drawn: rand_C(1, 6) has a span of 6 and gives 1 to 6. Reversed bounds give
    // the first one.
    if (b < a)
        return a;
    // Widened before the subtraction, since the distance between two ints may not fit in an int.
    const long long span = static_cast<long long>(b) - a + 1;
    return static_cast<int>(a + lrand48() % span);
}

float CLSceneManager::rand_D(float a, float b)
{
    // Works in whole tenths, with the bounds rounded to the nearest: rand_D(0.5, 1.2) draws from 5
    // to 12 and gives one of eight values, 0.5 to 1.2. Reversed bounds give the first one.
    const long long low = std::llround(a * 10.0);
    const long long high = std::llround(b * 10.0);
    if (high < low)
        return a;
    return static_cast<float>((low + lrand48() % (high - low + 1)) / 10.0);
}

std::vector<int>& CLSceneManager::Mysort(std::vector<int>& list)
{
    // Shuffles by drawing random places from a copy and marking each drawn place with -1. Negative
    // input values therefore look already drawn and do not reach the result: {3, -1, 7} comes back
    // as 3 and 7 in either order.
    std::vector<int> places = list;
    std::vector<int> result;
    result.reserve(places.size());
    const int count = static_cast<int>(places.size());
    int misses = 0;
    // Counts the values still to draw, so the loop ends as soon as the last one is taken and does
    // not start on an empty or all-negative list.
    size_t left = 0;
    for (int value : places)
        if (value >= 0)
            ++left;
    while (count > 0 && left > 0 && misses < kMysortMissLimit) {
        // rand_C includes both ends, so drawing from 1 to count and taking 1 away gives a valid
        // index.
        const int pick = rand_C(1, count) - 1;
        int& value = places[static_cast<size_t>(pick)];
        if (value < 0) {
            // Misses add up over the whole call and are not reset by a hit, which bounds the time
            // spent on places already drawn.
            ++misses;
            continue;
        }
        result.push_back(value);
        value = -1;
        --left;
    }
    // A long list can use up its misses before every value was drawn; the rest follow in order so
    // that no value is lost.
    for (int value : places)
        if (value >= 0)
            result.push_back(value);
    // The caller's list is changed in place, and the returned reference is that same list.
    list = std::move(result);
    return list;
}

// ---------------------------------------------------------------- game state

void CLSceneManager::SetGoodsList(const std::vector<int>& goods)
{
    // The array has a fixed length: a shorter list leaves zeros at the end, and entries of a
    // longer one beyond that length are ignored.
    nGoodsList.fill(0);
    const size_t count = std::min(goods.size(), nGoodsList.size());
    for (size_t i = 0; i < count; ++i)
        nGoodsList[i] = goods[i];
}

engine::Node* CLSceneManager::SetNoviceGuidelines(engine::Node* target, float handScale, const std::string& key,
                                                 bool onWidget)
{
    return NoviceGuidelinesLayer::SetNoviceGuidelines(target, handScale, key, onWidget);
}

engine::Node* CLSceneManager::SetJustGuideGirl(const std::string& key)
{
    return GirlGuidelinesLayer::SetJustGuideGirl(key);
}

void CLSceneManager::resetForTests()
{
    // The layer pointers are only dropped: layers still attached to a parent are not removed from
    // it. The manager object itself stays, so the provider registered with the script hooks
    // remains valid.
    pParentNode = nullptr;
    pRunningScene = nullptr;
    pReplaceNode = nullptr;
    pTempCoverNode = nullptr;
    pReCoverNode = nullptr;
    pFadeLayer = nullptr;
    pLoadingLayer = nullptr;
    pWaitNetLayer = nullptr;
    pNetErrorLayer = nullptr;
    pCallTarget = nullptr;
    pCallFun = nullptr;
    // Frees the stored reply bodies, so pointers from GetJsonDataFromMsgID must not be used after
    // this.
    mJsonDataList.clear();
    dAspectRatio = 1.5;
    nWorldPage = -1;
    newbie = nNum = iBuyMoneyCardNo = iShopManNo = iCleanNeedNum = nPair = 0;
    nNolock = -1;
    nValuetime = 0;
    nOpenflg = 1;
    nGgaoFlg = nCheckShopNo = nCheckShelf = nSelectShop = 0;
    nShopLock = 1;
    nDirect = nPvpRoleIndex = nPvpRoleId = nPvpRoleMe = nSuccCardNo = 0;
    bOPenBack = false;
    nSignBcak = nExcnum = nExcflg = 0;
    sNormalNews.clear();
    vNetData = Json::Value();
    pPrizeTabview = pPrizeShow = pPrizeMessage = pPrizeExchangeLayer = pPrizePageHolder = nullptr;
    pmagess.clear();
    nChooseRoomNo = 0;
    nGoodsList.fill(0);
    vLastJoinData = Json::Value();
    nBuildPveAtOnce = 0;
    bNewMessage = false;
    pBuyLayerParent = nullptr;
    mBuyGoodsMap.clear();
    pGuideWidget = nullptr;
    // The lists, the achievement and shelf-star maps and the flags the data layer keeps.
    resetDataForTests();
}
