// Arbitrary bytes as the version check's reply: the manager sizes it and builds its items without
// crashing, and every item it accepts stays below the writable folder.
#include "update/ResourceManager2.h"

#include "data/JsonModeStyle.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string& writable()
{
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "shelvio-fuzz-reply-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        engine::Log::setLevel(engine::LogLevel::Error);
        engine::Log::setStderrEnabled(false);
        engine::FileUtils::getInstance().setWritablePath(pattern);
        std::atexit([] { std::filesystem::remove_all(writable()); });
        return new std::string(engine::FileUtils::getInstance().getWritablePath());
    }();
    return *folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string& base = writable();
    static ResourceManager2* manager = new ResourceManager2();
    const double megabytes = manager->getNeedUpdateSize(text);
    if (!(megabytes >= 0))
        std::abort();
    for (const ResourceManager2::SResourceItem2& item : manager->getItems()) {
        if (!item.bValid)
            continue;
        if (item.sLocalPath.compare(0, base.size(), base) != 0 || item.sLocalPath.find("/../") != std::string::npos ||
            item.sFileName.find('/') != std::string::npos)
            std::abort();
    }
    return 0;
}
