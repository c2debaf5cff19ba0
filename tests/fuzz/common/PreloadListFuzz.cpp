// A picture list file as a resource package may install it: any bytes must give a list of safe
// paths or nothing, never a crash.
#include "Common/CLLoadImageManager.h"

#include "engine/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        engine::Log::setStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& path : CLLoadImageManager::parsePreloadList(text, "fuzz.json")) {
        const bool safe = CLLoadImageManager::isSafePicturePath(path);
        if (safe && (path.empty() || path[0] == '/' || path.find("/../") != std::string::npos || path.rfind("../", 0) == 0))
            std::abort();
    }
    return 0;
}
