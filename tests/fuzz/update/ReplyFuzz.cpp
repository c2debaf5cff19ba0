// Arbitrary bytes as the version check's reply: the manager sizes it and builds its items without
// crashing, and every item it accepts stays below the writable folder.
#include "update/ResourceManager2.h"

#include "data/JsonModeStyle.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The run's writable folder as the file utilities hold it, removed when the process exits.
const std::string& writable()
{
    static const testsupport::TempFolder folder("fuzz-reply");
    static const std::string path = [] {
        if (!folder.made())
            std::abort();
        engine::Log::setLevel(engine::LogLevel::Error);
        engine::Log::setStderrEnabled(false);
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        return engine::FileUtils::getInstance().getWritablePath();
    }();
    return path;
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
