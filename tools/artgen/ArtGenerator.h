// Writes every entry of a Manifest into a resource folder: PNG/JPEG pictures, frame sheets (texture
// plus XML property list, format 2), numbered pictures, armature and layout files of our JSON
// formats with their images, bitmap fonts (.fnt text plus page picture) and WAV sounds.
// Holds a borrowed Manifest and Painter (both must outlive it); one thread. Failures to write a file
// are counted and logged to stderr; generation goes on with the next file.
#pragma once

#include "Manifest.h"
#include "Painter.h"

#include <string>

namespace artgen {

class ArtGenerator {
public:
    ArtGenerator(const Manifest& manifest, const Painter& painter, std::string outputRoot);

    // Writes everything; the number of files that could not be written (0 on success).
    int run();

    // The XML property list of a frame sheet laid out in a grid of frame-sized cells.
    static std::string plistText(const SheetEntry& sheet, int textureWidth, int textureHeight);

private:
    void writePictures();
    void writeNumbered();
    void writeSheets();
    void writeArmatures();
    void writeLayouts();
    void writeFonts();
    void writeSounds();
    void writeFontFiles();
    void writePicture(const std::string& path, int width, int height, const std::string& shape,
                      const std::string& label, const std::string& labelAt);
    bool saveSurface(SDL_Surface* surface, const std::string& path);
    bool saveText(const std::string& path, const std::string& text);
    std::string fullPath(const std::string& path) const;

    const Manifest& m_manifest;  // not owned
    const Painter& m_painter;    // not owned
    std::string m_root;
    int m_failures = 0;
};

} // namespace artgen
