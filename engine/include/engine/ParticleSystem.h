// A simple particle emitter: particles start at the emitter (within a position spread), fly at a
// speed and angle (each with a random spread), fall with gravity, and fade from a start colour and
// size to an end colour and size over their life. A burst (duration 0) emits every particle at once
// on the first update; a timed or endless emitter (duration > 0, or kDurationInfinity) emits at
// `emissionRate` per second, by default enough to keep `totalParticles` alive. Particles live in the
// emitter's own space. With auto-remove on, the node removes itself once it has stopped emitting
// and its last particle has died. Holds a reference to its texture (none draws plain squares).
// Updates while running; frame-loop only.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

#include <random>
#include <string>
#include <vector>

namespace engine {

class ParticleSystem : public Node {
public:
    static constexpr float kDurationInfinity = -1;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float life = 1;
        float startSize = 0;
        float endSize = 0;
        Color4B startColor;
        Color4B endColor;
        float rotation = 0;
        float spin = 0;
    };

    static ParticleSystem* create(int totalParticles = 50);
    // A one-shot burst of stars with sensible defaults, showing a picture (may be empty).
    static ParticleSystem* createBurst(const std::string& texturePath, int count = 40);

    // --- emission ---
    void setTotalParticles(int count);
    int getTotalParticles() const { return m_total; }
    void setDuration(float seconds) { m_duration = seconds; }
    float getDuration() const { return m_duration; }
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    float getEmissionRate() const;
    void setPositionVar(const Vec2& spread) { m_positionVar = spread; }
    // --- motion ---
    void setLife(float seconds, float spread = 0) { m_life = seconds; m_lifeVar = spread; }
    void setSpeed(float unitsPerSecond, float spread = 0) { m_speed = unitsPerSecond; m_speedVar = spread; }
    // Degrees, counter-clockwise from +x (90 is straight up).
    void setAngle(float degrees, float spread = 0) { m_angle = degrees; m_angleVar = spread; }
    void setGravity(const Vec2& gravity) { m_gravity = gravity; }
    void setSpin(float degreesPerSecond, float spread = 0) { m_spin = degreesPerSecond; m_spinVar = spread; }
    // --- looks ---
    void setStartColor(const Color4B& color) { m_startColor = color; }
    void setEndColor(const Color4B& color) { m_endColor = color; }
    void setStartSize(float size, float spread = 0) { m_startSize = size; m_startSizeVar = spread; }
    void setEndSize(float size) { m_endSize = size; } // negative: the same as the start size
    void setTexture(Texture2D* texture) { m_texture = texture; }
    Texture2D* getTexture() const { return m_texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }

    void setAutoRemoveOnFinish(bool remove) { m_autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }
    void setSeed(unsigned seed) { m_random.seed(seed); }

    void stopSystem();  // emits no more; living particles finish
    void resetSystem(); // starts emitting again from the beginning
    bool isActive() const { return m_active; }
    bool isFinished() const { return !m_active && m_particles.empty(); }
    const std::vector<Particle>& getParticles() const { return m_particles; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    ParticleSystem() = default;

    float spread(float base, float var);
    void emit();

    int m_total = 50;
    float m_duration = 0;
    float m_emissionRate = -1; // below 0: total / life
    float m_emitCredit = 0;
    float m_elapsed = 0;
    bool m_active = true;
    bool m_burstDone = false;
    Vec2 m_positionVar;
    float m_life = 1, m_lifeVar = 0;
    float m_speed = 100, m_speedVar = 0;
    float m_angle = 90, m_angleVar = 0;
    Vec2 m_gravity;
    float m_spin = 0, m_spinVar = 0;
    Color4B m_startColor{255, 255, 255, 255};
    Color4B m_endColor{255, 255, 255, 0};
    float m_startSize = 16, m_startSizeVar = 0, m_endSize = -1;
    RefPtr<Texture2D> m_texture;
    BlendFunc m_blend = BlendFunc::SRC_ALPHA_ONE;
    bool m_autoRemove = false;
    std::mt19937 m_random{20240601u};
    std::vector<Particle> m_particles;
};

} // namespace engine
