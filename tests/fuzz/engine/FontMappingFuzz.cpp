// The font mapping file comes with the resources, which a downloaded package may replace: any bytes
// must load as a mapping or be refused with a log line, and every name must still resolve to some
// file name. Only names are resolved here; no font file named by the input is opened.
#include "engine/FileUtils.h"
#include "engine/FontManager.h"
#include "engine/Log.h"

#include "support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const testsupport::TempFolder folder("fuzz-fonts");
    static const bool ready = [] {
        engine::Log::setStderrEnabled(false);
        engine::FileUtils::getInstance().setResourceRoot(folder.path());
        return folder.made();
    }();
    if (!ready)
        std::abort();
    folder.write("fonts.json", std::string(reinterpret_cast<const char*>(data), size));
    engine::FontManager& fonts = engine::FontManager::getInstance();
    (void)fonts.loadMapping("fonts.json");
    for (const char* name : {"Arial", "Data/strings/shelvio_round.ttf", "", "\xe8\xbf\xb7"})
        (void)fonts.fontFileForName(name);
    return 0;
}
