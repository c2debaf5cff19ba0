// artgen: writes the placeholder art, frame sheets, armatures, layouts, bitmap fonts and sounds that
// the manifests name into a resource folder. Run by the build; see README.md.
//
//   artgen --manifest DIR --out DIR [--stamp FILE] [--labels] [--jobs N]
//          [--label-font FILE] [--digit-font FILE] [--emoji-font FILE]
#include "ArtGenerator.h"
#include "Manifest.h"
#include "Painter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#include <fstream>
#include <string>

namespace {

// The settings of one run. The font defaults are Linux paths; manifest and out have no default and
// must be given.
struct Options {
    std::string manifest;
    std::string out;
    std::string stamp;
    std::string labelFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    std::string digitFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string emojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    bool labels = false;  // debug: file names on the pictures
    int jobs = 0;         // drawing threads; 0: one per core, at most four
};

// Reads flag and value pairs into options, where a repeated flag overwrites the earlier value. It
// returns false at the first bad argument, leaving the options partly filled.
bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const char* flag = argv[i];
        // The one flag without a value, so it is handled before the check that a value follows.
        if (!std::strcmp(flag, "--labels")) {
            options.labels = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "artgen: %s needs a value\n", flag);
            return false;
        }
        // Steps past the value, so the loop's own increment lands on the next flag.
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
        else if (!std::strcmp(flag, "--emoji-font"))
            options.emojiFont = value;
        else if (!std::strcmp(flag, "--jobs")) {
            // atoi gives 0 for text that is not a number, which the range check rejects. An
            // explicit 0 is refused too, so 0 in options.jobs still means that no count was given.
            options.jobs = std::atoi(value.c_str());
            if (options.jobs < 1 || options.jobs > 64) {
                std::fprintf(stderr, "artgen: --jobs takes 1 to 64\n");
                return false;
            }
        }
        else {
            std::fprintf(stderr, "artgen: unknown option %s\n", flag);
            return false;
        }
    }
    // A missing folder prints no message of its own; main answers it with the usage text.
    return !options.manifest.empty() && !options.out.empty();
}

} // namespace

// Loads the manifest, opens the fonts, runs the generator and then writes the stamp. The exit code
// is 2 for bad arguments, 1 when a later step fails and 0 on success.
int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: artgen --manifest DIR --out DIR [--stamp FILE] [--labels] [--jobs N] "
                             "[--label-font FILE] [--digit-font FILE] [--emoji-font FILE]\n");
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

    // Only the PNG bit is tested, so missing JPEG support does not stop the run.
    if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "artgen: SDL_image failed to start: %s\n", SDL_GetError());
        return 1;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. By
    // default 8 cores give 4 jobs and 2 cores give 2; an explicit --jobs may exceed both the cores
    // and the four.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::min(4u, cores));
    int failures = 0;
    {
        // One Painter per drawing thread: font faces are not shared between threads.
        std::vector<std::unique_ptr<artgen::Painter>> painters;
        // Plain pointers for the generator, while `painters` keeps ownership. They stay valid when
        // that vector grows, because only the unique_ptrs move and not the Painter objects.
        std::vector<const artgen::Painter*> borrowed;
        for (int i = 0; i < jobs && failures == 0; ++i) {
            auto painter = std::make_unique<artgen::Painter>();
            if (!painter->open(options.labelFont, options.digitFont, options.emojiFont)) {
                std::fprintf(stderr, "artgen: cannot open the fonts %s and %s\n", options.labelFont.c_str(),
                             options.digitFont.c_str());
                failures = 1;
                break;
            }
            // Reported for the first painter only, as the others are given the same font path.
            if (i == 0 && !painter->hasEmoji())
                std::fprintf(stderr, "artgen: no emoji font at %s: the pictures are drawn without their icons\n",
                             options.emojiFont.c_str());
            painter->setLabels(options.labels);
            // The pointer must be taken before the move below, which leaves `painter` empty.
            borrowed.push_back(painter.get());
            painters.push_back(std::move(painter));
        }
        if (failures == 0) {
            // Declared after the painters and inside their scope, so the generator is destroyed
            // before them, and all of them are gone before IMG_Quit.
            artgen::ArtGenerator generator(manifest, borrowed, options.out);
            failures = generator.run();
        }
    }
    IMG_Quit();
    if (failures != 0) {
        std::fprintf(stderr, "artgen: %d files could not be written\n", failures);
        return 1;
    }
    // Reached only when nothing failed, so a failed run neither creates the stamp nor touches an
    // older one. Truncating replaces the previous content.
    if (!options.stamp.empty())
        std::ofstream(options.stamp, std::ios::trunc) << manifest.outputs().size() << " files\n";
    std::printf("artgen: wrote %zu files into %s\n", manifest.outputs().size(), options.out.c_str());
    return 0;
}
