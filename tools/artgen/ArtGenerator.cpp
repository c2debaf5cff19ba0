/*
 * Turns the entries of a manifest into files below one output folder. run() takes the kinds in
 * turn: pictures are shared out among threads that are joined before sheets, armatures, layouts,
 * fonts and sounds follow on the calling thread. Most output goes through saveSurface or saveText,
 * which create the parent folders; PNG pictures and font files take their own way to disk.
 * Failures add to one atomic counter, which run() clears at the start and returns at the end.
 */
#include "ArtGenerator.h"

#include "SoundSynth.h"

#include <SDL_image.h>
#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <mutex>
#include <thread>

namespace artgen {

namespace {

// Works on one character at a time and does not look at its own output again, so "a&b" becomes
// "a&amp;b". Text that is already escaped would be escaped twice.
std::string xmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole text is returned.
std::string fileName(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// Cuts at the last dot only: "x/run.1.png" gives "run.1". A name without a dot is kept whole,
// because npos as a length means up to the end.
std::string stem(const std::string& path)
{
    const std::string name = fileName(path);
    return name.substr(0, name.rfind('.'));
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The length test must come first, as the subtraction would wrap around for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Turns JSON text held by the manifest into a tree, so that it is nested in the written document
// instead of appearing as one quoted string.
Json::Value parsed(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
    return value;
}

std::string styled(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

} // namespace

ArtGenerator::ArtGenerator(const Manifest& manifest, std::vector<const Painter*> painters, std::string outputRoot)
    : m_manifest(manifest), m_painters(std::move(painters)), m_root(std::move(outputRoot))
{
}

int ArtGenerator::run()
{
    m_failures = 0;
    writePictures();
    writeSheets();
    writeArmatures();
    writeLayouts();
    writeFonts();
    writeSounds();
    writeFontFiles();
    return m_failures;
}

std::string ArtGenerator::fullPath(const std::string& path) const
{
    return m_root + "/" + path;
}

// Chooses the encoder by the extension: .jpg and .jpeg become JPEG at quality 90, anything else
// PNG. The path is relative to the output folder, and the surface stays with the caller.
bool ArtGenerator::saveSurface(SDL_Surface* surface, const std::string& path)
{
    const std::string full = fullPath(path);
    std::error_code ec;
    // With an error code this call does not throw. A folder that could not be made shows up as a
    // failed save below.
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    const bool jpeg = endsWith(path, ".jpg") || endsWith(path, ".jpeg");
    const int status = jpeg ? IMG_SaveJPG(surface, full.c_str(), 90) : IMG_SavePNG(surface, full.c_str());
    if (status != 0) {
        std::fprintf(stderr, "artgen: cannot write %s: %s\n", full.c_str(), IMG_GetError());
        ++m_failures;
        return false;
    }
    return true;
}

bool ArtGenerator::saveText(const std::string& path, const std::string& text)
{
    const std::string full = fullPath(path);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    // Binary mode matters because sounds pass through here too, and a newline translation would
    // damage their bytes.
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open leaves the stream in a failed state, so this check covers opening as well.
    if (!out) {
        std::fprintf(stderr, "artgen: cannot write %s\n", full.c_str());
        ++m_failures;
        return false;
    }
    return true;
}

// Runs on several threads at once. It touches shared state only through the atomic failure counter
// and, for JPEG, under the SDL mutex.
void ArtGenerator::writePicture(const Painter& painter, const PictureEntry& entry)
{
    // An unknown art name is only a warning: the picture is still drawn and the failure count does
    // not change.
    if (!entry.art.empty() && !Painter::knowsArt(entry.art))
        std::fprintf(stderr, "artgen: %s: unknown art \"%s\"; the plain shape is drawn\n", entry.path.c_str(), entry.art.c_str());
    const std::unique_ptr<Canvas> canvas = painter.draw(entry);
    if (!canvas) {
        std::fprintf(stderr, "artgen: cannot make a %dx%d picture for %s\n", entry.width, entry.height, entry.path.c_str());
        ++m_failures;
        return;
    }
    if (endsWith(entry.path, ".png")) {
        // PNG straight from cairo: the workers write at once.
        const std::string full = fullPath(entry.path);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
        if (!canvas->writePng(full)) {
            std::fprintf(stderr, "artgen: cannot write %s\n", full.c_str());
            ++m_failures;
        }
        return;
    }
    // JPEG through SDL_image, one picture at a time: SDL's surfaces share state between threads.
    std::lock_guard<std::mutex> lock(m_sdlMutex);
    SurfacePtr surface(canvas->toSurface(), SDL_FreeSurface);
    if (!surface) {
        std::fprintf(stderr, "artgen: cannot make a %dx%d surface for %s\n", entry.width, entry.height, entry.path.c_str());
        ++m_failures;
        return;
    }
    saveSurface(surface.get(), entry.path);
}

std::vector<PictureEntry> ArtGenerator::pictureJobs() const
{
    std::vector<PictureEntry> jobs = m_manifest.pictures();
    for (const NumberedEntry& n : m_manifest.numbered()) {
        // Both ends are included: from 3 to 5 makes three pictures, and texts[0] belongs to number
        // 3.
        for (int i = n.from; i <= n.to; ++i) {
            PictureEntry p;
            p.path = Manifest::expandPattern(n.pattern, i);
            p.width = n.width;
            p.height = n.height;
            p.shape = n.shape;
            p.art = n.art;
            p.icon = n.icon;
            // The list of texts may be shorter than the run; the remaining pictures keep the
            // default text.
            if (static_cast<size_t>(i - n.from) < n.texts.size())
                p.text = n.texts[static_cast<size_t>(i - n.from)];
            p.label = stem(p.path);
            p.labelAt = Manifest::defaultLabelAt(n.shape);
            jobs.push_back(p);
        }
    }
    for (const LayoutEntry& l : m_manifest.layouts())
        jobs.insert(jobs.end(), l.pictures.begin(), l.pictures.end());
    return jobs;
}

void ArtGenerator::writePictures()
{
    // The pictures are independent: each worker takes the next one until none is left.
    const std::vector<PictureEntry> jobs = pictureJobs();
    // next++ hands out the old value in one atomic step, so no two workers get the same index. An
    // index past the end stops the worker that drew it.
    std::atomic<size_t> next{0};
    auto work = [&](const Painter* painter) {
        for (size_t i = next++; i < jobs.size(); i = next++)
            writePicture(*painter, jobs[i]);
    };
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread works with painter 0. With a single painter no thread
    // is started.
    for (size_t w = 1; w < m_painters.size(); ++w)
        workers.emplace_back(work, m_painters[w]);
    work(m_painters.front());
    // The workers refer to jobs and next on this stack frame, so they must end before the method
    // returns.
    for (std::thread& t : workers)
        t.join();
}

// Computes each frame's place from its index with the same column count as writeSheets; the two
// must change together or the list would point at wrong cells. With 3 columns and frames of 64x32,
// index 4 is in column 1 and row 1, at x 64 and y 32.
std::string ArtGenerator::plistText(const SheetEntry& sheet, int textureWidth, int textureHeight)
{
    const int columns = sheetColumns(static_cast<int>(sheet.frames.size()));
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    // One size serves for the frame, the colour rectangle and the source size, since frames are
    // stored untrimmed and unrotated.
    const std::string size = "{" + std::to_string(sheet.width) + "," + std::to_string(sheet.height) + "}";
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const int x = static_cast<int>(i) % columns * sheet.width;
        const int y = static_cast<int>(i) / columns * sheet.height;
        out << "    <key>" << xmlEscaped(sheet.frames[i]) << "</key>\n    <dict>\n"
            << "      <key>frame</key><string>{{" << x << "," << y << "}," << size << "}</string>\n"
            << "      <key>offset</key><string>{0,0}</string>\n"
            << "      <key>rotated</key><false/>\n"
            << "      <key>sourceColorRect</key><string>{{0,0}," << size << "}</string>\n"
            << "      <key>sourceSize</key><string>" << size << "</string>\n    </dict>\n";
    }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key><integer>2</integer>\n"
        << "    <key>textureFileName</key><string>" << xmlEscaped(fileName(sheet.texture)) << "</string>\n"
        << "    <key>realTextureFileName</key><string>" << xmlEscaped(fileName(sheet.texture)) << "</string>\n"
        << "    <key>size</key><string>{" << textureWidth << "," << textureHeight << "}</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
    return out.str();
}

void ArtGenerator::writeSheets()
{
    for (const SheetEntry& sheet : m_manifest.sheets()) {
        const int count = static_cast<int>(sheet.frames.size());
        const int columns = sheetColumns(count);
        // Rounds up so that a partly filled last row gets its space: 7 frames in 3 columns give (7
        // + 2) / 3 = 3 rows.
        const int rows = (count + columns - 1) / columns;
        const int width = columns * sheet.width;
        const int height = rows * sheet.height;
        SurfacePtr texture(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
        if (!texture) {
            ++m_failures;
            continue;
        }
        // Clears to full transparency, so cells left over in the last row stay empty.
        SDL_FillRect(texture.get(), nullptr, SDL_MapRGBA(texture->format, 0, 0, 0, 0));
        for (int i = 0; i < count; ++i) {
            const SDL_Rect cell{i % columns * sheet.width, i / columns * sheet.height, sheet.width, sheet.height};
            // The label counts from 1 while the index passed along counts from 0.
            m_painters.front()->paintFrame(texture.get(), cell, sheet.texture, stem(sheet.texture) + " " + std::to_string(i + 1), i,
                                           count);
        }
        // The property list is written only once its texture has been saved, since it refers to
        // that file by name.
        if (saveSurface(texture.get(), sheet.texture))
            saveText(sheet.plist, plistText(sheet, width, height));
    }
}

// Unlike a sheet, each frame becomes a picture file of its own, and the armature file lists their
// paths in frame order next to the animations.
void ArtGenerator::writeArmatures()
{
    for (const ArmatureEntry& a : m_manifest.armatures()) {
        const int count = static_cast<int>(a.images.size());
        for (int i = 0; i < count; ++i) {
            SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, a.width, a.height, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
            if (!surface) {
                ++m_failures;
                continue;
            }
            SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
            m_painters.front()->paintFrame(surface.get(), SDL_Rect{0, 0, a.width, a.height}, a.path,
                                           a.name + " " + std::to_string(i), i, count);
            saveSurface(surface.get(), a.images[i]);
        }
        Json::Value doc(Json::objectValue);
        doc["kind"] = "armature";
        doc["name"] = a.name;
        doc["frameRate"] = a.frameRate;
        Json::Value images(Json::arrayValue);
        for (const std::string& image : a.images)
            images.append(image);
        doc["images"] = images;
        doc["animations"] = parsed(a.animationsJson);
        saveText(a.path, styled(doc));
    }
}

// Writes only the layout documents. Their pictures are already on disk, because pictureJobs adds
// them to the common picture list.
void ArtGenerator::writeLayouts()
{
    for (const LayoutEntry& l : m_manifest.layouts()) {
        Json::Value doc(Json::objectValue);
        doc["kind"] = "layout";
        doc["designWidth"] = l.designWidth;
        doc["designHeight"] = l.designHeight;
        doc["root"] = parsed(l.rootJson);
        saveText(l.path, styled(doc));
    }
}

// Needs two passes: all cells share the size of the widest and the tallest glyph, which is known
// only after every glyph has been rendered.
void ArtGenerator::writeFonts()
{
    for (const FontEntry& f : m_manifest.fonts()) {
        // Render each glyph, then pack them in one row per 16 glyphs.
        std::vector<SurfacePtr> glyphs;
        int cellW = 1;
        int cellH = 1;
        for (char c : f.chars) {
            glyphs.emplace_back(m_painters.front()->renderGlyph(c, f.size), SDL_FreeSurface);
            if (!glyphs.back()) {
                ++m_failures;
                return;
            }
            cellW = std::max(cellW, glyphs.back()->w);
            cellH = std::max(cellH, glyphs.back()->h);
        }
        const int perRow = 16;
        const int count = static_cast<int>(glyphs.size());
        // Each cell has 2 spare pixels, so that neighbouring glyphs do not touch. For 20 glyphs of
        // at most 10x12 the page is 16 * 12 = 192 wide and 2 * 14 = 28 high.
        const int pageW = std::min(count, perRow) * (cellW + 2);
        const int pageH = ((count + perRow - 1) / perRow) * (cellH + 2);
        // At least one pixel each way, as an empty character list would otherwise ask for a
        // surface without area.
        SurfacePtr page(SDL_CreateRGBSurfaceWithFormat(0, std::max(pageW, 1), std::max(pageH, 1), 32, SDL_PIXELFORMAT_RGBA32),
                        SDL_FreeSurface);
        if (!page) {
            ++m_failures;
            continue;
        }
        SDL_FillRect(page.get(), nullptr, SDL_MapRGBA(page->format, 0, 0, 0, 0));
        const std::string pagePath = fontPagePath(f.fnt);
        std::ostringstream fnt;
        // The baseline is put at four fifths of the line height, so a cell 40 high has its base at
        // 32.
        fnt << "info face=\"" << stem(f.fnt) << "\" size=" << f.size
            << " bold=1 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n"
            << "common lineHeight=" << cellH << " base=" << cellH * 4 / 5 << " scaleW=" << page->w << " scaleH=" << page->h
            << " pages=1 packed=0\n"
            << "page id=0 file=\"" << fileName(pagePath) << "\"\n"
            << "chars count=" << count << "\n";
        for (int i = 0; i < count; ++i) {
            SDL_Surface* g = glyphs[i].get();
            // In the example of 10x12 cells, glyph 17 goes to column 1 and row 1, at x 12 and y
            // 14. The blit may change the size in this rectangle, but x and y stay as set because
            // the glyph lies inside the page.
            SDL_Rect at{i % perRow * (cellW + 2), i / perRow * (cellH + 2), 0, 0};
            // Without blending the glyph's alpha is copied as it is, instead of being mixed with
            // the transparent page.
            SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(g, nullptr, page.get(), &at);
            // The cast through unsigned char keeps ids of characters above 127 from turning
            // negative. The advance is one pixel less than the width, which sets the letters
            // slightly closer.
            fnt << "char id=" << static_cast<int>(static_cast<unsigned char>(f.chars[i])) << " x=" << at.x << " y=" << at.y
                << " width=" << g->w << " height=" << g->h << " xoffset=0 yoffset=0 xadvance=" << g->w - 1
                << " page=0 chnl=0\n";
        }
        if (saveSurface(page.get(), pagePath))
            saveText(f.fnt, fnt.str());
    }
}

void ArtGenerator::writeFontFiles()
{
    for (const FontFileEntry& f : m_manifest.fontFiles()) {
        // A link to the installed font keeps the build tree small; a copy where links do not work.
        const std::filesystem::path target = fullPath(f.path);
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        // A link cannot be created over an existing name, so the result of an earlier run has to
        // go first.
        std::filesystem::remove(target, ec);
        std::filesystem::create_symlink(f.from, target, ec);
        if (ec) {
            // The error of the link attempt is dropped here, so that the check below judges the
            // copy alone.
            ec.clear();
            std::filesystem::copy_file(f.from, target, std::filesystem::copy_options::overwrite_existing, ec);
        }
        // A link can be created even when its source does not exist. is_regular_file follows the
        // link and so catches that case.
        if (ec || !std::filesystem::is_regular_file(target)) {
            std::fprintf(stderr, "artgen: cannot provide %s from %s\n", target.c_str(), f.from.c_str());
            ++m_failures;
        }
    }
}

void ArtGenerator::writeSounds()
{
    for (const SoundEntry& s : m_manifest.sounds()) {
        // Music is written as WAV too, whatever its extension: the audio backend recognises the
        // format by the file's contents.
        const auto samples = s.kind == "music" ? SoundSynth::music(s.seconds) : SoundSynth::effect(s.path, s.seconds);
        // The WAV data travels as a string of raw bytes, which saveText writes unchanged.
        saveText(s.path, SoundSynth::wavBytes(samples));
    }
}

} // namespace artgen
