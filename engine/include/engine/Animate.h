// Plays a frame animation on a node that shows sprite frames (a FrameDisplay, i.e. a Sprite): each
// frame stays for its delay units times the animation's delay per unit, the whole list plays the
// animation's number of loops, and with "restore original frame" the frame that showed before the
// action comes back when it ends or is stopped. The animation is retained; its delay is read when
// the action is made. Frame-loop only.
#pragma once

#include "engine/Action.h"
#include "engine/RefPtr.h"

#include <vector>

namespace engine {

class Animation;
class FrameDisplay;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    Animate* reverse() const override; // the frames in reverse order
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return m_animation.get(); }

private:
    Animate() = default;

    RefPtr<Animation> m_animation;
    std::vector<float> m_splitTimes; // start of each frame within one loop, 0..1
    FrameDisplay* m_display = nullptr; // the target as a frame display; not owned
    RefPtr<SpriteFrame> m_originalFrame;
    int m_lastFrameIndex = -1;
    unsigned m_lastLoop = 0;
};

} // namespace engine
