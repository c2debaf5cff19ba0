/*
 * Turns the JSON text of an armature file into checked data that playback can index directly. A
 * wrong kind or a missing name fails the whole parse, while smaller faults are logged and replaced
 * by a default or dropped. Images are read before movements because each frame's image index is
 * checked against the list already built. The result is assembled locally and handed over at the
 * end, so a failed parse leaves the output as it was.
 */
#include "engine/ArmatureData.h"

#include "engine/Log.h"
#include "JsonText.h"

#include <json/json.h>

#include <cmath>
#include <memory>

namespace engine {

namespace {

// A missing key gives the fallback silently; a value of the wrong type or one that is not finite
// gives it with a warning.
float readFloat(const Json::Value& object, const char* key, float fallback, const std::string& where)
{
    const Json::Value& v = object[key];
    if (v.isNull())
        return fallback;
    if (!v.isNumeric() || !std::isfinite(v.asDouble())) {
        logWarning("%s.%s is not a number; %g used", where.c_str(), key, fallback);
        return fallback;
    }
    return static_cast<float>(v.asDouble());
}

int readInt(const Json::Value& object, const char* key, int fallback, int lo, int hi, const std::string& where)
{
    const Json::Value& v = object[key];
    if (v.isNull())
        return fallback;
    // The range is tested on the double, since converting one that does not fit an int is
    // undefined behaviour.
    if (!v.isNumeric() || !std::isfinite(v.asDouble()) || v.asDouble() < lo || v.asDouble() > hi) {
        logWarning("%s.%s is not a whole number from %d to %d; %d used", where.c_str(), key, lo, hi, fallback);
        return fallback;
    }
    return static_cast<int>(v.asDouble());
}

bool parseFrame(const Json::Value& json, const ArmatureData& data, const std::string& where, ArmatureFrameData& frame)
{
    if (!json.isObject()) {
        logWarning("%s is not an object; dropped", where.c_str());
        return false;
    }
    // A missing or unreadable index becomes -1 and so falls into the rejection below; there is no
    // default picture.
    frame.image = readInt(json, "image", -1, -1, int(ArmatureData::kMaxImages), where);
    if (frame.image < 0 || static_cast<size_t>(frame.image) >= data.images.size()) {
        logWarning("%s names no image of the file; dropped", where.c_str());
        return false;
    }
    // The minimum of 1 means a kept frame takes up time, so the total is 0 only for a movement
    // without frames.
    frame.duration = readInt(json, "duration", 1, 1, ArmatureData::kMaxFrameDuration, where);
    frame.x = readFloat(json, "x", 0, where);
    frame.y = readFloat(json, "y", 0, where);
    frame.scaleX = readFloat(json, "scaleX", 1, where);
    frame.scaleY = readFloat(json, "scaleY", 1, where);
    frame.rotation = readFloat(json, "rotation", 0, where);
    frame.opacity = readInt(json, "opacity", 255, 0, 255, where);
    return true;
}

void parseMovement(const Json::Value& json, ArmatureData& data, const std::string& where)
{
    if (!json.isObject()) {
        logWarning("%s is not an object; dropped", where.c_str());
        return;
    }
    ArmatureMovementData movement;
    movement.name = json["name"].isString() ? json["name"].asString() : std::string();
    movement.loop = json["loop"].isBool() ? json["loop"].asBool() : false;
    const Json::Value& frames = json["frames"];
    if (!frames.isArray()) {
        logWarning("%s.frames is not a list; the movement has no frames", where.c_str());
    } else {
        if (frames.size() > ArmatureData::kMaxFramesPerMovement)
            logWarning("%s has %u frames; only the first %zu are kept", where.c_str(), frames.size(),
                       ArmatureData::kMaxFramesPerMovement);
        const Json::ArrayIndex count = std::min<Json::ArrayIndex>(frames.size(), ArmatureData::kMaxFramesPerMovement);
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            ArmatureFrameData frame;
            if (parseFrame(frames[i], data, where + ".frames[" + std::to_string(i) + "]", frame))
                movement.frames.push_back(frame);
        }
    }
    // A movement whose frames were all dropped is still stored, so that it can be found by name or
    // index.
    data.movements.push_back(std::move(movement));
}

} // namespace

// Sums in long and caps at 2^30 so that the result fits an int.
int ArmatureMovementData::totalFrames() const
{
    long total = 0;
    for (const auto& frame : frames)
        total += frame.duration;
    return static_cast<int>(std::min<long>(total, 1L << 30));
}

// The first match wins when names repeat; later ones can be reached by index alone.
int ArmatureData::movementIndex(const std::string& movementName) const
{
    for (size_t i = 0; i < movements.size(); ++i) {
        if (movements[i].name == movementName)
            return static_cast<int>(i);
    }
    return -1;
}

bool ArmatureData::parse(const std::string& text, const std::string& source, ArmatureData& out, std::string& error)
{
    Json::Value root;
    std::string parseError;
    if (!parseJsonText(text, 200, root, parseError)) {
        error = source + ": not JSON: " + parseError;
        return false;
    }
    // Comparing with a JSON string value also rejects a kind that is absent or of another type.
    if (!root.isObject() || root["kind"] != Json::Value("armature")) {
        error = source + ": not an armature file (kind is not \"armature\")";
        return false;
    }
    if (!root["name"].isString() || root["name"].asString().empty()) {
        error = source + ": the armature has no name";
        return false;
    }
    ArmatureData data;
    data.name = root["name"].asString();
    data.frameRate = readFloat(root, "frameRate", 24, source);
    // An absent rate has already become 24; this catches zero, negative and too large ones, any of
    // which is replaced by 24 too.
    if (!(data.frameRate > 0) || data.frameRate > kMaxFrameRate) {
        logWarning("%s.frameRate %g is out of range; 24 used", source.c_str(), data.frameRate);
        data.frameRate = 24;
    }
    const Json::Value& images = root["images"];
    if (images.isArray()) {
        for (Json::ArrayIndex i = 0; i < images.size() && data.images.size() < kMaxImages; ++i) {
            if (!images[i].isString())
                logWarning("%s.images[%u] is not a path; it shows nothing", source.c_str(), i);
            // An entry that is not a string keeps its place as an empty path. Dropping it would
            // shift the later images, and frames would show the wrong picture.
            data.images.push_back(images[i].isString() ? images[i].asString() : std::string());
        }
    } else {
        logWarning("%s.images is not a list", source.c_str());
    }
    const Json::Value& movements = root["animations"];
    if (movements.isArray()) {
        // The cap counts movements kept, not entries read. An entry that is not an object takes no
        // index: in a list of object, number, object, the last one becomes movement 1.
        for (Json::ArrayIndex i = 0; i < movements.size() && data.movements.size() < kMaxMovements; ++i)
            parseMovement(movements[i], data, source + ".animations[" + std::to_string(i) + "]");
    } else {
        logWarning("%s.animations is not a list", source.c_str());
    }
    out = std::move(data);
    return true;
}

} // namespace engine
