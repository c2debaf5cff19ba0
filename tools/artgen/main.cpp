// artgen: writes the placeholder art, frame sheets, armatures, layouts, bitmap fonts and sounds that
// the manifests name into a resource folder. Run by the build; see README.md.
//
//   artgen --manifest DIR --out DIR [--stamp FILE] [--label-font FILE] [--digit-font FILE]
#include "ArtGenerator.h"
#include "Manifest.h"
#include "Painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

struct Options {
    std::string manifest;
    std::string out;
    std::string stamp;
    std::string labelFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    std::string digitFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const char* flag = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "artgen: %s needs a value\n", flag);
            return false;
        }
        const std::string value = argv[++i];
        if (!std::strcmp(flag, "--manifest"))
            options.manifest = value;
        else if (!std::strcmp(flag, "--out"))
            options.out = value;
        else if (!std::strcmp(flag, "--stamp"))
            options.stamp = value;
        else if (!std::strcmp(flag, "--label-font"))
            options.labelFont = value;
        else if (!std::strcmp(flag, "--digit-font"))
            options.digitFont = value;
        else {
            std::fprintf(stderr, "artgen: unknown option %s\n", flag);
            return false;
        }
    }
    return !options.manifest.empty() && !options.out.empty();
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: artgen --manifest DIR --out DIR [--stamp FILE] [--label-font FILE] [--digit-font FILE]\n");
        return 2;
    }
    artgen::Manifest manifest;
    if (!manifest.loadFolder(options.manifest)) {
        std::fprintf(stderr, "artgen: cannot read the manifest folder %s\n", options.manifest.c_str());
        return 1;
    }
    // A bad entry is reported and skipped; the rest is still generated.
    for (const std::string& error : manifest.errors())
        std::fprintf(stderr, "artgen: manifest %s\n", error.c_str());

    if (TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "artgen: SDL_ttf or SDL_image failed to start: %s\n", SDL_GetError());
        return 1;
    }
    int failures = 0;
    {
        artgen::Painter painter;
        if (!painter.open(options.labelFont, options.digitFont)) {
            std::fprintf(stderr, "artgen: cannot open the fonts %s and %s\n", options.labelFont.c_str(),
                         options.digitFont.c_str());
            failures = 1;
        } else {
            artgen::ArtGenerator generator(manifest, painter, options.out);
            failures = generator.run();
        }
    }
    IMG_Quit();
    TTF_Quit();
    if (failures != 0) {
        std::fprintf(stderr, "artgen: %d files could not be written\n", failures);
        return 1;
    }
    if (!options.stamp.empty())
        std::ofstream(options.stamp, std::ios::trunc) << manifest.outputs().size() << " files\n";
    std::printf("artgen: wrote %zu files into %s\n", manifest.outputs().size(), options.out.c_str());
    return 0;
}
