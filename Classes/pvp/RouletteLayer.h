// RouletteLayer: the wheel that reveals a duel's stamps when the duel ends without advanced stamps.
// Twelve slots show stamps of the room's goods list; a highlight runs along them, fast at first and
// slowing for the last seven steps, and stops on a slot that carries the stamp the server chose
// ("yh"[0], else "lost"[0]). A second stamp ("yh"[1] or "lost"[1] above 0) spins a new wheel;
// after the last one the duel layer shows its result with the end message.
//
// Owns its child nodes and a copy of the end message. `pDuelLayer` is the duel layer, its parent
// (not owned). Frame-loop only.
// Contracts worth knowing:
// - Slot k (1-12) carries the step count 48 + k: the highlight passes four full laps and stops on k.
// - A stamp the goods list does not hold is put on a random slot, so the wheel always lands on
//   the server's stamp. An end message with neither "yh" nor "lost" spins nothing and the result
//   follows at once.
#pragma once

#include "engine/Layer.h"

#include <json/value.h>

#include <array>
#include <string>
#include <vector>

class CLPvpingLayer;

namespace engine {
class Sprite;
}

class RouletteLayer : public engine::Layer {
public:
    static constexpr int kSlotCount = 12;
    static constexpr int kLapTicks = 48;
    static constexpr int kSlowTicks = 7;
    static constexpr int kMissLimit = 2000;
    static constexpr float kFirstPeriod = 0.8f;
    static constexpr float kSlotIconScale = 0.78f;

    static RouletteLayer* create(const Json::Value& push, CLPvpingLayer* duelLayer);
    bool init(const Json::Value& push, CLPvpingLayer* duelLayer);

    void Setxz(int targetTicks);
    void Timeup(float dt);

    // The stamp number slot k (1-12) carries, 0 for an empty slot.
    int getSlotStamp(int slot) const;
    // The slot the wheel aims at (1-12), 0 when nothing spins.
    int getTargetSlot() const { return nTargetSlot; }
    int getTargetStamp() const { return nTargetStamp; }
    // The slot (1-12) the highlight stands on, 0 before the first step.
    int getHighlightSlot() const { return nHighlightSlot; }
    int getTicks() const { return nTicks; }
    int getTargetTicks() const { return nTargetTicks; }
    int getLaps() const { return nLaps; }
    bool isFinished() const { return bFinished; }
    double getInterval() const { return dInterval; }
    engine::Sprite* getHighlight() const { return pHighlight; }
    const Json::Value& getPush() const { return vPush; }

protected:
    RouletteLayer() = default;
    using engine::Layer::init;

private:
    struct Slot {
        int stamp = 0;
        int ticks = 0;
        engine::Sprite* icon = nullptr; // not owned: on the wheel
    };

    void fillSlots(const std::vector<int>& stamps, const std::vector<std::string>& names, bool shuffled);
    void showSlotIcon(Slot& slot, int index, const std::string& name);
    int chooseTargetSlot(const std::vector<int>& stamps, const std::vector<std::string>& names);
    void scheduleNextTick(double period);
    void afterFinish();
    engine::Vec2 slotPosition(int index) const;

    Json::Value vPush;
    CLPvpingLayer* pDuelLayer = nullptr; // not owned: the parent
    engine::Sprite* pWheel = nullptr;      // not owned: a child
    engine::Sprite* pHighlight = nullptr;  // not owned: on the wheel
    std::array<Slot, kSlotCount> vSlots{};
    int nCurrentSlot = 0;   // next slot to step on, 0-11
    int nHighlightSlot = 0;
    int nLaps = 0;
    int nTicks = 0;
    int nTargetTicks = 0;
    int nTargetSlot = 0;
    int nTargetStamp = 0;
    double dInterval = 0.65;
    double dSlowDown = 0;
    bool bFinished = false;
    int nTicksAfterFinish = 0;
};
