/*
 * Keeps a value inside a range and shows it by cutting the progress sprite's texture rectangle.
 * The progress sprite is a child of the background, which is a child of the layer, so exchanging
 * the background also means moving the progress sprite across. Changes to the range go through
 * setValue, which clamps again and then redraws. layoutDraw does nothing until both sprites are
 * present, which lets the sprite setters run one after the other.
 */
#include "Common/DProgressBar.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

DProgressBar* DProgressBar::create(engine::Sprite* backgroundSprite, engine::Sprite* progressSprite)
{
    auto* bar = new DProgressBar();
    return engine::finishCreate(bar, bar->initWithSprites(backgroundSprite, progressSprite));
}

DProgressBar* DProgressBar::create(const std::string& backgroundPicture, const std::string& progressPicture)
{
    // A picture that fails to load arrives as a null sprite and is reported by initWithSprites.
    return create(engine::Sprite::create(backgroundPicture), engine::Sprite::create(progressPicture));
}

bool DProgressBar::initWithSprites(engine::Sprite* backgroundSprite, engine::Sprite* progressSprite)
{
    if (!backgroundSprite) {
        engine::logError("Background sprite must be not nil");
        return false;
    }
    if (!progressSprite) {
        engine::logError("Progress sprite must be not nil");
        return false;
    }
    if (!Layer::init())
        return false;
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));

    // The content is the union of both sprites' boxes; the background sits at its centre.
    const engine::Rect box = backgroundSprite->getBoundingBox().unionWith(progressSprite->getBoundingBox());
    // Must come before the sprites are set, because setBackgroundSprite reads this size to centre
    // the background.
    setContentSize(box.size);
    MinimumValue = 0;
    MaximumValue = 1;
    Value = 0;
    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    return true;
}

void DProgressBar::setBackgroundSprite(engine::Sprite* sprite)
{
    if (sprite == m_background.get())
        return;
    // This local reference keeps the old sprite alive once m_background has been overwritten,
    // until it has left the layer.
    engine::RefPtr<engine::Sprite> old = m_background;
    m_background = sprite;
    if (old) {
        // The progress sprite is taken out without clean-up because it will be used again. It then
        // has no parent, which is the sign further down that it needs a new home; after a null
        // background it waits in that state for the next one.
        if (m_progress && m_progress->getParent() == old.get())
            old->removeChild(m_progress.get(), false);
        old->removeFromParentAndCleanup(true);
    }
    if (!sprite)
        return;
    const engine::Size& size = getContentSize();
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(size.width / 2, size.height / 2);
    addChild(sprite);
    // Passing the sprite already held is deliberate: setProgressSprite then skips the removal and
    // only anchors it, places it and adds it to the new background.
    if (m_progress && !m_progress->getParent())
        setProgressSprite(m_progress.get());
    layoutDraw();
}

void DProgressBar::setProgressSprite(engine::Sprite* sprite)
{
    engine::RefPtr<engine::Sprite> old = m_progress;
    m_progress = sprite;
    if (old && old.get() != sprite)
        old->removeFromParentAndCleanup(true);
    if (!sprite)
        return;
    if (m_background) {
        sprite->setAnchorPoint(engine::Vec2(0, 0.5f));
        sprite->setPosition(0, m_background->getContentSize().height * 0.5f);
        if (sprite->getParent() != m_background.get()) {
            // m_progress already holds a reference, so the sprite survives between leaving its
            // former parent and joining the background.
            sprite->removeFromParentAndCleanup(false);
            m_background->addChild(sprite);
        }
    }
    layoutDraw();
}

// Comparisons with NaN are false, so std::clamp alone would hand it back unchanged.
void DProgressBar::setValue(float value)
{
    // A value that is not a number (a broken count from the server) shows as empty.
    Value = std::isnan(value) ? MinimumValue : std::clamp(value, MinimumValue, MaximumValue);
    layoutDraw();
}

void DProgressBar::setMinimumValue(float value)
{
    // The range must not be empty, since layoutDraw divides by it. With a range of 0 to 1 and a
    // value of 0.5, a minimum of 5 moves the maximum to 6 and the value to 5, an empty bar.
    MinimumValue = value;
    if (MinimumValue >= MaximumValue)
        MaximumValue = MinimumValue + 1;
    setValue(Value);
}

void DProgressBar::setMaximumValue(float value)
{
    // The mirror case: with a range of 0 to 1 and a value of 0.5, a maximum of -2 moves the
    // minimum to -3 and the value to -2, a full bar.
    MaximumValue = value;
    if (MaximumValue <= MinimumValue)
        MinimumValue = MaximumValue - 1;
    setValue(Value);
}

void DProgressBar::layoutDraw()
{
    if (!m_background || !m_progress)
        return;
    // A value of 30 in a range of 20 to 60 gives 0.25, which on a background 200 wide shows 50 of
    // the progress picture. The rectangle's origin and height stay as they are.
    const float share = (Value - MinimumValue) / (MaximumValue - MinimumValue);
    engine::Rect rect = m_progress->getTextureRect();
    rect.size.width = share * m_background->getContentSize().width;
    m_progress->setTextureRect(rect, m_progress->isTextureRectRotated(), rect.size);
}
