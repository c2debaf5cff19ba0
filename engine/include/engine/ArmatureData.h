// The frames of an armature file, as read from our own JSON format:
//   {"kind":"armature","name":"teaLeafEgg","frameRate":24,
//    "images":["Image/Animation/teaLeafEgg/0.png", ...],
//    "animations":[{"name":"play","loop":true,
//                   "frames":[{"image":0,"duration":1,"x":0,"y":0,"scaleX":1,"scaleY":1,
//                              "rotation":0,"opacity":255}, ...]}]}
// Image paths are looked up along the search paths; durations count frames at the frame rate; x and
// y place the picture's centre relative to the armature's centre. Plain values, any thread.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct ArmatureFrameData {
    int image = 0;
    int duration = 1; // in frames of the armature's frame rate
    float x = 0;
    float y = 0;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;
    int opacity = 255;
};

struct ArmatureMovementData {
    std::string name;
    bool loop = false;
    std::vector<ArmatureFrameData> frames;
    int totalFrames() const;
};

struct ArmatureData {
    // Bounds on what a file may ask for, so a broken or hostile file cannot make us allocate without end.
    static constexpr size_t kMaxImages = 1024;
    static constexpr size_t kMaxMovements = 256;
    static constexpr size_t kMaxFramesPerMovement = 4096;
    static constexpr int kMaxFrameDuration = 100000;
    static constexpr float kMaxFrameRate = 240;

    std::string name;
    float frameRate = 24;
    std::vector<std::string> images;
    std::vector<ArmatureMovementData> movements;

    // Parses a file's text. Bad values are replaced by their defaults and logged with `source` and
    // the JSON path; frames naming a missing image are dropped. False (with `error`) only when the
    // text is not an armature at all (not JSON, wrong kind, no name).
    static bool parse(const std::string& text, const std::string& source, ArmatureData& out, std::string& error);
    int movementIndex(const std::string& movementName) const; // -1 when absent
};

} // namespace engine
