// The shared store of named sprite frames, filled from sprite-sheet descriptions (XML property
// lists with "frames" and "metadata") or frame by frame. Holds one reference to each frame.
//
// Sheet formats 0 to 3 are read: 0 (x/y/width/height/offsetX/offsetY/originalWidth/originalHeight),
// 1 and 2 ("frame" = "{{x,y},{w,h}}", "offset", "sourceSize", and in 2 "rotated"), and 3
// ("textureRect", "spriteOffset", "spriteSourceSize", "textureRotated", "aliases"). A frame whose
// values are malformed, or whose rectangle leaves the texture, is logged and skipped; the others
// load. A sheet file is read once; asking again does nothing. Frame-loop only.
#pragma once

#include "engine/PropertyList.h"
#include "engine/RefPtr.h"
#include "engine/SpriteFrame.h"

#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // The texture is metadata "textureFileName" next to the sheet, or else the sheet's path with
    // ".png" for ".plist". A texture name that leaves the sheet's folder (absolute, "..") is refused
    // and the sheet's own name used. Returns how many frames were added; 0 (logged) when nothing loads.
    size_t addSpriteFramesWithFile(const std::string& plistPath);
    size_t addSpriteFramesWithFile(const std::string& plistPath, const std::string& texturePath);
    size_t addSpriteFramesWithFile(const std::string& plistPath, Texture2D* texture);
    // The sheet text itself; `origin` names it in log lines. The texture may be null only to check a
    // description (nothing is added then, but the count of valid frames is returned).
    size_t addSpriteFramesWithData(const char* data, size_t size, Texture2D* texture, const std::string& origin);
    bool isSheetLoaded(const std::string& plistPath) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const; // null, logged, when unknown
    SpriteFrame* spriteFrameByName(const std::string& name) const { return getSpriteFrameByName(name); }
    bool hasSpriteFrame(const std::string& name) const { return m_frames.count(name) != 0; }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    size_t size() const { return m_frames.size(); }

    // Parses "{x,y}" / "{w,h}" and "{{x,y},{w,h}}" as written in sheets; nothing when malformed.
    static std::optional<Vec2> parsePoint(const std::string& text);
    static std::optional<Rect> parseRect(const std::string& text);

private:
    SpriteFrameCache() = default;

    size_t addFrames(const PropertyList& sheet, Texture2D* texture, const std::string& origin);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::set<std::string> m_loadedSheets; // full paths
};

} // namespace engine
