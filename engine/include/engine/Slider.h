// A horizontal slider: a track picture, an optional progress picture that fills the track up to
// the value, and a thumb the player drags. The value runs from the minimum to the maximum (0 to 100
// by default) and maps linearly onto the track's width; setValue clamps. The callback runs whenever
// the value changes, by touch or by setValue.
//
// Placed by its centre (the anchor is honoured, unlike other layers); its content size is the
// track's. Touch: a touch that comes down on the track or the thumb is claimed (swallowed) and moves
// the thumb until it lifts (or the slider leaves the stage); a disabled or invisible slider ignores
// touches, and one disabled mid-drag keeps its value until the finger lifts. The callback may remove
// (and so free) the slider. Frame-loop only.
#pragma once

#include "engine/Layer.h"

#include <functional>
#include <string>
#include <type_traits>

namespace engine {

class Sprite;

class Slider : public Layer {
public:
    using Callback = std::function<void(Slider*)>;

    // Null when the track or the thumb is missing; the progress picture may be null or empty.
    static Slider* create(Sprite* track, Sprite* progress, Sprite* thumb);
    static Slider* create(const std::string& trackFile, const std::string& progressFile,
                          const std::string& thumbFile);
    bool initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb);

    void setMinimumValue(float value);
    float getMinimumValue() const { return m_minimum; }
    void setMaximumValue(float value);
    float getMaximumValue() const { return m_maximum; }
    void setValue(float value);
    float getValue() const { return m_value; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    // (target->*member)(slider); the target is not retained.
    template <typename T>
    void setCallback(T* target, void (T::*member)(Ref*))
    {
        static_assert(std::is_base_of<Ref, T>::value, "the target of a slider callback is an engine object");
        m_callback = [target, member](Slider* slider) { (target->*member)(slider); };
    }

    Sprite* getThumb() const { return m_thumb; }     // children
    Sprite* getTrack() const { return m_track; }
    Sprite* getProgress() const { return m_progress; }

    // The value a point on the track (in this node's space) stands for.
    float valueForLocation(const Vec2& nodePoint) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    Slider() = default;
    // Leaving the stage or turning touch off forgets a touch in progress: no end comes for it.
    void forgetHeldTouches() override;

private:
    void layout();

    Sprite* m_track = nullptr;    // child
    Sprite* m_progress = nullptr; // child, may be null
    Sprite* m_thumb = nullptr;    // child
    Rect m_progressFullRect;
    float m_minimum = 0;
    float m_maximum = 100;
    float m_value = 0;
    bool m_enabled = true;
    int m_touchId = -1;
    Callback m_callback;
};

} // namespace engine
