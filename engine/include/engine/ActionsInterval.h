// The timed actions that change one property of a node: motion (move, jump, Bezier), scale,
// rotation, opacity, colour, blinking, a card turn about the vertical axis, and a plain delay.
//
// "To" actions read the node's value when they start and end on the given value; "By" actions add
// to it and have a reverse. Relative motions (MoveBy, JumpBy, BezierBy) stack: several running on
// one node at once add up, and a position set from outside while they run is kept as the new base.
// Frame-loop only.
#pragma once

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override; // none: logged, null
    void startWithTarget(Node* target) override;

private:
    MoveTo() = default;
    Vec2 m_end;
};

class JumpBy : public ActionInterval {
public:
    // `jumps` arcs of `height` while travelling by `delta`.
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy() = default;
    Vec2 m_delta;
    float m_height = 0;
    int m_jumps = 1;
    Vec2 m_start;
    Vec2 m_previous;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override; // none
    void startWithTarget(Node* target) override;

private:
    JumpTo() = default;
    Vec2 m_end;
};

// A cubic Bezier path; for BezierBy the points are relative to the start position.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy() = default;
    BezierConfig m_config; // relative while running
    Vec2 m_start;
    Vec2 m_previous;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& absolute);
    BezierTo* clone() const override;
    BezierTo* reverse() const override; // none
    void startWithTarget(Node* target) override;

private:
    BezierTo() = default;
    BezierConfig m_absolute;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override; // none
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    float m_endX = 1, m_endY = 1;
    float m_startX = 1, m_startY = 1;
    float m_deltaX = 0, m_deltaY = 0;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy() = default;
};

// Turns to an angle the short way round (at most 180 degrees either way).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    RotateTo* reverse() const override; // none
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo() = default;
    float m_end = 0;
    float m_start = 0;
    float m_delta = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy() = default;
    float m_delta = 0;
    float m_start = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override; // none
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    uint8_t m_end = 255;
    uint8_t m_start = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration); // to 255
    FadeIn* clone() const override;
    FadeTo* reverse() const override; // a FadeOut

private:
    FadeIn() = default;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration); // to 0
    FadeOut* clone() const override;
    FadeTo* reverse() const override; // a FadeIn

private:
    FadeOut() = default;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    TintTo* clone() const override;
    TintTo* reverse() const override; // none
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo() = default;
    Color3B m_end;
    Color3B m_start;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintBy() = default;
    int16_t m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
    Color3B m_start;
};

// Shows and hides the node `times` times over the duration; its visibility is restored at the end.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    Blink* clone() const override;
    Blink* reverse() const override; // the same blinking
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    Blink() = default;
    int m_times = 1;
    bool m_originalVisible = true;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override; // the same delay
    void update(float t) override;

private:
    DelayTime() = default;
};

// A turn about the vertical axis as a card flip shows it: the node is narrowed to cos(angle) of its
// width while the angle runs from angleZ to angleZ + deltaAngleZ degrees (0 -> 90 shrinks it to a
// line; 270 -> 360 grows it back). Works through Node::setTurnScaleX, so a scale action may run at
// the same time; at the end the factor stays at the final cos.
class OrbitFlip : public ActionInterval {
public:
    static OrbitFlip* create(float duration, float angleZ, float deltaAngleZ);
    OrbitFlip* clone() const override;
    OrbitFlip* reverse() const override;
    void update(float t) override;

private:
    OrbitFlip() = default;
    float m_angleZ = 0;
    float m_deltaAngleZ = 0;
};

} // namespace engine
