// GameVolumeSet: the settings popup of the city menu. Two volume sliders (music and sound effects,
// whole percentages), confirm and cancel, and the help and about pages through the host's web view.
// Moving a slider previews the volume through the sound manager; confirm saves both to
// "setSound.json" and stores them in the sound manager; cancel reads the saved ones again and
// applies them, undoing the preview.
//
// Owns its child nodes only. Frame-loop only. While on the stage it claims every touch at priority
// -10000; its buttons and its two engine sliders sit above at -10001, so a touch that comes down on
// a slider's track or thumb drags that slider. The slider values are whole percentages: a slider
// moved by touch reports its value rounded to the nearest whole number, and the thumb follows it.
// The popup slides in from where its creator put it to (0, 0), and out by one scene height.
#pragma once

#include "engine/LayerColor.h"

class Button;

namespace engine {
class Ref;
class Slider;
class Sprite;
}

class GameVolumeSet : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -10000;
    static constexpr int kButtonPriority = -10001;
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kLinkIconSize = 64; // reference units: the help and about buttons, at most this wide
    static constexpr const char* kWinClose = "Sound/Sl_WInClose.wav";
    static constexpr const char* kNoVoicePicture = "Image/BackPack/NoVoice.png";
    static constexpr const char* kBarPicture = "Image/BackPack/VoiceSize.png";

    static GameVolumeSet* create();
    bool init() override;

    // ---- the two sliders ----
    void changeValue(int value);  // music
    void changeValue2(int value); // sound effects
    // The slider values as the player set them (0 ... 100).
    int getfMusic() const { return fMusic; }
    int getfSoundEffect() const { return fSoundEffect; }

    // ---- buttons ----
    void AffirmBtn(engine::Node* sender);
    void CanceBtn(engine::Node* sender);
    void about(engine::Node* sender);
    void help(engine::Node* sender);
    void doAction(engine::Node* node, bool in);

    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // How many volume bars a value shows (0 for muted, then 1, 2 or 3).
    static int BarsFor(int value);
    // Reads the saved volumes (50 each without a saved file), each within 0 ... 100.
    static void ReadSaved(int& music, int& effect);

    engine::Sprite* getpBackground() const { return pBackground; }
    engine::Sprite* getNoVoice() const { return NoVoice; }
    engine::Sprite* getNoVoice2() const { return NoVoice2; }
    engine::Sprite* getVoiceSizeMusic(int k) const { return k >= 0 && k < 3 ? VoiceSizeMusic[k] : nullptr; }
    engine::Sprite* getVoiceSizYinxiao(int k) const { return k >= 0 && k < 3 ? VoiceSizYinxiao[k] : nullptr; }
    engine::Slider* getpMusicSlider() const { return pSlider[0]; }
    engine::Slider* getpEffectSlider() const { return pSlider[1]; }
    engine::Sprite* getpMusicThumb() const;
    engine::Sprite* getpEffectThumb() const;
    Button* getpOkBtn() const { return pOkBtn; }
    Button* getpCancelBtn() const { return pCancelBtn; }

protected:
    GameVolumeSet() = default;

private:
    void doBaseUI();
    void addSlider(int index, float y, const std::string& labelKey);
    void showIndicator(int index, int value);
    void placeThumb(int index, int value);
    // A slider moved: its value, rounded, goes to changeValue or changeValue2.
    void sliderMoved(int index);
    void close();

    int fMusic = 50;
    int fSoundEffect = 50;
    engine::Sprite* pBackground = nullptr; // not owned: children of this popup (all pointers)
    engine::Slider* pSlider[2] = {nullptr, nullptr};
    engine::Sprite* NoVoice = nullptr;
    engine::Sprite* NoVoice2 = nullptr;
    engine::Sprite* VoiceSizeMusic[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* VoiceSizYinxiao[3] = {nullptr, nullptr, nullptr};
    Button* pOkBtn = nullptr;
    Button* pCancelBtn = nullptr;
    bool m_placing = false; // the popup itself is moving a thumb: no slider report
    bool m_closing = false;
    bool m_slidIn = false;
};
