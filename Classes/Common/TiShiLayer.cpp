/*
 * Shows a short message over the whole window and takes it away with a timer. Creation does all
 * the work: initWithText finds the parent, builds the shade, strip and label, adds the layer to
 * that parent and schedules removeUI. The caller therefore neither adds nor removes the tip.
 */
#include "Common/TiShiLayer.h"

#include "Common/CLUIHost.h"
#include "Common/RefUnits.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scale9Sprite.h"

TiShiLayer* TiShiLayer::create(const std::string& text)
{
    auto* tip = new TiShiLayer();
    return engine::finishCreate(tip, tip->initWithText(text));
}

bool TiShiLayer::initWithText(const std::string& text)
{
    engine::Node* parent = CLUIHost::sharedUIHost()->getParentNode();
    if (!parent) {
        engine::logWarning("TiShiLayer: no parent node to show the tip \"%s\" on", text.c_str());
        return false;
    }
    if (!initWithColor(engine::Color4B(0, 0, 0, 112)))
        return false;
    // The shade is translucent; the strip and the text on it are not.
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);

    // 1. Over the whole window.
    const engine::Size win = engine::Director::getInstance().getWinSize();
    setContentSize(win);
    setPosition(0, 0);

    // 2. The strip and 3. the text.
    if (engine::Scale9Sprite* strip = engine::Scale9Sprite::create(kBackground)) {
        // With a content scale factor of 2 the strip measures 320 x 40 units. When the picture
        // cannot be loaded this block is skipped and the text appears on the bare shade.
        strip->setPreferredSize(engine::Size(refUnits(640), refUnits(80)));
        strip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        strip->setPosition(win.width / 2, win.height / 2);
        addChild(strip);
    }
    pLabel = engine::LabelTTF::create(text, "Arial", refUnits(30));
    if (pLabel) {
        pLabel->setColor(engine::Color3B(50, 50, 50));
        pLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        pLabel->setPosition(refUnits(320), win.height * 0.5f);
        addChild(pLabel);
    }

    // 4. Gone after a second; the layer never takes touches.
    parent->addChild(this, kZOrder);
    // Scheduled once, so removeUI needs no guard against a second timer call.
    scheduleOnce(&TiShiLayer::removeUI, kShowSeconds);
    return true;
}

void TiShiLayer::removeUI(float /*dt*/)
{
    removeFromParentAndCleanup(true);
}
