// Arbitrary bytes as a downloaded package: unpacking either refuses it, leaving nothing in the target
// folder, or puts only regular files and folders in the places meant for resource content; either
// way no staging folder stays behind, and it never crashes.
#include "update/PackageInstaller.h"
#include "update/ResourceManager2.h"

#include "engine/Log.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The run's scratch folder, removed when the process exits.
const std::string& root()
{
    static const testsupport::TempFolder folder("fuzz-zip");
    static const std::string path = [] {
        if (!folder.made())
            std::abort();
        engine::Log::setLevel(engine::LogLevel::Error);
        engine::Log::setStderrEnabled(false);
        return folder.path();
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string zip = root() + "package.zip";
    const std::string target = root() + "target/";
    std::ofstream(zip, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
    const bool installed = ResourceManager2::unZipFile(zip, target);

    // Only the target folder may have appeared next to the package, and only plain files and
    // folders inside it.
    for (const auto& entry : fs::directory_iterator(root()))
        if (entry.path().filename() != "target" && entry.path().filename() != "package.zip")
            std::abort();
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(target, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (!installed || it->is_symlink())
            std::abort(); // a refused package shows nothing
        std::string relative = fs::relative(it->path(), target).string();
        if (it->is_directory())
            relative += '/';
        if (relative.rfind(PackageInstaller::kStagingPrefix, 0) == 0 || !PackageInstaller::isAllowedDestination(relative))
            std::abort();
    }
    fs::remove_all(target, ec);
    fs::remove(zip, ec);
    return 0;
}
