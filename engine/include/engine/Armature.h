// A frame-by-frame animated figure from an armature file (ArmatureDataManager must have loaded it):
// one picture shows at a time, placed, scaled, turned and faded as the current frame says. The
// armature's content size is the size of its largest picture and it is placed by its centre.
//
// getAnimation() plays a movement by name or index: loop -1 takes the file's loop flag, 0 plays once
// (stopping on the last frame), 1 loops. The movement callback hears Start, LoopComplete at each wrap
// and Complete at the end of a single play; it may remove the armature. Time runs while the
// armature is on the stage (its update is scheduled like any node's). Frame-loop only.
#pragma once

#include "engine/ArmatureData.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Armature;
class Sprite;

enum class MovementEventType { Start, Complete, LoopComplete };

class ArmatureAnimation {
public:
    using Callback = std::function<void(Armature*, MovementEventType, const std::string& movementId)>;

    explicit ArmatureAnimation(Armature* owner) : m_owner(owner) {}

    void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    void playByIndex(int index, int durationTo = -1, int loop = -1) { playWithIndex(index, durationTo, loop); }
    void stop();
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPlaying() const { return m_playing && !m_paused; }
    bool isComplete() const { return m_complete; }
    const std::string& getCurrentMovementID() const { return m_movementName; }
    int getCurrentFrameIndex() const { return m_frameIndex; } // the frame within the movement's list
    size_t getMovementCount() const;
    void setSpeedScale(float scale) { m_speed = scale < 0 ? 0 : scale; }
    float getSpeedScale() const { return m_speed; }

    void setMovementEventCallFunc(Callback callback) { m_callback = std::move(callback); }
    template <typename T>
    void setMovementEventCallFunc(T* target, void (T::*member)(Armature*, MovementEventType, const std::string&))
    {
        m_callback = [target, member](Armature* a, MovementEventType type, const std::string& id) {
            (target->*member)(a, type, id);
        };
    }

    void update(float dt); // the armature calls it every frame

private:
    void showFrameAt(double framePosition);
    void notify(MovementEventType type);

    Armature* m_owner; // owns this animation
    int m_movement = -1;
    std::string m_movementName;
    bool m_loop = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_complete = false;
    double m_position = 0; // frames into the movement
    int m_frameIndex = -1;
    float m_speed = 1;
    Callback m_callback;
};

class Armature : public Node {
public:
    // Null (logged) when no armature of that name is loaded.
    static Armature* create(const std::string& name);
    bool initWithName(const std::string& name);
    ~Armature() override;

    ArmatureAnimation* getAnimation() { return m_animation.get(); }
    const ArmatureData& getArmatureData() const { return *m_data; }
    Sprite* getDisplay() const { return m_display; } // the picture showing now; a child, may be null

    void update(float dt) override;

    // Shows frame `frame` of the movement's frame list (the animation calls it).
    void showFrame(const ArmatureFrameData& frame);

protected:
    Armature() = default;

private:
    std::shared_ptr<const ArmatureData> m_data;
    std::unique_ptr<ArmatureAnimation> m_animation;
    std::vector<RefPtr<Sprite>> m_pictures; // one per image of the file; null when it failed to load
    Sprite* m_display = nullptr;            // one of m_pictures, added as the child
};

} // namespace engine
