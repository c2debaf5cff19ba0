// Fuzz entry for everything a client can send the server: the input is cut into frames by the
// frame reader, each body is parsed as JSON and handed to a logged-in game session (and to one that
// is not logged in), the duel matching and the live duels run after every frame, and the same
// bytes are offered to the HTTP side as a request head. Nothing may crash, hang, leave a reply or
// push over the frame limit, a reply with text that is not UTF-8 or a reply number outside the
// catalogue, or leave the matching with a pairing that names one player twice.
#include "Duels.h"
#include "FrameReader.h"
#include "GameSession.h"
#include "HallLedger.h"
#include "Halls.h"
#include "HttpService.h"
#include "Log.h"
#include "Matchmaker.h"
#include "NicknameDrawer.h"
#include "MessageNumber.h"
#include "PaymentOrders.h"
#include "Ranking.h"
#include "Utf8Check.h"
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
    std::unique_ptr<server::Halls> halls;
    std::unique_ptr<server::HallLedger> ledger;
    std::unique_ptr<server::Ranking> ranking;
    std::unique_ptr<server::NicknameDrawer> nicknames;
    std::unique_ptr<server::Matchmaker> matchmaker;
    std::unique_ptr<server::PaymentOrders> orders;
    std::unique_ptr<server::GameContext> context;
    std::unique_ptr<server::Duels> duels;
    std::unique_ptr<server::GameSession> player;
    std::unique_ptr<server::GameSession> rival;
    int pushes = 0;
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
                     "{\"data\":[{\"ArtNo\":1,\"ArtType\":1,\"ArtBuyLimit\":5},{\"ArtNo\":46,\"ArtType\":2,\"ArtPropType\":1},"
                     "{\"ArtNo\":63,\"ArtType\":4,\"ArtClassName\":\"6张购物卡\"}]}");
        folder.write("Data/CardData/YinHuaData.json", "{\"data\":[{\"SYS_No\":7},{\"SYS_No\":8},{\"SYS_No\":9},{\"SYS_No\":10},{\"SYS_No\":11}]}");
        folder.write("Data/JsonData/NickNameList1st.json", "{\"Name\":[\"A\",\"B\"]}");
        folder.write("Data/JsonData/NickNameList2ed.json", "{\"Name\":[\"x\"]}");
        data.load(folder.dir().string());
        world = std::make_unique<server::World>(data);
        if (!store.open(":memory:", false))
            std::abort();
        halls = std::make_unique<server::Halls>(data, world->rules());
        ledger = std::make_unique<server::HallLedger>(store.db());
        ranking = std::make_unique<server::Ranking>(store.db());
        orders = std::make_unique<server::PaymentOrders>(store.db());
        if (!ledger->createSchema() || !ranking->createSchema() || !orders->createSchema())
            std::abort();
        nicknames = std::make_unique<server::NicknameDrawer>(data, 1);
        server::Matchmaker::Settings matching;
        matching.botWaitSeconds = 3;
        matchmaker = std::make_unique<server::Matchmaker>(matching, *nicknames, [this](uint64_t, const Json::Value& m) {
            ++pushes;
            if (server::FrameReader::encode(server::wire::write(m)).empty())
                std::abort();
        });
        // Channel sessions are trusted, so that channel logins store what they are sent, as with
        // the desktop host's development channel.
        context.reset(new server::GameContext { data, *world, store, [this] { return now += 1000; }, 1, true, "news", halls.get(),
            ledger.get(), ranking.get(), matchmaker.get(), nicknames.get() });
        context->orders = orders.get();
        context->payCallbackUrl = "http://127.0.0.1:9/pay/notify";
        player = std::make_unique<server::GameSession>(*context, 1);
        rival = std::make_unique<server::GameSession>(*context, 2);
        server::Duels::Hooks hooks;
        hooks.deliver = [this](uint64_t, const Json::Value& m) {
            ++pushes;
            if (server::FrameReader::encode(server::wire::write(m)).empty())
                std::abort();
        };
        hooks.livePlayer = [this](int64_t userNo) -> server::Player* {
            for (server::GameSession* session : { player.get(), rival.get() })
                if (session->userNo() == userNo)
                    return session->duelState();
            return nullptr;
        };
        hooks.oneWayDelayMs = [](int64_t) { return 0; };
        server::DuelSettings duelSettings;
        duelSettings.firstQuestionDelayMs = 0;
        duels = std::make_unique<server::Duels>(*context, duelSettings, std::move(hooks));
        if (!duels->createSchema())
            std::abort();
        context->duels = duels.get();
        matchmaker->setOnPaired([this](const server::Pairing& pairing, int64_t at) {
            duels->start(pairing, at);
            matchmaker->endPairing(pairing.id);
        });
        for (server::GameSession* session : { player.get(), rival.get() }) {
            std::vector<Json::Value> out;
            Json::Value login(Json::objectValue);
            login["msgid"] = 1;
            session->handle(login, out);
            out.clear();
            Json::Value gifts(Json::objectValue);
            gifts["msgid"] = 61;
            session->handle(gifts, out);
        }
    }
};

void checkPairings(const server::Matchmaker& m, int64_t a, int64_t b)
{
    for (int64_t user : { a, b }) {
        const server::Pairing* p = m.pairingOf(user);
        if (p && (p->first.userNo == p->second.userNo || (p->first.userNo != user && p->second.userNo != user)))
            std::abort();
        if (p && m.stateOf(user) != server::Matchmaker::State::Paired)
            std::abort();
    }
}

void check(const std::vector<Json::Value>& out)
{
    for (const Json::Value& message : out) {
        if (server::FrameReader::encode(server::wire::write(message)).empty() && server::wire::readInt(message, "msgid") != 106)
            std::abort(); // a reply that cannot be framed
        if (server::findNonUtf8Text(message))
            std::abort(); // text that is not UTF-8 got in and came back out
        if (!message["msgid"].isInt() || !server::inMessageRange(message["msgid"].asInt()))
            std::abort(); // a reply numbered outside the catalogue
    }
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
        // Logins would make a new account per input; the logged-in sessions take everything else,
        // the rival on every other frame, so that joins and cancels of two players cross.
        if (server::wire::readInt(request, "msgid") != 1) {
            server::GameSession& who = frames % 2 ? *harness.rival : *harness.player;
            who.handle(request, out);
            check(out);
        }
        harness.matchmaker->matchWaiting(harness.now);
        harness.matchmaker->expire(harness.now);
        harness.duels->tick();
        checkPairings(*harness.matchmaker, harness.player->userNo(), harness.rival->userNo());
    }
    (void)harness.http.respond(bytes.substr(0, 8192));
    return 0;
}
