// A frame animation: an ordered list of sprite frames, each shown for its number of delay units,
// the seconds per unit, how many times the whole list plays (loops), and whether the sprite gets
// its original frame back at the end. Holds references to its frames. Frame-loop only.
//
// The duration of one loop is the sum of the frames' units times the delay per unit; changing the
// delay later (the animation manager shares one animation between callers) changes every animate
// action made from it afterwards.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/SpriteFrame.h"

#include <string>
#include <vector>

namespace engine {

class Animation : public Ref {
public:
    struct Frame {
        RefPtr<SpriteFrame> spriteFrame;
        float delayUnits = 1;
    };

    // Autoreleased. Null entries of `frames` are skipped.
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned int loops = 1);

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    // A frame of the whole picture at a path (through the texture cache); false, logged, when missing.
    bool addSpriteFrameWithFileName(const std::string& path);

    const std::vector<Frame>& getFrames() const { return m_frames; }
    size_t getFrameCount() const { return m_frames.size(); }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds < 0 ? 0 : seconds; }
    float getTotalDelayUnits() const { return m_totalDelayUnits; }
    float getDuration() const { return m_totalDelayUnits * m_delayPerUnit; } // one loop, in seconds
    unsigned int getLoops() const { return m_loops; }
    void setLoops(unsigned int loops) { m_loops = loops; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }

    // The frame showing at `elapsed` seconds into one loop (clamped to the loop); null when empty.
    SpriteFrame* frameAtTime(float elapsed) const;

private:
    Animation() = default;

    std::vector<Frame> m_frames;
    float m_delayPerUnit = 0;
    float m_totalDelayUnits = 0;
    unsigned int m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

} // namespace engine
