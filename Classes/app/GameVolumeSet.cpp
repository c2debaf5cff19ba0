/*
 * Builds a settings panel whose two sliders preview their volume in the sound manager while they
 * are dragged. Index 0 is music and index 1 sound effects in the per-slider helpers. A movement
 * runs through sliderMoved to changeValue or changeValue2, which store the number, set the volume,
 * snap the thumb and refresh the bars. Confirm saves both numbers, cancel reads the saved ones
 * back over the preview, and both end in close, which slides the popup out and removes it.
 */
#include "app/GameVolumeSet.h"

#include "app/CLSoundManager.h"
#include "Common/Button.h"
#include "Common/CLChangeString.h"
#include "Common/RefUnits.h"
#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"
#include "net/CLHostBridge.h"

#include "engine/ActionEase.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kPanel = "Image/BackPack/GameVolumeBG01.png";
constexpr const char* kInner = "Image/BackPack/GameVolumeBG02.png";
constexpr const char* kTitle = "Image/BackPack/GameSet.png";
constexpr const char* kTitleFrame = "Image/PveLayer/CP_GiveUpTTFBG.png";
constexpr const char* kTrack = "Image/BackPack/VolumeBackground.png";
constexpr const char* kThumb = "Image/BackPack/VolumeBtn.png";
constexpr const char* kVolumeIcon = "Image/BackPack/VolumeIcon01.png";
constexpr const char* kCancel = "Image/PublicUI/CommonIcon_Cancel.png";
constexpr const char* kOk = "Image/PublicUI/CommonIcon_Ok.png";
constexpr const char* kHelp = "Image/PublicUI/help-vector.png";
constexpr const char* kAbout = "Image/PublicUI/group-vector.png";

// A missing key gives the default, and a stored number outside the range is pulled to the nearest
// end, so 130 becomes 100 and -5 becomes 0.
int percentOf(const Json::Value& saved, const char* key)
{
    if (!hasMember(saved, key))
        return CLSoundManager::kDefaultPercent;
    return std::clamp(asIntModestyle(memberOf(saved, key)), 0, 100);
}

std::string text(const char* key)
{
    return CLChangeString::sharedChangeString()->GetChangeString(key);
}

} // namespace

GameVolumeSet* GameVolumeSet::create()
{
    auto* popup = new GameVolumeSet();
    return engine::finishCreate(popup, popup->init());
}

// Both arguments are overwritten even when nothing was saved. The key spellings, "bgEfect"
// included, have to match those AffirmBtn writes, or saved volumes would come back as defaults.
void GameVolumeSet::ReadSaved(int& music, int& effect)
{
    Json::Value saved;
    JsonDataManager::shardJDManager()->GetMusicInfo(saved);
    music = percentOf(saved, "bgMusic");
    effect = percentOf(saved, "bgEfect");
}

// The bounds fall between whole numbers: 1 to 33 gives one bar, 34 to 66 two, 67 and up three.
// Only 0 or less gives none, so a very quiet setting still differs visibly from a muted one.
int GameVolumeSet::BarsFor(int value)
{
    if (value <= 0)
        return 0;
    if (value > 66.6)
        return 3;
    if (value > 33.3)
        return 2;
    return 1;
}

bool GameVolumeSet::init()
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    // Has to come before doBaseUI, because addSlider takes the starting thumb positions and bars
    // from these two fields.
    ReadSaved(fMusic, fSoundEffect);
    doBaseUI();
    // The opening sound; the slide in (once on the stage) plays its own as well.
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kWinClose);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// A node can enter the stage more than once; m_slidIn lets only the first entry start the slide
// and its sound.
void GameVolumeSet::onEnter()
{
    engine::LayerColor::onEnter();
    // The slide starts from where the creator put the popup, so it waits for the stage.
    if (m_slidIn)
        return;
    m_slidIn = true;
    doAction(this, true);
}

void GameVolumeSet::doBaseUI()
{
    const engine::Size window = engine::Director::getInstance().getWinSize();
    pBackground = engine::Sprite::create(kPanel);
    if (!pBackground) {
        engine::logWarning("settings: %s is missing", kPanel);
        return;
    }
    pBackground->setPosition(window.width / 2, window.height / 2);
    addChild(pBackground, 0);
    const engine::Size size = pBackground->getContentSize();
    if (engine::Sprite* inner = engine::Sprite::create(kInner)) {
        inner->setPosition(size.width / 2, size.height * 0.55f);
        pBackground->addChild(inner, 0);
    }
    if (engine::Sprite* frame = engine::Sprite::create(kTitleFrame)) {
        frame->setPosition(size.width / 2, size.height - refUnits(10));
        pBackground->addChild(frame, 1);
        if (engine::Sprite* title = engine::Sprite::create(kTitle)) {
            title->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
            frame->addChild(title, 1);
        }
    }
    addSlider(0, size.height * 0.68f, "BackgroundMusic");
    addSlider(1, size.height * 0.45f, "BackgroundSound");

    pCancelBtn = Button::createBtn(kCancel);
    pOkBtn = Button::createBtn(kOk);
    struct Spot {
        Button* button;
        float x;
        const char* key;
        void (GameVolumeSet::*handler)(engine::Node*);
    };
    // The x values are fractions of the panel's width: on a panel 500 wide the buttons sit at 140
    // and 360. A button that could not be made is skipped and its member stays null.
    for (const Spot& spot : {Spot{pCancelBtn, 0.28f, "CancleBtn", &GameVolumeSet::CanceBtn},
                             Spot{pOkBtn, 0.72f, "OkBtn", &GameVolumeSet::AffirmBtn}}) {
        if (!spot.button)
            continue;
        spot.button->nPriority = kButtonPriority;
        spot.button->setClickHandler(this, spot.handler);
        spot.button->setPosition(size.width * spot.x, size.height * 0.16f);
        if (engine::LabelTTF* label = engine::LabelTTF::create(text(spot.key), "Arial", refUnits(28)))
            spot.button->addChild(label, 2);
        pBackground->addChild(spot.button, 2);
    }
    struct Link {
        const char* picture;
        float x;
        void (GameVolumeSet::*handler)(engine::Node*);
    };
    for (const Link& link : {Link{kHelp, 0.12f, &GameVolumeSet::help}, Link{kAbout, 0.88f, &GameVolumeSet::about}}) {
        Button* button = Button::createBtn(link.picture);
        if (!button)
            continue;
        button->nPriority = kButtonPriority;
        button->setClickHandler(this, link.handler);
        // Shown as a corner icon whatever the picture's own size, so it never covers the sliders.
        const float width = button->getContentSize().width;
        const float widest = refUnits(kLinkIconSize);
        // Shrinks but never enlarges: a picture twice as wide as the limit gets 0.5, a narrower
        // one keeps 1.
        const float scale = width > widest ? widest / width : 1.0f;
        button->setfBaseScale(scale);
        button->setScale(scale);
        button->setPosition(size.width * link.x, size.height - refUnits(40));
        pBackground->addChild(button, 2);
    }
}

// The index selects one slider's whole set of members: the slider, the muted icon, the bar row and
// the stored value. Without a slider, the icon and bars are skipped too and their pointers stay
// null, which the later helpers check for.
void GameVolumeSet::addSlider(int index, float y, const std::string& labelKey)
{
    const engine::Size size = pBackground->getContentSize();
    if (engine::LabelTTF* label = engine::LabelTTF::create(text(labelKey.c_str()), "Arial", refUnits(26))) {
        label->setColor(engine::Color3B(100, 50, 0));
        label->setPosition(size.width * 0.3f, y + refUnits(40));
        pBackground->addChild(label, 1);
    }
    pSlider[index] = engine::Slider::create(kTrack, "", kThumb);
    if (!pSlider[index])
        return;
    pSlider[index]->setMinimumValue(0);
    pSlider[index]->setMaximumValue(100);
    // Above the popup's own handler, fixed before the slider enters the stage.
    pSlider[index]->setTouchPriority(kButtonPriority);
    pSlider[index]->setSwallowsTouches(true);
    pSlider[index]->setPosition(size.width * 0.55f, y);
    // Installed before placeThumb sets the starting value below; m_placing keeps that first
    // setValue from counting as a player's move.
    pSlider[index]->setCallback([this, index](engine::Slider*) { sliderMoved(index); });
    pBackground->addChild(pSlider[index], 1);

    // The indicator left of the track: the muted icon, or up to three bars over the volume icon.
    const float iconX = size.width * 0.55f - pSlider[index]->getContentSize().width / 2 - refUnits(45);
    if (engine::Sprite* icon = engine::Sprite::create(kVolumeIcon)) {
        icon->setPosition(iconX, y);
        pBackground->addChild(icon, 1);
    }
    engine::Sprite* muted = engine::Sprite::create(kNoVoicePicture);
    if (muted) {
        muted->setPosition(iconX, y);
        pBackground->addChild(muted, 2);
    }
    (index == 0 ? NoVoice : NoVoice2) = muted;
    engine::Sprite** bars = index == 0 ? VoiceSizeMusic : VoiceSizYinxiao;
    const float scales[3] = {0.5f, 0.75f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        bars[k] = engine::Sprite::create(kBarPicture);
        if (!bars[k])
            continue;
        bars[k]->setScale(scales[k]);
        bars[k]->setPosition(iconX + refUnits(14 + 8 * k), y);
        pBackground->addChild(bars[k], 2);
    }
    // Goes straight to the two display helpers instead of changeValue, so building the panel
    // leaves the sound manager's volumes alone.
    const int value = index == 0 ? fMusic : fSoundEffect;
    placeThumb(index, value);
    showIndicator(index, value);
}

engine::Sprite* GameVolumeSet::getpMusicThumb() const
{
    return pSlider[0] ? pSlider[0]->getThumb() : nullptr;
}

engine::Sprite* GameVolumeSet::getpEffectThumb() const
{
    return pSlider[1] ? pSlider[1]->getThumb() : nullptr;
}

// Moves the thumb without it counting as a drag. If setValue runs the slider's callback, the flag
// stops sliderMoved there; otherwise changeValue would call placeThumb, which would lead back into
// changeValue.
void GameVolumeSet::placeThumb(int index, int value)
{
    if (!pSlider[index])
        return;
    m_placing = true;
    pSlider[index]->setValue(static_cast<float>(std::clamp(value, 0, 100)));
    m_placing = false;
}

// A drag to 66.7 rounds to 67, so changeValue(67) snaps the thumb to 67 and shows three bars.
// Reports during the slide-out are dropped, so a finger still dragging cannot bring the preview
// back after cancel has restored the saved volumes.
void GameVolumeSet::sliderMoved(int index)
{
    if (m_placing || m_closing || !pSlider[index])
        return;
    const int value = static_cast<int>(std::lround(pSlider[index]->getValue()));
    if (index == 0)
        changeValue(value);
    else
        changeValue2(value);
}

// The muted icon shows exactly when no bar does. For 50, BarsFor gives 2, so bars 0 and 1 are
// visible and bar 2 is hidden.
void GameVolumeSet::showIndicator(int index, int value)
{
    const int bars = BarsFor(value);
    if (engine::Sprite* muted = index == 0 ? NoVoice : NoVoice2)
        muted->setVisible(bars == 0);
    engine::Sprite* const* row = index == 0 ? VoiceSizeMusic : VoiceSizYinxiao;
    for (int k = 0; k < 3; ++k) {
        if (row[k])
            row[k]->setVisible(k < bars);
    }
}

// Clamps first, so the stored value, the volume, the thumb and the bars agree even if a caller
// passes 120. Nothing is saved here; that waits for AffirmBtn.
void GameVolumeSet::changeValue(int value)
{
    fMusic = std::clamp(value, 0, 100);
    CLSoundManager::sharedSoundManager()->SetBgMusicVolume(fMusic);
    placeThumb(0, fMusic);
    showIndicator(0, fMusic);
}

void GameVolumeSet::changeValue2(int value)
{
    fSoundEffect = std::clamp(value, 0, 100);
    CLSoundManager::sharedSoundManager()->SetEffectVolume(fSoundEffect);
    placeThumb(1, fSoundEffect);
    showIndicator(1, fSoundEffect);
}

// Both volumes are written together even if only one was moved. The m_closing check makes a second
// press during the slide-out do nothing; it would otherwise restart the slide and its sound.
void GameVolumeSet::AffirmBtn(engine::Node* /*sender*/)
{
    if (m_closing)
        return;
    engine::logInfo("游戏音量：%d 游戏音效：%d", fMusic, fSoundEffect);
    Json::Value saved(Json::objectValue);
    saved["bgMusic"] = fMusic;
    saved["bgEfect"] = fSoundEffect;
    JsonDataManager::shardJDManager()->SetMusicInfo(saved);
    CLSoundManager* sound = CLSoundManager::sharedSoundManager();
    sound->SetBgMusicVolume2(fMusic);
    sound->SetEffectVolume2(fSoundEffect);
    close();
}

void GameVolumeSet::CanceBtn(engine::Node* /*sender*/)
{
    if (m_closing)
        return;
    // Reading into the fields discards the previewed numbers: with 50 saved and 80 previewed,
    // fMusic is 50 again before it is applied below.
    ReadSaved(fMusic, fSoundEffect);
    CLSoundManager* sound = CLSoundManager::sharedSoundManager();
    sound->SetBgMusicVolume2(fMusic);
    sound->SetEffectVolume2(fSoundEffect);
    close();
    // Cancel closes with a sound of its own besides the slide's.
    sound->PlayEffectSound(kWinClose);
}

void GameVolumeSet::close()
{
    // Slides out (with its sound), then goes; touches are no longer claimed from here on.
    m_closing = true;
    setTouchEnabled(false);
    doAction(this, false);
}

void GameVolumeSet::about(engine::Node* /*sender*/)
{
    if (!CLHostBridge::sharedHostBridge()->openWebview(text("AboutURL")))
        engine::logInfo("settings: the host offers no web view");
}

void GameVolumeSet::help(engine::Node* /*sender*/)
{
    if (!CLHostBridge::sharedHostBridge()->openWebview(text("HelpURL")))
        engine::logInfo("settings: the host offers no web view");
}

// Going in, the target is the fixed point (0, 0). Going out it is relative to where the node
// stands: with a window 640 high, a node at (0, 0) ends at (0, -640).
void GameVolumeSet::doAction(engine::Node* node, bool in)
{
    if (!node)
        return;
    CLSoundManager::sharedSoundManager()->PlayEffectSound(kWinClose);
    const float height = engine::Director::getInstance().getWinSize().height;
    // A close during the opening slide has to drop that slide first, or two moves would set the
    // position at once.
    node->stopAllActions();
    if (in) {
        node->runAction(engine::EaseExponentialOut::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(0, 0))));
        return;
    }
    // RemoveSelf comes last in the sequence, so the node leaves its parent only after the slide
    // has finished.
    node->runAction(engine::Sequence::create(
        engine::EaseExponentialIn::create(
            engine::MoveTo::create(kSlideSeconds, engine::Vec2(node->getPositionX(), node->getPositionY() - height))),
        engine::RemoveSelf::create()));
}

// ---------------------------------------------------------------- sliders

bool GameVolumeSet::onTouchBegan(engine::Touch* /*touch*/)
{
    // Whatever the sliders and buttons above did not take stops here: nothing below reacts.
    return true;
}
