/*
 * Turns the reply at a duel's end into a nearly opaque layer over the duel. init chooses the win
 * page or the loss page from one member of the reply; both hang their words and stamps on a shared
 * panel and end with the same return button. On a win, sparkleCallBack keeps itself going through
 * the counter nFireworksLeft, and each burst plays through l5s. Stamp buttons carry their stamp
 * number as tag, which examineStamp reads back for its request. The return button leads through
 * onCloseMenuPress to AdvImageLoadEnd, which replaces the scene.
 */
#include "pvp/CLPvpSuccLayer.h"

#include "pvp/DuelText.h"

#include "protocol/MessageCatalogue.h"

#include "app/CLNetWorkManager.h"
#include "app/CLSceneManager.h"
#include "app/CLSoundManager.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <cstdio>

using namespace protocol;
using engine::Vec2;

namespace {

constexpr const char* kArial = "Arial";
// The panel is light paper: its words are written in the outlines' dark ink, not the default white.
constexpr engine::Color3B kPanelInk(77, 43, 20);
// Only an upper bound for the frame search in l5s, which normally ends earlier, at the first
// number without a frame.
constexpr int kMaxSparkleFrames = 199;

std::string text(const char* key)
{
    return CLChangeString::sharedChangeString()->GetChangeString(key);
}

// The small picture of a stamp, or empty when the stamp records do not know it.
std::string stampPicture(int stampNo)
{
    // An unknown number gives an empty string instead of a path, and addStampButtons then makes no
    // button for it.
    const YinHuaInfo* stamp = JsonDataManager::shardJDManager()->GetYinHuaFromNo(stampNo);
    if (!stamp) {
        engine::logWarning("duel result: no stamp record %d; its icon is left out", stampNo);
        return std::string();
    }
    // For a record whose id is "abc" this yields "Image/GoodIcon/abcSmall.png". A path longer than
    // 159 characters would be cut, not written past the buffer.
    char picture[160];
    std::snprintf(picture, sizeof picture, "Image/GoodIcon/%sSmall.png", stamp->getsSYS_ID().c_str());
    return picture;
}

// The type is tested first, so a number, a string or an object in the reply counts as no prize
// list, just like [].
bool isNonEmptyArray(const Json::Value& value)
{
    return value.isArray() && !value.empty();
}

} // namespace

CLPvpSuccLayer* CLPvpSuccLayer::create(const Json::Value& message, const std::string& rivalName)
{
    auto* layer = new CLPvpSuccLayer();
    return engine::finishCreate(layer, layer->init(message, rivalName));
}

bool CLPvpSuccLayer::init(const Json::Value& message, const std::string& rivalName)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 250)))
        return false;
    // The layer's own priority, -10008, stands behind the stamps' -10009 and the return button's
    // -10010, so the buttons get a tap before this layer swallows it.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    // The two totals are only stored for the getters; neither page draws them.
    nYh1total = asIntModestyle(memberOf(message, "yh1total"));
    nYh2total = asIntModestyle(memberOf(message, "yh2total"));
    const Json::Value& lost = memberOf(message, "lost");
    // A whole number at the front of "lost" is what marks a defeat, even when no stamp went with
    // it: [12, 0] and [0] are losses, while [] or anything that is not an array is a win.
    bWin = !(lost.isArray() && !lost.empty() && lost[0].isIntegral());
    if (bWin)
        buildWin(message, rivalName);
    else
        buildLoss(message);
    // Both pages may stop early when the panel picture is missing. The button is therefore added
    // here, to the layer itself and not to the panel, so the player can still leave.
    addReturnButton();
    return true;
}

bool CLPvpSuccLayer::onTouchBegan(engine::Touch* /*touch*/)
{
    // Claiming the touch is what lets the layer swallow it; while hidden it declines, and the
    // touch stays free for the layers below.
    return isVisible();
}

// ---------------------------------------------------------------- the win

void CLPvpSuccLayer::buildWin(const Json::Value& message, const std::string& rivalName)
{
    const engine::Size size = getContentSize();
    // 1. and 2. The sound, the background and the win badge.
    CLSoundManager::sharedSoundManager()->PlayEffectSound("Sound/Sl_PvpWin.wav");
    // Background and badge are optional: a missing file leaves out that one ornament and the page
    // goes on.
    if (engine::Sprite* bg = engine::Sprite::create("Image/PveLayer/C_PveWinBg.png")) {
        bg->setPosition(size.width / 2, size.height / 2);
        addChild(bg, 1);
    }
    if (engine::Sprite* badge = engine::Sprite::create("Image/PveLayer/CP_WinICon.png")) {
        badge->setPosition(CLSceneManager::GetProportionPon2(size, 50, 75));
        addChild(badge, 90);
    }

    // 3. The fireworks.
    nFireworksLeft = CLSceneManager::rand_C(6, 11);
    // Only the first burst is armed here; sparkleCallBack arms each later one. The count must be
    // set before it, because the callback does nothing at zero.
    scheduleOnce(&CLPvpSuccLayer::sparkleCallBack, 0.2f);

    // 4. The panel with the points gained.
    pPanel = engine::Sprite::create("Image/PveLayer/C_BgWinLab.png");
    // Points, win text and prizes are all children of the panel, so without it the page ends here:
    // sWinText stays empty, while the fireworks already armed still run.
    if (!pPanel) {
        engine::logWarning("duel result: the win panel is missing");
        return;
    }
    pPanel->setPosition(CLSceneManager::GetProportionPon2(size, 50, 43));
    addChild(pPanel, 10, kPanelTag);
    const engine::Size panel = pPanel->getContentSize();
    if (engine::Sprite* points = engine::Sprite::create("Image/PvpLayer/CP_IntegerStr.png")) {
        points->setPosition(refUnits(275), refUnits(320));
        pPanel->addChild(points, 1);
    }
    // The number stands 80 units to the right of the points picture's place; an "addScore" of 12
    // reads "+12".
    engine::LabelTTF* gained = engine::LabelTTF::create(
        "+" + std::to_string(asIntModestyle(memberOf(message, "addScore"))), kArial, refUnits(26));
    gained->setPosition(refUnits(275 + 80), refUnits(320));
    gained->setColor(kPanelInk);
    pPanel->addChild(gained, 1);

    // 5. The win text: the rival left, advanced stamps, ordinary stamps, or none.
    const Json::Value& gold = memberOf(message, "gold");
    const Json::Value& stamps = memberOf(message, "yh");
    // The first match wins. A direct win shows its own text whatever the lists hold, but the
    // prizes below are still placed. With "gold" [3] and "yh" [12, 0] the text names the advanced
    // kind and only the advanced stamps appear. With no match the text stays empty and no label is
    // made.
    if (CLSceneManager::sharedSceneManager()->getnDirect() == 1)
        sWinText = FillTextFormat(text("Direct"), {rivalName});
    else if (isNonEmptyArray(gold))
        sWinText = FillTextFormat(text("PvpSuccInfo"), {rivalName, "高级"});
    else if (isNonEmptyArray(stamps))
        sWinText = FillTextFormat(text("PvpSuccInfo"), {rivalName, "普通"});
    if (!sWinText.empty()) {
        engine::LabelTTF* label =
            engine::LabelTTF::create(sWinText, kArial, refUnits(30), engine::Size(refUnits(450), refUnits(80)),
                                     engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        label->setPosition(panel.width / 2, refUnits(220));
        label->setColor(kPanelInk);
        pPanel->addChild(label, 1);
    }

    // 6. The prizes.
    if (isNonEmptyArray(gold))
        addAdvancedStamps(gold);
    else if (isNonEmptyArray(stamps))
        addStampButtons(stamps);
}

// Plain pictures with no click handler. The panel must exist, which buildWin has made sure of
// before it calls.
void CLPvpSuccLayer::addAdvancedStamps(const Json::Value& stamps)
{
    std::vector<engine::Node*> icons;
    for (Json::ArrayIndex i = 0; i < stamps.size(); ++i) {
        const int no = asIntModestyle(stamps[i]);
        // Zero and below name no stamp, so such entries are passed over without a warning.
        if (no <= 0)
            continue;
        char name[64];
        std::snprintf(name, sizeof name, "Image/GoodIcon/advancedStamp%d.png", no);
        engine::Sprite* icon = engine::Sprite::create(name);
        if (!icon) {
            engine::logWarning("duel result: %s is missing", name);
            continue;
        }
        // Only icons that loaded go into the list, so a missing picture leaves no gap in the row
        // placeIcons lays out.
        pPanel->addChild(icon, 1, no);
        icons.push_back(icon);
    }
    placeIcons(icons, refUnits(110));
}

// Serves the stamps won ("yh") and the stamps lost ("lost") alike. Both callers return earlier
// when there is no panel, because the buttons are added to it unchecked.
void CLPvpSuccLayer::addStampButtons(const Json::Value& stamps)
{
    std::vector<engine::Node*> icons;
    for (Json::ArrayIndex i = 0; i < stamps.size(); ++i) {
        const int no = asIntModestyle(stamps[i]);
        if (no <= 0)
            continue; // the list's end mark ("yh" [n, 0]), or no stamp at all ("lost" [0])
        const std::string picture = stampPicture(no);
        // An unknown stamp and a picture that cannot be loaded end the same way: no button, and
        // the remaining stamps go on.
        Button* button = picture.empty() ? nullptr : Button::createBtn(picture);
        if (!button)
            continue;
        button->nPriority = kStampPriority;
        button->setClickHandler(this, &CLPvpSuccLayer::examineStamp);
        // The tag has to be the stamp number, since it is all examineStamp has to build its
        // request from.
        pPanel->addChild(button, 1, no);
        icons.push_back(button);
    }
    placeIcons(icons, refUnits(130));
}

void CLPvpSuccLayer::placeIcons(const std::vector<engine::Node*>& icons, float y)
{
    const float screenWidth = engine::Director::getInstance().getWinSize().width;
    // A lone icon is centred, which is the usual case for a list such as [12, 0], whose end mark
    // was dropped before. An empty list falls through to the loop and places nothing.
    if (icons.size() == 1) {
        icons[0]->setPosition(screenWidth / 2, y);
        return;
    }
    // Two or more in a row from 29 % of the screen, each an icon's width and 15 units apart.
    for (size_t i = 0; i < icons.size(); ++i) {
        // A button is measured by its base picture, any other node by its own content size.
        const Button* button = dynamic_cast<const Button*>(icons[i]);
        const float width = button && button->getBaseSprite() ? button->getBaseSprite()->getContentSize().width
                                                              : icons[i]->getContentSize().width;
        // With a screen 640 wide, icons 100 wide and one pixel per unit, the row stands at x
        // 185.6, 300.6 and 415.6. The step uses each icon's own width, so the spacing is even only
        // for pictures of equal width.
        icons[i]->setPosition(0.29f * screenWidth + (width + refUnits(15)) * static_cast<float>(i), y);
    }
}

void CLPvpSuccLayer::sparkleCallBack(float /*dt*/)
{
    if (nFireworksLeft <= 0)
        return;
    const engine::Size size = getContentSize();
    // Picks a random spot in the upper middle of the layer, around the badge, which stands at 50
    // and 75.
    const Vec2 at = CLSceneManager::GetProportionPon2(size, static_cast<float>(CLSceneManager::rand_C(35, 65)),
                                                      static_cast<float>(CLSceneManager::rand_C(60, 78)));
    l5s("sparkle", 0.13f, this, at);
    char sound[48];
    // The number drawn completes names such as "Sound/fireworks_02.wav"; the file is looked up
    // first, so a missing sound just leaves the burst silent.
    std::snprintf(sound, sizeof sound, "Sound/fireworks_0%d.wav", CLSceneManager::rand_C(1, 3));
    if (engine::FileUtils::getInstance().isFileExist(sound))
        CLSoundManager::sharedSoundManager()->PlayEffectSound(sound);
    // Counting down before re-arming makes a starting count of 6 give exactly six bursts. A burst
    // whose frames are missing counts too, so the chain still ends.
    --nFireworksLeft;
    // Whole hundredths are drawn and divided as floats: 130 means a wait of 1.3 s.
    if (nFireworksLeft > 0)
        scheduleOnce(&CLPvpSuccLayer::sparkleCallBack, static_cast<float>(CLSceneManager::rand_C(80, 180)) / 100.0f);
}

// Plays a numbered frame series once at the given place, at 3.7 times its size; the delay is the
// time per frame, so ten frames at 0.13 last 1.3 s.
void CLPvpSuccLayer::l5s(const std::string& framesName, float delay, engine::Node* parent, const Vec2& position)
{
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("Image/Animation/" + framesName + ".plist", "Image/Animation/" + framesName + ".png");
    std::vector<engine::SpriteFrame*> list;
    for (int n = 1; n <= kMaxSparkleFrames; ++n) {
        const std::string name = framesName + std::to_string(n) + ".png";
        // Frames count up from 1 without gaps: if number 3 is absent, only 1 and 2 are played,
        // even if a number 4 exists.
        if (!frames.hasSpriteFrame(name))
            break;
        list.push_back(frames.getSpriteFrameByName(name));
    }
    // The sprite is made from the first frame, so an empty list has to stop here.
    if (list.empty() || !parent) {
        engine::logWarning("duel result: no frames for %s", framesName.c_str());
        return;
    }
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(list.front());
    sprite->setPosition(position);
    sprite->setScale(3.7f);
    parent->addChild(sprite, 1000);
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(list, delay);
    // The closing call holds plain pointers to the layer and the sprite. sparkleCallBack passes
    // this layer as parent, which keeps the sprite in the layer's own tree while the action runs.
    sprite->runAction(engine::Sequence::create(engine::Animate::create(animation),
                                               engine::CallFunc::create([this, sprite]() { throwdaylight(sprite); })));
}

void CLPvpSuccLayer::throwdaylight(engine::Node* sprite)
{
    CLSceneManager::throwdaylight(sprite);
}

// ---------------------------------------------------------------- the loss

void CLPvpSuccLayer::buildLoss(const Json::Value& message)
{
    const engine::Size size = getContentSize();
    // 1. and 2. The sound and the background.
    CLSoundManager::sharedSoundManager()->PlayEffectSound("Sound/Sl_PvpFail.wav");
    if (engine::Sprite* bg = engine::Sprite::create("Image/PveLayer/C_PveFailBg.png")) {
        bg->setPosition(size.width / 2, size.height / 2);
        addChild(bg, 1);
    }

    // 3. The banner drops in from above.
    if (engine::Sprite* banner = engine::Sprite::create("Image/PveLayer/C_FailedBg.png")) {
        // With the anchor on its lower edge, a height of 110 puts the whole banner above the
        // screen at first, and the later heights say where that edge lands.
        banner->setAnchorPoint(Vec2(0.5f, 0));
        banner->setPosition(CLSceneManager::GetProportionPon2(size, 50, 110));
        addChild(banner, 50, kFailBannerTag);
        const engine::Size b = banner->getContentSize();
        if (engine::Sprite* label = engine::Sprite::create("Image/PveLayer/C_FailedLab.png")) {
            label->setPosition(b.width / 2, b.height * 0.75f);
            banner->addChild(label, 1);
        }
        // It lands in the middle of the screen (x 320 of the reference screen), at y 560.
        const float x = size.width / 2;
        // Half a second of waiting, a fall of 0.2 s, then a squash, a hop of 4 units, the return
        // to full size and the settling at 0.1 s each: 1.1 s in all.
        banner->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5f), engine::MoveTo::create(0.2f, Vec2(x, refUnits(560))),
            engine::ScaleTo::create(0.1f, 1.1f, 0.9f), engine::MoveTo::create(0.1f, Vec2(x, refUnits(564))),
            engine::ScaleTo::create(0.1f, 1.0f), engine::MoveTo::create(0.1f, Vec2(x, refUnits(560)))));
    }

    // 4. The panel with the consolation.
    pPanel = engine::Sprite::create("Image/PveLayer/C_BgWinLab.png");
    // Leaving here also skips the lost stamps, whose buttons need the panel as parent.
    if (!pPanel) {
        engine::logWarning("duel result: the panel is missing");
        return;
    }
    pPanel->setPosition(CLSceneManager::GetProportionPon2(size, 50, 43));
    addChild(pPanel, 10, kPanelTag);
    const engine::Size panel = pPanel->getContentSize();
    engine::LabelTTF* label =
        engine::LabelTTF::create(text("FailInfoLabel"), kArial, refUnits(30), engine::Size(refUnits(550), refUnits(80)),
                                 engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setPosition(panel.width / 2, panel.height * 0.7f);
    label->setColor(kPanelInk);
    pPanel->addChild(label, 10);

    // 5. The stamps lost.
    addStampButtons(memberOf(message, "lost"));
}

// ---------------------------------------------------------------- the buttons

void CLPvpSuccLayer::addReturnButton()
{
    Button* button = Button::createBtn(kReturnPicture);
    if (!button) {
        engine::logError("duel result: %s is missing; no way back", kReturnPicture);
        return;
    }
    button->nPriority = kReturnPriority;
    button->setClickHandler(this, &CLPvpSuccLayer::onCloseMenuPress);
    button->setPosition(CLSceneManager::GetProportionPon2(getContentSize(), 50, 10));
    addChild(button, 1, kReturnTag);
    engine::LabelTTF* label =
        engine::LabelTTF::create(text("ReturnToHome"), kArial, refUnits(30), engine::Size(refUnits(200), refUnits(40)),
                                 engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    button->addChild(label, 10);
}

void CLPvpSuccLayer::onCloseMenuPress(engine::Node* /*sender*/)
{
    // One way back: a second tap while the halls are on their way asks for nothing more.
    if (bReturning)
        return;
    bReturning = true;
    // The load-end callback is set before the request goes out, because the reply is what starts
    // the loading that ends in it.
    CLSceneManager::sharedSceneManager()->BeginNetToChangeScene(this, &CLPvpSuccLayer::AdvImageLoadEnd);
    if (!CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_PK1_HALL, Json::Value(Json::objectValue)))
        engine::logWarning("duel result: the hall request could not be sent");
}

void CLPvpSuccLayer::AdvImageLoadEnd()
{
    // This layer belongs to the scene being replaced, so the change stays the last thing done
    // here.
    CLSceneManager::sharedSceneManager()->ChangeToNewScene(CLScene_PvpScene);
}

void CLPvpSuccLayer::examineStamp(engine::Node* sender)
{
    if (!sender)
        return;
    Json::Value request(Json::objectValue);
    // A tap on the button tagged 12 sends {"No": 12}.
    request["No"] = sender->getTag();
    // The wait overlay goes up before the request is sent, so it is already in place when the
    // answer arrives.
    CLSceneManager::sharedSceneManager()->SetWaitNetLayer(true);
    if (!CLNetWorkManager::shardNetWorkManager()->SendRequest(CMD_PRIZEINFO, request))
        engine::logWarning("duel result: the stamp request could not be sent");
}
