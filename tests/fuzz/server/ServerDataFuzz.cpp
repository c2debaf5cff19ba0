// The server's static tables come from the Resources folder the client ships, which a packager may
// replace: any bytes as a question bank, the article, stamp or shelf table must load what they hold
// or leave the table empty, never crash, and keep only positive record numbers. The packages folder's
// list is read the same way by the HTTP side: any bytes give a check reply and a refusal of an
// unlisted download.
#include "GameData.h"
#include "HttpService.h"
#include "Log.h"

#include "support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char* const kTables[] = {
    "Data/TopicData/YXTopicData.json",
    "Data/CardData/ArticleData.json",
    "Data/CardData/YinHuaData.json",
    "Data/CardData/ShelfData.json",
    "packages/packages.json",
};

template <typename Table>
void checkKeys(const Table& table)
{
    for (const auto& [no, record] : table)
        if (no <= 0 || record.no != no)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte picks the table; the rest is its content. One folder per run, rewritten each time.
    static const bool quiet = (server::Log::setQuiet(true), true);
    static const testsupport::TempFolder folder("fuzz-server-data");
    (void)quiet;
    if (size == 0 || !folder.made())
        return 0;
    const std::string table = kTables[data[0] % (sizeof kTables / sizeof kTables[0])];
    folder.write(table, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    server::GameData loaded;
    (void)loaded.load(folder.dir().string());
    for (int no : loaded.bank("YX"))
        if (no <= 0)
            std::abort();
    checkKeys(loaded.articles());
    checkKeys(loaded.stamps());
    checkKeys(loaded.shelves());
    (void)loaded.article(1);
    (void)loaded.stamp(1);
    (void)loaded.shelf(1);

    server::HttpService::Settings settings;
    settings.packagesDir = folder.path() + "packages";
    const server::HttpService http(settings);
    if (http.respond("GET /resource/version/0 HTTP/1.1").head.rfind("HTTP/1.1 200", 0) != 0)
        std::abort();
    if (http.respond("GET /packages/get?file=unlisted.zip HTTP/1.1").head.rfind("HTTP/1.1 404", 0) != 0)
        std::abort();

    std::error_code ec;
    std::filesystem::remove(folder.dir() / table, ec);
    return 0;
}
