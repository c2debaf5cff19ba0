// Writes every entry of a Manifest into a resource folder: PNG/JPEG pictures, frame sheets (texture
// plus XML property list, format 2), numbered pictures, armature and layout files of our JSON
// formats with their images, bitmap fonts (.fnt text plus page picture) and WAV sounds.
// Holds a borrowed Manifest and Painters (all must outlive it). The pictures are drawn by one worker
// thread per Painter; everything else is written by the calling thread with the first Painter.
// Failures to write a file are counted and logged to stderr; generation goes on with the next file.
#pragma once

#include "Manifest.h"
#include "Painter.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace artgen {

class ArtGenerator {
public:
    // `painters` holds at least one Painter, each used by one thread only.
    ArtGenerator(const Manifest& manifest, std::vector<const Painter*> painters, std::string outputRoot);

    // Writes everything; the number of files that could not be written (0 on success).
    int run();

    // The XML property list of a frame sheet laid out in a grid of frame-sized cells.
    static std::string plistText(const SheetEntry& sheet, int textureWidth, int textureHeight);

private:
    // Every plain picture: the pictures, the numbered runs and the layouts' pictures, in order.
    std::vector<PictureEntry> pictureJobs() const;
    void writePictures();
    void writeSheets();
    void writeArmatures();
    void writeLayouts();
    void writeFonts();
    void writeSounds();
    void writeFontFiles();
    void writePicture(const Painter& painter, const PictureEntry& entry);
    bool saveSurface(SDL_Surface* surface, const std::string& path);
    bool saveText(const std::string& path, const std::string& text);
    std::string fullPath(const std::string& path) const;

    const Manifest& m_manifest;  // not owned
    std::vector<const Painter*> m_painters;  // not owned
    std::string m_root;
    std::atomic<int> m_failures{0};
    std::mutex m_sdlMutex;  // SDL calls of the workers, one at a time
};

} // namespace artgen
