// Art manifests are merged from several helpers' files: any bytes are read or reported, and no
// accepted entry names a path outside the resource folder.
#include "Manifest.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace {

bool leavesTheFolder(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return true;
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part == "..")
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    artgen::Manifest manifest;
    manifest.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    for (const artgen::OutputFile& file : manifest.outputs()) {
        if (leavesTheFolder(file.path))
            __builtin_trap();
        if (file.width < 0 || file.height < 0 || file.width > 4096 * 20 || file.height > 4096 * 20)
            __builtin_trap();
    }
    manifest.provides("Image/%s_%d.png");
    return 0;
}
