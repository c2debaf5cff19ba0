// Installing a 50 MB resource package served by the reference server on loopback: the resource
// manager's worker (download to a temporary name, rename, unpack in 4095-byte pieces, delete the
// zip) against `curl -o` followed by `unzip` (and removing the zip) of the same package in the same
// run. The package holds 50 incompressible 1 MB pictures' worth of bytes and a few compressible
// data files, like a real art-and-data update. After both have run, the medians and their ratio
// are printed (the target: ours at most 1.3 times the tools).
#include "update/ResourceManager2.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Built once by setup() and shared by both benchmarks and main. The fields fill in step by step,
// so after a failure ok stays false while root and server still tell main what to clean up.
struct Setup {
    std::string root;     // scratch folder
    std::string packages; // the server's packages folder
    std::string url;      // of the package
    double size = 0;
    pid_t server = -1;
    bool ok = false;
};

// Seconds per iteration, collected here because main needs both series together once the
// benchmarks have finished.
std::vector<double> g_ours;
std::vector<double> g_tools;

// The first failed zip call clears ok, which turns the remaining add calls into no-ops. The
// archive is still closed at the end, and the result is true only if every step worked.
bool writePackage(const std::string& path)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    // The fixed seed gives the same picture bytes on every run, so results stay comparable. Random
    // 64-bit words leave deflate nothing to shrink.
    std::mt19937_64 rng(7);
    bool ok = true;
    auto add = [&](const std::string& name, const std::string& bytes) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    };
    add("Image/", "");
    for (int i = 0; i < 50; ++i) {
        std::string bytes(1 << 20, '\0');
        for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
            const uint64_t v = rng();
            std::memcpy(&bytes[at], &v, 8);
        }
        add("Image/picture" + std::to_string(i) + ".png", bytes);
    }
    for (int i = 0; i < 8; ++i) {
        std::string json = "{\"data\":[";
        // The length is tested before each append, so the text passes 1 MB by less than one
        // record. SYS_No is the length so far: the opening text has 9 characters, so the first
        // record gets 9.
        while (json.size() < (1u << 20))
            json += "{\"SYS_No\":" + std::to_string(json.size()) + ",\"SYS_Text\":\"shelf text\",\"SYS_ClassNo\":4},";
        // Every record ends in a comma, so an empty object closes the array and keeps the JSON
        // valid.
        json += "{}]}";
        add("Data/CardData/Table" + std::to_string(i) + ".json", json);
    }
    // zipClose stands first in the condition so that it runs even when ok is already false.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Starts the reference server with the packages folder; its http port comes from its first line.
bool startServer(Setup& s)
{
    const std::string binary = std::string(SHELVIO_BINARY_DIR) + "/shelvio-server";
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        const std::string db = s.root + "server.db";
        const std::string log = s.root + "server.log";
        ::execl(binary.c_str(), binary.c_str(), "--gateway-port", "0", "--game-port", "0", "--http-port", "0",
                "--packages", s.packages.c_str(), "--db", db.c_str(), "--log", log.c_str(),
                static_cast<char*>(nullptr));
        // Reached only if execl failed. _Exit leaves without running the exit handlers or flushing
        // the stdio buffers copied from the parent.
        std::_Exit(127);
    }
    ::close(pipeFds[1]);
    // Stored before the port is known, so main can stop the child even when this function returns
    // false later.
    s.server = pid;
    std::string line;
    char c;
    // Blocks until the server has printed a full line. The parent's write end is closed first;
    // otherwise a child that dies early would never produce end of file and this loop would hang.
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(pipeFds[0]);
    const size_t at = line.find("http=");
    if (at == std::string::npos)
        return false;
    // The 5 skips "http=", and atoi stops at the first non-digit, so "http=8080 x" gives 8080.
    s.url = "http://127.0.0.1:" + std::to_string(std::atoi(line.c_str() + at + 5)) + "/packages/get?file=bench.zip";
    return true;
}

Setup& setup()
{
    // The static initialiser runs on the first call only; later calls get the same package and
    // server, or the same failed state.
    static Setup s = [] {
        Setup made;
        std::string pattern = (fs::temp_directory_path() / "shelvio-bench-update-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        if (!::mkdtemp(pattern.data()))
            return made;
        made.root = pattern + "/";
        made.packages = made.root + "packages";
        fs::create_directories(made.packages);
        const std::string zip = made.packages + "/bench.zip";
        if (!writePackage(zip))
            return made;
        made.size = static_cast<double>(fs::file_size(zip));
        std::ofstream(made.packages + "/packages.json")
            << "{\"packages\":[{\"file\":\"bench.zip\",\"version\":11,\"localUrl\":\"Resources\"}]}";
        made.ok = startServer(made);
        return made;
    }();
    return s;
}

// Takes a copy, so sorting leaves the caller's series in order. Seven values give index 3, the
// fourth smallest; an even count gives the upper of the two middle ones.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ManagerDownloadAndUnpack(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError("no package server");
        return;
    }
    const std::string writable = s.root + "ours/";
    engine::FileUtils::getInstance().setWritablePath(writable);
    const std::string reply = "{\"resourceList\":[{\"resourceUrl\":\"" + s.url + "\",\"localUrl\":\"Resources\",\"size\":" +
                              std::to_string(static_cast<long long>(s.size)) + "}],\"version\":11,\"totalSize\":" +
                              std::to_string(static_cast<long long>(s.size)) + "}";
    ResourceManager2 manager;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass installs into an empty folder, and the clearing is not timed.
        fs::remove_all(writable);
        fs::create_directories(writable);
        state.ResumeTiming();
        const auto start = Clock::now();
        manager.setResList(reply);
        manager.update2();
        manager.waitForWorker();
        g_ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        bool complete = false;
        // The worker's messages wait in the helper until update() delivers them, so a listener set
        // after the timed part still sees them. It captures this pass's local flag, hence a new
        // one each time.
        manager.setListener([&](const ResourceManager2::Message& m) { complete |= m.nWhat == ResourceManager2::kMsgAllComplete; });
        while (manager.getHelper()->pending() > 0)
            manager.getHelper()->update(0);
        if (!complete || !fs::exists(writable + "Image/picture49.png"))
            state.SkipWithError("the package was not installed");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size));
}

void BM_CurlThenUnzip(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError("no package server");
        return;
    }
    const std::string target = s.root + "tools/";
    // The && chain stops at the first failure and passes its status on. With -f an HTTP error
    // counts as a failure, and unzip -o overwrites without asking.
    const std::string command = "curl -s -f -o '" + target + "bench.zip' '" + s.url + "' && unzip -q -o '" + target +
                                "bench.zip' -d '" + target + "' && rm '" + target + "bench.zip'";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        fs::create_directories(target);
        state.ResumeTiming();
        const auto start = Clock::now();
        const int status = std::system(command.c_str());
        g_tools.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (status != 0)
            state.SkipWithError("curl or unzip failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size));
}

// Real time is needed because the work happens on a worker thread or in child processes, which the
// main thread's CPU time would miss.
BENCHMARK(BM_ManagerDownloadAndUnpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
BENCHMARK(BM_CurlThenUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    engine::Log::setLevel(engine::LogLevel::Error);
    engine::Log::setStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Setup& s = setup();
    // The server keeps its database and log under root, so it is stopped and reaped before the
    // folder is removed.
    if (s.server > 0) {
        ::kill(s.server, SIGTERM);
        ::waitpid(s.server, nullptr, 0);
    }
    // Without times from both sides, for example when a filter ran only one benchmark, there is no
    // ratio to print.
    if (!g_ours.empty() && !g_tools.empty()) {
        const double ours = median(g_ours);
        const double tools = median(g_tools);
        std::printf("package %.1f MB: manager median %.1f ms, curl -o + unzip median %.1f ms, ratio %.2f (target <= 1.3)\n",
                    s.size / 1048576.0, ours * 1000, tools * 1000, tools > 0 ? ours / tools : 0);
    }
    // With an error code remove_all does not throw for filesystem errors, so a leftover file
    // cannot abort a finished run.
    std::error_code ec;
    if (!s.root.empty())
        fs::remove_all(s.root, ec);
    return 0;
}
