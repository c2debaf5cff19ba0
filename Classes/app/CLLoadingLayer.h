// CLLoadingLayer: the door-style loading overlay shown while a scene change waits. Two door sprites
// close from the sides to the middle (0.3 s) and open again when it is hidden; behind the closed
// doors seven icons run a light ("Loading. . ." under them), one step every 0.12 s.
//
// It lives for the whole run (made at boot, z 9 of the boot layer) and is only toggled: setVisible
// is overridden, so hiding it plays the opening doors first and the layer turns invisible when they
// are open, except while the introduction runs, when it hides at once. It claims touches (priority
// -100000000) only while visible. The egg transition uses PlayteaLeafEgg to show it without doors.
// Frame-loop only.
#pragma once

#include "engine/LayerColor.h"
#include "engine/Sprite.h"

#include <vector>

namespace engine {
class LabelTTF;
}

class CLLoadingLayer : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -100000000;
    static constexpr int kIconCount = 7;
    static constexpr float kFrameInterval = 0.12f;
    static constexpr float kDoorSeconds = 0.3f;
    static constexpr int kEggTag = 5554;

    static CLLoadingLayer* create(float width, float height);
    bool init(float width, float height);

    // true: the doors close, then the label and icons show. false: the doors open, then the layer hides.
    void setVisible(bool show) override;
    // Shows or hides the layer without the doors; with an egg child (tag 5554) starts or ends it.
    void PlayteaLeafEgg(bool play);
    // One step of the running light.
    void QQMoveFrame(float dt);

    bool onTouchBegan(engine::Touch* touch) override;

    engine::Sprite* getLeftDoor() const { return m_leftDoor; }
    engine::Sprite* getRightDoor() const { return m_rightDoor; }
    const std::vector<engine::Sprite*>& getIcons() const { return m_icons; }
    engine::LabelTTF* getLabel() const { return m_label; }
    int getIconIndex() const { return m_iconIndex; }
    // Whether the doors are animating, closing (true) or opening.
    bool isDoorMoving() const;

protected:
    CLLoadingLayer() = default;

private:
    void onDoorCloseEnd();
    void onDoorOpenEnd();
    void showIcons(bool show);
    void stopDoors();
    float csf() const;

    engine::Sprite* m_leftDoor = nullptr;  // child
    engine::Sprite* m_rightDoor = nullptr; // child
    std::vector<engine::Sprite*> m_icons;  // children
    engine::LabelTTF* m_label = nullptr;   // child
    int m_iconIndex = 3;
};
