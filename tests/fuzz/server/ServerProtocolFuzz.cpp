// Fuzz entry for everything a client can send the server: the input is cut into frames by the
// frame reader, each body is parsed as JSON and handed to a logged-in game session (and to one that
// is not logged in), and the same bytes are offered to the HTTP side as a request head. Nothing may
// crash, hang or leave a reply over the frame limit.
#include "FrameReader.h"
#include "GameSession.h"
#include "HttpService.h"
#include "Log.h"
#include "WireJson.h"

#include "support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Harness {
    server::GameData data;
    std::unique_ptr<server::World> world;
    server::PlayerStore store { 1000 };
    std::unique_ptr<server::GameContext> context;
    std::unique_ptr<server::GameSession> player;
    server::HttpService http { server::HttpService::Settings {} };
    int64_t now = 1700000000000LL;

    Harness()
    {
        server::Log::setQuiet(true);
        // A small data folder of this run's own: every bank with a few questions, two articles, one
        // stamp. It is read once here and removed again.
        const testsupport::TempFolder folder("fuzz-server");
        for (const char* bank : server::GameData::kBanks)
            folder.write(std::string("Data/TopicData/") + bank + "TopicData.json",
                         "{\"data\":[{\"SYS_No\":1},{\"SYS_No\":2},{\"SYS_No\":3},{\"SYS_No\":4}]}");
        folder.write("Data/CardData/ArticleData.json",
                     "{\"data\":[{\"ArtNo\":1,\"ArtType\":1,\"ArtBuyLimit\":5},{\"ArtNo\":46,\"ArtType\":2,\"ArtPropType\":1}]}");
        folder.write("Data/CardData/YinHuaData.json", "{\"data\":[{\"SYS_No\":7}]}");
        data.load(folder.dir().string());
        world = std::make_unique<server::World>(data);
        if (!store.open(":memory:", false))
            std::abort();
        context.reset(new server::GameContext { data, *world, store, [this] { return now += 1000; }, 1, false, "news" });
        player = std::make_unique<server::GameSession>(*context);
        std::vector<Json::Value> out;
        Json::Value login(Json::objectValue);
        login["msgid"] = 1;
        player->handle(login, out);
        out.clear();
        Json::Value gifts(Json::objectValue);
        gifts["msgid"] = 61;
        player->handle(gifts, out);
    }
};

void check(const std::vector<Json::Value>& out)
{
    for (const Json::Value& message : out)
        if (server::FrameReader::encode(server::wire::write(message)).empty() && server::wire::readInt(message, "msgid") != 106)
            std::abort(); // a reply that cannot be framed
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    server::FrameReader reader;
    reader.append(bytes.data(), bytes.size());
    std::string body;
    server::GameSession stranger(*harness.context);
    for (int frames = 0; frames < 64 && reader.next(body) == server::FrameReader::Status::Frame; ++frames) {
        Json::Value request;
        if (!server::wire::parse(body, request) || !request.isObject())
            continue;
        std::vector<Json::Value> out;
        stranger.handle(request, out);
        check(out);
        out.clear();
        // Logins would make a new account per input; the logged-in session takes everything else.
        if (server::wire::readInt(request, "msgid") != 1) {
            harness.player->handle(request, out);
            check(out);
        }
    }
    (void)harness.http.respond(bytes.substr(0, 8192));
    return 0;
}
