/*
 * Simulates and draws a set of short-lived quads. Each update ages and moves the living particles,
 * emits new ones with randomly spread values, and may finally take the node off its parent; draw()
 * works out size and colour from each particle's age. A duration of 0 means one burst, above 0 a
 * timed emission, and below 0 emission until stopSystem(). Updates are scheduled in onEnter() and
 * unscheduled in onExit().
 */
#include "engine/ParticleSystem.h"

#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

uint8_t mix(uint8_t a, uint8_t b, float t)
{
    // The float casts let the difference go negative. With t in 0 to 1 the result stays between a
    // and b and so fits a byte: mix(255, 0, 0.25) gives 191.25, rounded to 191.
    return static_cast<uint8_t>(std::lround(a + (float(b) - float(a)) * t));
}

} // namespace

ParticleSystem* ParticleSystem::create(int totalParticles)
{
    auto* system = new ParticleSystem();
    if (!finishCreate(system, system->init()))
        return nullptr;
    system->setTotalParticles(totalParticles);
    system->setAnchorPoint(Vec2(0.5f, 0.5f));
    return system;
}

ParticleSystem* ParticleSystem::createBurst(const std::string& texturePath, int count)
{
    ParticleSystem* system = create(count);
    if (!system)
        return nullptr;
    if (!texturePath.empty())
        system->setTexture(TextureCache::getInstance().addImage(texturePath));
    system->setDuration(0);
    system->setLife(0.8f, 0.3f);
    system->setSpeed(220, 80);
    system->setAngle(90, 180);
    system->setGravity(Vec2(0, -300));
    system->setSpin(0, 180);
    system->setStartSize(28, 10);
    system->setEndSize(6);
    system->setStartColor(Color4B(255, 240, 160, 255));
    system->setEndColor(Color4B(255, 200, 80, 0));
    system->setAutoRemoveOnFinish(true);
    return system;
}

void ParticleSystem::setTotalParticles(int count)
{
    m_total = std::clamp(count, 0, 10000);
}

float ParticleSystem::getEmissionRate() const
{
    // A negative rate means "derive it": total divided by life keeps the population near the
    // total. 100 particles living 2 seconds give 50 per second.
    if (m_emissionRate >= 0)
        return m_emissionRate;
    return m_life > 0 ? m_total / m_life : float(m_total);
}

float ParticleSystem::spread(float base, float var)
{
    if (var == 0)
        return base;
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    return base + var * unit(m_random);
}

void ParticleSystem::emit()
{
    // A full system drops the request. update() spends the credit anyway, so no backlog builds up
    // to burst out later.
    if (static_cast<int>(m_particles.size()) >= m_total)
        return;
    Particle p;
    p.position = Vec2(spread(0, m_positionVar.x), spread(0, m_positionVar.y));
    const float angle = spread(m_angle, m_angleVar) * kDegrees;
    const float speed = spread(m_speed, m_speedVar);
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    // The floor keeps life positive even when the spread is wider than the base, so age / life in
    // draw() stays defined.
    p.life = std::max(0.01f, spread(m_life, m_lifeVar));
    p.startSize = std::max(0.0f, spread(m_startSize, m_startSizeVar));
    // A negative end size means the particle keeps its own random start size throughout.
    p.endSize = m_endSize < 0 ? p.startSize : m_endSize;
    p.startColor = m_startColor;
    p.endColor = m_endColor;
    p.spin = spread(m_spin, m_spinVar);
    m_particles.push_back(p);
}

void ParticleSystem::stopSystem()
{
    // Ends emission only; update() goes on moving the living particles until they expire.
    m_active = false;
}

void ParticleSystem::resetSystem()
{
    m_active = true;
    // Without this a zero-duration system would not fire its burst again.
    m_burstDone = false;
    m_elapsed = 0;
    m_emitCredit = 0;
    m_particles.clear();
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt)
{
    if (dt < 0)
        dt = 0;
    // 1. Age and move the living particles; drop the dead.
    for (Particle& p : m_particles) {
        p.age += dt;
        // Velocity changes before position, so each step moves with the already accelerated speed.
        p.velocity += m_gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Dropping the dead before emitting frees their places under the total within the same update.
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.age >= p.life; }),
                      m_particles.end());

    // 2. Emit new ones.
    if (m_active) {
        if (m_duration == 0) {
            if (!m_burstDone)
                for (int i = 0; i < m_total; ++i)
                    emit();
            m_burstDone = true;
            m_active = false;
        } else {
            // The fraction carries over between updates. At 50 per second and a dt of 0.016 the
            // credit grows by 0.8: the first update emits nothing, the second reaches 1.6, emits
            // one and keeps 0.6.
            m_emitCredit += getEmissionRate() * dt;
            while (m_emitCredit >= 1) {
                emit();
                m_emitCredit -= 1;
            }
            m_elapsed += dt;
            if (m_duration > 0 && m_elapsed >= m_duration)
                m_active = false;
        }
    }

    // 3. Leave the stage once everything is over.
    if (m_autoRemove && isFinished() && getParent()) {
        // Removal may release the parent's reference, so this one keeps the object alive until the
        // call has returned.
        RefPtr<ParticleSystem> keep(this);
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toWorld)
{
    const uint8_t nodeOpacity = getDisplayedOpacity();
    const Rect source = m_texture ? Rect(Vec2(), m_texture->getContentSizeInPixels()) : Rect();
    for (const Particle& p : m_particles) {
        const float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
        const float size = p.startSize + (p.endSize - p.startSize) * t;
        if (size <= 0)
            continue;
        Color4B color(mix(p.startColor.r, p.endColor.r, t), mix(p.startColor.g, p.endColor.g, t),
                      mix(p.startColor.b, p.endColor.b, t), mix(p.startColor.a, p.endColor.a, t));
        // The product is computed as int, so it cannot overflow a byte before the division: 128 *
        // 128 / 255 gives 64.
        color.a = static_cast<uint8_t>(color.a * nodeOpacity / 255);
        // Centred on the particle, turned by its rotation.
        const AffineTransform at = toWorld * AffineTransform::translation(p.position.x, p.position.y) *
                                   AffineTransform::rotation(p.rotation) *
                                   AffineTransform::translation(-size / 2, -size / 2);
        if (m_texture)
            renderer.drawTexturedQuad(m_texture.get(), source, Size(size, size), at, color, m_blend, false, false);
        else
            renderer.drawSolidRect(Rect(0, 0, size, size), at, color, m_blend);
    }
}

} // namespace engine
