/*
 * Turns a finger's position along a track into a number between a minimum and a maximum. The touch
 * handlers convert the touch to the slider's own coordinates, valueForLocation maps its x to a
 * value, and setValue clamps and stores it, has layout place the thumb and cut the progress
 * picture, then runs the callback. One finger is followed at a time: m_touchId holds its id, or -1
 * when there is none.
 */
#include "engine/Slider.h"

#include "engine/Log.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <algorithm>

namespace engine {

Slider* Slider::create(Sprite* track, Sprite* progress, Sprite* thumb)
{
    auto* slider = new Slider();
    return finishCreate(slider, slider->initWithSprites(track, progress, thumb));
}

Slider* Slider::create(const std::string& trackFile, const std::string& progressFile, const std::string& thumbFile)
{
    Sprite* progress = progressFile.empty() ? nullptr : Sprite::create(progressFile);
    return create(Sprite::create(trackFile), progress, Sprite::create(thumbFile));
}

bool Slider::initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb)
{
    if (!track || !thumb) {
        logError("Slider: a slider needs a track and a thumb picture");
        return false;
    }
    if (!Layer::init())
        return false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(track->getContentSize());
    m_track = track;
    m_progress = progress;
    m_thumb = thumb;
    const Size size = getContentSize();
    m_track->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_track->setPosition(size.width / 2, size.height / 2);
    addChild(m_track, 0);
    if (m_progress) {
        m_progress->setAnchorPoint(Vec2(0, 0.5f));
        m_progress->setPosition(0, size.height / 2);
        // Kept before layout first narrows the picture, since each later cut starts from this full
        // rect.
        m_progressFullRect = m_progress->getTextureRect();
        addChild(m_progress, 1);
    }
    m_thumb->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(m_thumb, 2);
    setTouchEnabled(true);
    layout();
    return true;
}

void Slider::setMinimumValue(float value)
{
    m_minimum = value;
    // Pulls the maximum up with the minimum, since std::clamp in setValue needs an ordered range:
    // 0 to 1 with a new minimum of 5 becomes 5 to 5.
    m_maximum = std::max(m_maximum, m_minimum);
    setValue(m_value);
}

void Slider::setMaximumValue(float value)
{
    m_maximum = value;
    m_minimum = std::min(m_minimum, m_maximum);
    setValue(m_value);
}

void Slider::setValue(float value)
{
    const float clamped = std::clamp(value, m_minimum, m_maximum);
    const bool changed = clamped != m_value;
    m_value = clamped;
    // Runs even when the value is unchanged, because the range may have moved: 5 sits halfway in 0
    // to 10, but a quarter along in 0 to 20.
    layout();
    if (!changed || !m_callback)
        return;
    // The callback may drop the last reference to this slider, and with it the callback itself.
    RefPtr<Slider> keep(this);
    const Callback callback = m_callback;
    callback(this);
}

float Slider::valueForLocation(const Vec2& nodePoint) const
{
    const float width = getContentSize().width;
    if (width <= 0)
        return m_minimum;
    // With width 200 and range 0 to 10, x = 50 gives 2.5 and x = -30 gives 0.
    const float fraction = std::clamp(nodePoint.x / width, 0.0f, 1.0f);
    return m_minimum + (m_maximum - m_minimum) * fraction;
}

void Slider::layout()
{
    const Size size = getContentSize();
    const float span = m_maximum - m_minimum;
    // An empty range would divide by zero, so it puts the thumb at the left end.
    const float fraction = span > 0 ? (m_value - m_minimum) / span : 0;
    if (m_thumb)
        m_thumb->setPosition(size.width * fraction, size.height / 2);
    if (m_progress) {
        Rect shown = m_progressFullRect;
        shown.size.width *= fraction;
        m_progress->setTextureRect(shown);
    }
}

bool Slider::onTouchBegan(Touch* touch)
{
    if (!m_enabled || m_touchId != -1 || !isRunning())
        return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    const Vec2 local = convertTouchToNodeSpace(touch);
    const Rect track(0, 0, getContentSize().width, getContentSize().height);
    // The thumb's box is tested too, as at either end half of it sticks out past the track.
    if (!track.containsPoint(local) && !m_thumb->getBoundingBox().containsPoint(local))
        return false;
    m_touchId = touch->getId();
    setValue(valueForLocation(local));
    return true;
}

void Slider::onTouchMoved(Touch* touch)
{
    if (m_touchId != -1 && touch->getId() == m_touchId && m_enabled)
        setValue(valueForLocation(convertTouchToNodeSpace(touch)));
}

void Slider::onTouchEnded(Touch* touch)
{
    if (m_touchId == -1 || touch->getId() != m_touchId)
        return;
    m_touchId = -1; // before the callback, which may free the slider
    if (m_enabled)
        setValue(valueForLocation(convertTouchToNodeSpace(touch)));
}

void Slider::onTouchCancelled(Touch* touch)
{
    // The value stays where the last move put it, and no callback runs.
    if (touch->getId() == m_touchId)
        m_touchId = -1;
}

void Slider::forgetHeldTouches()
{
    m_touchId = -1;
}

} // namespace engine
