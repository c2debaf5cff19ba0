/*
 * Plays frame-by-frame movements by showing one picture at a time as a child of the armature node.
 * Initialising looks up the shared data by name and creates the pictures up front. From then on
 * the node's update drives the animation object, which turns elapsed time into a position counted
 * in frames, picks the frame there and calls back into the node to show it. Start, loop and
 * completion events go to a callback, which may itself start another movement or remove the
 * armature.
 */
#include "engine/Armature.h"

#include "engine/ArmatureDataManager.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- ArmatureAnimation ---

size_t ArmatureAnimation::getMovementCount() const
{
    return m_owner->getArmatureData().movements.size();
}

void ArmatureAnimation::play(const std::string& movementName, int durationTo, int loop)
{
    const int index = m_owner->getArmatureData().movementIndex(movementName);
    if (index < 0) {
        logWarning("Armature %s has no movement \"%s\"", m_owner->getArmatureData().name.c_str(), movementName.c_str());
        return;
    }
    playWithIndex(index, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int index, int /*durationTo*/, int loop)
{
    const ArmatureData& data = m_owner->getArmatureData();
    if (index < 0 || static_cast<size_t>(index) >= data.movements.size()) {
        logWarning("Armature %s has no movement %d", data.name.c_str(), index);
        return;
    }
    const ArmatureMovementData& movement = data.movements[static_cast<size_t>(index)];
    m_movement = index;
    m_movementName = movement.name;
    // A negative loop takes the setting from the data, 0 plays once and a positive value repeats.
    m_loop = loop < 0 ? movement.loop : loop > 0;
    m_playing = true;
    m_paused = false;
    m_complete = false;
    m_position = 0;
    // No real frame has index -1, so showFrameAt applies the first frame even if the previous
    // movement stood at the same index.
    m_frameIndex = -1;
    showFrameAt(0);
    notify(MovementEventType::Start);
}

void ArmatureAnimation::stop()
{
    m_playing = false;
}

void ArmatureAnimation::notify(MovementEventType type)
{
    if (m_callback)
        m_callback(m_owner, type, m_movementName);
}

// Walks the summed durations: with lengths 2 and 3, position 1.9 is frame 0 and position 2 is
// frame 1. The last frame takes whatever lies beyond the end, and a movement without frames leaves
// the current picture as it is.
void ArmatureAnimation::showFrameAt(double framePosition)
{
    const ArmatureData& data = m_owner->getArmatureData();
    if (m_movement < 0)
        return;
    const ArmatureMovementData& movement = data.movements[static_cast<size_t>(m_movement)];
    double start = 0;
    for (size_t i = 0; i < movement.frames.size(); ++i) {
        const double end = start + movement.frames[i].duration;
        if (framePosition < end || i + 1 == movement.frames.size()) {
            if (static_cast<int>(i) != m_frameIndex) {
                m_frameIndex = static_cast<int>(i);
                m_owner->showFrame(movement.frames[i]);
            }
            return;
        }
        start = end;
    }
}

void ArmatureAnimation::update(float dt)
{
    if (!m_playing || m_paused || m_movement < 0)
        return;
    const ArmatureData& data = m_owner->getArmatureData();
    const ArmatureMovementData& movement = data.movements[static_cast<size_t>(m_movement)];
    const int total = movement.totalFrames();
    // A movement without frames completes at its first update even when set to loop, which also
    // keeps a zero divisor away from fmod below.
    if (total <= 0) {
        m_playing = false;
        m_complete = true;
        notify(MovementEventType::Complete);
        return;
    }
    m_position += static_cast<double>(dt) * data.frameRate * m_speed;
    if (m_position < total) {
        showFrameAt(m_position);
        return;
    }
    if (m_loop) {
        // The overshoot is carried into the next round: with 5 frames, position 12.5 becomes 2.5.
        // One event is sent even if several rounds went by in this step.
        m_position = std::fmod(m_position, static_cast<double>(total));
        m_frameIndex = -1;
        showFrameAt(m_position);
        notify(MovementEventType::LoopComplete);
        return;
    }
    m_position = total;
    showFrameAt(total - 1e-3);
    m_playing = false;
    m_complete = true;
    // The state is final before the callback runs and nothing follows it, so a movement started
    // from the callback is not overwritten here.
    notify(MovementEventType::Complete);
}

// --- Armature ---

Armature* Armature::create(const std::string& name)
{
    auto* armature = new Armature();
    return finishCreate(armature, armature->initWithName(name));
}

Armature::~Armature() = default;

bool Armature::initWithName(const std::string& name)
{
    if (!Node::init())
        return false;
    // The shared pointer keeps the data alive for this armature even after the manager drops or
    // replaces the entry.
    m_data = ArmatureDataManager::getInstance().findArmatureData(name);
    if (!m_data) {
        logError("Armature: no armature \"%s\" is loaded", name.c_str());
        return false;
    }
    Size largest;
    for (const std::string& path : m_data->images) {
        Sprite* picture = path.empty() ? nullptr : Sprite::create(path);
        if (!picture && !path.empty())
            logWarning("Armature %s: picture %s did not load", name.c_str(), path.c_str());
        if (picture) {
            largest.width = std::max(largest.width, picture->getContentSize().width);
            largest.height = std::max(largest.height, picture->getContentSize().height);
        }
        // A slot is added even for an empty path or a failed picture, because frames refer to
        // pictures by their index in the image list.
        m_pictures.emplace_back(picture);
    }
    // Width and height are maximised separately: pictures of 100x20 and 30x80 give 100x80. Frame
    // offsets count from the centre of this box.
    setContentSize(largest);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_animation = std::make_unique<ArmatureAnimation>(this);
    scheduleUpdate();
    return true;
}

void Armature::showFrame(const ArmatureFrameData& frame)
{
    // The index needs no check here because parsing drops frames whose image is outside the list.
    // The entry may still be null, which hides the display.
    Sprite* picture = m_pictures[static_cast<size_t>(frame.image)].get();
    if (picture != m_display) {
        if (m_display)
            m_display->removeFromParentAndCleanup(true);
        m_display = picture;
        if (m_display)
            addChild(m_display);
    }
    if (!m_display)
        return;
    const Size size = getContentSize();
    m_display->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_display->setPosition(size.width / 2 + frame.x, size.height / 2 + frame.y);
    m_display->setScale(frame.scaleX, frame.scaleY);
    m_display->setRotation(frame.rotation);
    m_display->setOpacity(static_cast<uint8_t>(frame.opacity));
}

void Armature::update(float dt)
{
    RefPtr<Armature> keep(this); // a movement callback may remove us
    m_animation->update(dt);
}

} // namespace engine
