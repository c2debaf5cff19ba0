// What an animate action needs of the node it runs on: showing a sprite frame and telling which one
// shows now. Sprite implements it; the Animate action finds it on its target by dynamic_cast.
#pragma once

namespace engine {

class SpriteFrame;

class FrameDisplay {
public:
    virtual ~FrameDisplay() = default;
    virtual void displayAnimationFrame(SpriteFrame* frame) = 0;
    virtual SpriteFrame* currentAnimationFrame() const = 0; // not owned
};

} // namespace engine
