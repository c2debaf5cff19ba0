// One dispatch step (CLNetWorkManager::RecvNetMessage) for each kind of message the dispatcher
// handles centrally: the login reply, the store list, the money update, a push that is only
// logged, an error code with its tip, an error code behind the "SysMessage" dialog, and bodies that
// are dropped (unknown number, not JSON). The bodies arrive through a real loopback connection from
// a small peer of the benchmark's own; refilling the receive queue is not timed. Log lines below
// warnings are switched off and nothing goes to the terminal, so the figures are the dispatch work.
#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"
#include "data/CLPlayerManager.h"
#include "data/JsonDataManager.h"
#include "app/CLNetWorkManager.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "support/GameStage.h"
#include "support/LoopbackPeer.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int kBatch = 256;

// The game as far as the dispatcher needs it: a director with a scene, the persistent game layer,
// the string table, a scratch writable folder and a connected session.
class Game {
public:
    Game()
    {
        engine::Log::setLevel(engine::LogLevel::Warning);
        engine::Log::setStderrEnabled(false);
        engine::Scene* scene = testsupport::runEmptyScene(m_writable.path());
        CLChangeString::sharedChangeString()->loadDefault();
        testsupport::addGameLayer(scene);
        m_ok = CLNetWorkManager::shardNetWorkManager()->Connect("127.0.0.1", m_peer.port()) && m_peer.accept();
    }
    ~Game()
    {
        CLNetWorkManager::shardNetWorkManager()->resetForTests();
        engine::Director::getInstance().reset();
        CLSceneManager::sharedSceneManager()->resetForTests();
    }
    bool ok() const { return m_ok; }

    // Sends kBatch copies of the body and waits until all are queued; lets tips expire meanwhile.
    bool refill(const std::string& body)
    {
        engine::Director::getInstance().advance(1.5f);
        std::string bytes;
        for (int i = 0; i < kBatch; ++i)
            bytes += testsupport::frame(body);
        m_peer.write(bytes);
        CClientSocket* socket = CLNetWorkManager::shardNetWorkManager()->getpClientSocket();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (socket->getRecvQueueSize() < size_t(kBatch)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

private:
    testsupport::TempFolder m_writable{"session-bench"};
    testsupport::LoopbackPeer m_peer{1};
    bool m_ok = false;
};

std::string storesBody()
{
    std::string body = "{\"msgid\":6,\"result\":0,\"stores\":[";
    for (int i = 1; i <= 6; ++i) {
        if (i > 1)
            body += ",";
        body += "{\"Caption\":\"store " + std::to_string(i) + "\",\"ID\":\"S" + std::to_string(i) +
                "\",\"Locked\":" + (i <= 2 ? "0" : "1") + ",\"No\":" + std::to_string(i) +
                ",\"SortBy\":" + std::to_string(i) + ",\"Text\":\"a store of the city\"}";
    }
    return body + "]}";
}

void dispatch(benchmark::State& state, const std::string& body)
{
    Game game;
    if (!game.ok()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    // A profile and a kept account, as after the first login.
    CLPlayerManager::shardPlayerManager()->setpUserInfo(new UserInfo());
    if (!JsonDataManager::shardJDManager()->WriteAccountRecord("bench", "bench-pw")) {
        state.SkipWithError("no account file");
        return;
    }
    CLNetWorkManager* session = CLNetWorkManager::shardNetWorkManager();
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            if (!game.refill(body)) {
                state.SkipWithError("the batch did not arrive");
                break;
            }
            left = kBatch;
            state.ResumeTiming();
        }
        session->RecvNetMessage();
        --left;
    }
    state.SetItemsProcessed(state.iterations());
}

const std::string kLogin = "{\"msgid\":2,\"result\":0,\"abc\":0,\"agentuid\":\"\",\"email\":\"\",\"jetton\":1000,"
                           "\"moneys\":50,\"phone\":\"\",\"userid\":\"bench\",\"username\":\"bee\",\"userno\":1}";

} // namespace

BENCHMARK_CAPTURE(dispatch, login_reply_2, kLogin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dispatch, store_list_6, storesBody())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dispatch, wealth_119, std::string("{\"msgid\":119,\"result\":0,\"jetton\":500,\"moneys\":30}"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dispatch, logged_only_30008, std::string("{\"msgid\":30008,\"result\":0,\"text\":\"hi\"}"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dispatch, error_tip_8801, std::string("{\"msgid\":108,\"result\":8801}"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dispatch, error_dialog_5, std::string("{\"msgid\":108,\"result\":5}"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dispatch, unknown_777, std::string("{\"msgid\":777,\"result\":0}"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(dispatch, not_json, std::string("{not json"))->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
