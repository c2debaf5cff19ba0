// Shared set-up for the resource update tests: a fresh director on a 640 x 960 frame running an
// empty scene with a persistent game layer as the scene manager's parent node, the build's Resources
// folder as the resource root, a scratch writable folder, a recording host, a tiny HTTP server on
// loopback (port picked by the OS) whose answers each test sets, and a zip writer for packages.
#pragma once

#include "app/CLAnimationManager.h"
#include "app/CLRealGameLayer.h"
#include "app/CLSceneManager.h"
#include "Common/CLChangeString.h"
#include "game/CLGameScreens.h"
#include "data/JsonDataManager.h"
#include "net/CLHostBridge.h"
#include "net/HostPlatform.h"
#include "update/CLNetResource.h"
#include "update/ResourceManager2.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/GameStage.h"
#include "support/LoopbackAcceptLoop.h"
#include "support/FileText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace updatetest {

namespace fs = std::filesystem;

using testsupport::readFile;
using testsupport::writeFile;

// Every file below a folder, as paths relative to it.
inline std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it)
        found.push_back(fs::relative(it->path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

// The kinds (nWhat) of the messages, in order.
inline std::vector<int> kindsOf(const std::vector<ResourceManager2::Message>& heard)
{
    std::vector<int> kinds;
    for (const ResourceManager2::Message& m : heard)
        kinds.push_back(m.nWhat);
    return kinds;
}

// The codes of the error messages, in order.
inline std::vector<int> errorCodesOf(const std::vector<ResourceManager2::Message>& heard)
{
    std::vector<int> codes;
    for (const ResourceManager2::Message& m : heard)
        if (m.nWhat == ResourceManager2::kMsgError)
            codes.push_back(m.nCode);
    return codes;
}

// One entry of a zip written by writeZip.
struct ZipEntry {
    std::string name;
    std::string bytes;
    bool link = false; // stored as a Unix symbolic link whose target is `bytes`
};

inline bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    fs::create_directories(fs::path(path).parent_path());
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        const unsigned mode = entry.link ? (S_IFLNK | 0777) : (entry.name.back() == '/' ? (S_IFDIR | 0755) : (S_IFREG | 0644));
        info.external_fa = static_cast<uLong>(mode) << 16;
        const uLong madeBy = (3u << 8) | 20u; // Unix, zip 2.0
        ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                           Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                           nullptr, 0, madeBy, 0, entry.bytes.size() > 0xffffffffu) == ZIP_OK;
        if (ok && !entry.bytes.empty())
            ok = zipWriteInFileInZip(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())) == ZIP_OK;
        if (ok)
            ok = zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

inline uint32_t zipWord(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

inline uint16_t zipHalf(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Sets the uncompressed size of every entry of the zip to `size`, in its central record and its
// local header alike (so that the entry still opens).
inline void patchDeclaredSizes(const std::string& path, uint32_t size)
{
    std::string bytes = readFile(path);
    auto patch = [&](const char* signature, size_t offset) {
        for (size_t at = bytes.find(signature, 0, 4); at != std::string::npos; at = bytes.find(signature, at + 4, 4)) {
            for (int i = 0; i < 4; ++i)
                bytes[at + offset + static_cast<size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xff);
        }
    };
    patch("PK\x01\x02", 24);
    patch("PK\x03\x04", 22);
    writeFile(path, bytes);
}

// Spoils the recorded CRC-32 of one entry (in its central record and its local header alike), so
// that the entry's bytes unpack whole but no longer match. False when the entry is not found.
inline bool damageCrc(const std::string& path, const std::string& entry)
{
    std::string bytes = readFile(path);
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
        const uint16_t nameLength = zipHalf(bytes, at + 28);
        if (bytes.compare(at + 46, nameLength, entry) != 0 || nameLength != entry.size())
            continue;
        const size_t local = zipWord(bytes, at + 42);
        bytes[at + 16] = static_cast<char>(bytes[at + 16] ^ 0x5a);
        bytes[local + 14] = static_cast<char>(bytes[local + 14] ^ 0x5a);
        writeFile(path, bytes);
        return true;
    }
    return false;
}

// A tiny HTTP/1.0 server on 127.0.0.1. Each path answers with the route a test set: a status, a
// body, and optionally a cut-off (the connection closes after that many body bytes, although the
// header announced the whole body). Unknown paths answer 404. Requests are logged by path.
class PackageServer {
public:
    struct Route {
        int status = 200;
        std::string body;
        size_t cutAfter = std::string::npos;
    };

    PackageServer() = default;
    PackageServer(const PackageServer&) = delete;
    PackageServer& operator=(const PackageServer&) = delete;

    std::string url(const std::string& path) const { return m_loop.url(path); }
    void set(const std::string& path, Route route)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[path] = std::move(route);
    }
    void set(const std::string& path, int status, std::string body)
    {
        Route route;
        route.status = status;
        route.body = std::move(body);
        set(path, std::move(route));
    }
    int hits(const std::string& path) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int count = 0;
        for (const std::string& p : m_log)
            count += p == path;
        return count;
    }
    std::vector<std::string> log() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_log;
    }

private:
    void answer(int fd)
    {
        std::string request;
        if (testsupport::readRequestHead(fd, request) == std::string::npos)
            return;
        const std::string path = testsupport::requestPath(request);
        Route route;
        route.status = 404;
        route.body = "no such page";
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_log.push_back(path);
            if (auto it = m_routes.find(path); it != m_routes.end())
                route = it->second;
        }
        std::string head = "HTTP/1.0 " + std::to_string(route.status) + " X\r\nContent-Length: " +
                           std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
        const size_t bodyBytes = std::min(route.cutAfter, route.body.size());
        testsupport::sendAll(fd, head.data(), head.size());
        testsupport::sendAll(fd, route.body.data(), bodyBytes);
    }

    mutable std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::vector<std::string> m_log;
    // Last, so that it stops before the routes and the log go.
    testsupport::LoopbackAcceptLoop m_loop{[this](int fd) {
        answer(fd);
        ::close(fd);
    }};
};

// Records the host calls; every method exists.
class RecordingHost : public HostPlatform {
public:
    bool hasMethod(const HostMethod&) const override { return true; }
    void callVoidMethod(const HostMethod& method, const std::vector<HostValue>& args) override
    {
        calls.push_back(method.name + "(" + (args.empty() ? std::string() : args[0].text) + ")");
    }
    bool callGetInstance(const HostMethod&) override { return true; }

    std::vector<std::string> calls;
};

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAll();
        m_scene = testsupport::runEmptyScene(writable.path());
        m_game = testsupport::addGameLayer(m_scene);
        CLGameScreens::RegisterAll();
        CLAnimationManager::sharedAnimationManager()->init();
        CLChangeString* strings = CLChangeString::sharedChangeString();
        strings->SetChangeString("RESOURCE_URL", server.url("/resource/version/"));
        strings->SetChangeString("LogInURL", server.url("/pages/login.html"));
        CLHostBridge::sharedHostBridge()->setHostPlatform(&host);
    }
    void TearDown() override
    {
        dropChecker();
        resetAll();
    }
    // Waits for the check node's worker and lets it go.
    void dropChecker()
    {
        if (!m_checker)
            return;
        if (ResourceManager2* manager = m_checker->getResourceManager())
            manager->waitForWorker();
        m_checker->release();
        m_checker = nullptr;
    }

    static void resetAll()
    {
        CLHostBridge::sharedHostBridge()->reset();
        engine::Director::getInstance().reset();
        CLSceneManager::sharedSceneManager()->resetForTests();
        CLAnimationManager::sharedAnimationManager()->resetForTests();
        testsupport::resetEngineCaches();
    }

    void step(float dt = 1.0f / 60.0f) { engine::Director::getInstance().mainLoop(dt); }
    // Runs frames until the condition holds or about five seconds have passed.
    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // A check node on the test scene, kept alive by the test too.
    CLNetResource* startCheck()
    {
        dropChecker();
        m_checker = CLNetResource::create();
        m_checker->retain();
        m_scene->addChild(m_checker, 10, 100);
        m_checker->checkResourceRequest();
        return m_checker;
    }
    // Runs frames until the check's answer arrived and, when an install started, every message of
    // it was handled.
    bool finishCheck()
    {
        if (!runUntil([&] { return m_checker->getAnswerCount() > 0; }))
            return false;
        ResourceManager2* manager = m_checker->getResourceManager();
        if (!manager)
            return true;
        return runUntil([&] { return !manager->isWorking() && manager->getHelper()->pending() == 0; });
    }

    // Runs a whole check whose reply starts an install, hearing every message of the install in
    // `heard`. False when the install did not start or did not finish in time.
    bool runInstall(std::vector<ResourceManager2::Message>& heard)
    {
        startCheck();
        if (!runUntil([&] { return m_checker->getResourceManager() != nullptr; }))
            return false;
        m_checker->getResourceManager()->setListener(
            [&heard](const ResourceManager2::Message& m) { heard.push_back(m); });
        return finishCheck();
    }

    // A check reply for the listed packages, each {file, localUrl, size}.
    struct Listed {
        std::string file;
        std::string localUrl = "Resources";
        double size = 0;
    };
    std::string replyFor(const std::vector<Listed>& packages, int version) const
    {
        std::string list;
        double total = 0;
        for (const Listed& p : packages) {
            if (!list.empty())
                list += ",";
            list += "{\"resourceUrl\":\"" + server.url("/packages/get?file=" + p.file) + "\",\"localUrl\":\"" +
                    p.localUrl + "\",\"size\":" + std::to_string(static_cast<long long>(p.size)) + "}";
            total += p.size;
        }
        return "{\"resourceList\":[" + list + "],\"version\":" + std::to_string(version) +
               ",\"totalSize\":" + std::to_string(static_cast<long long>(total)) +
               ",\"serverName\":\"127.0.0.1\",\"serverPort\":\"17002\"}";
    }
    // Serves a zip of the entries under /packages/get?file=<file>; returns its size.
    double servePackage(const std::string& file, const std::vector<ZipEntry>& entries)
    {
        const std::string built = staging.path() + file;
        EXPECT_TRUE(writeZip(built, entries));
        const std::string bytes = readFile(built);
        server.set("/packages/get?file=" + file, 200, bytes);
        return static_cast<double>(bytes.size());
    }
    std::string versionRecord() const { return readFile(writable.path() + JsonDataManager::kVersionsFile); }

    testsupport::TempFolder writable{"update"};
    testsupport::TempFolder staging{"update"};
    PackageServer server;
    RecordingHost host;
    engine::Scene* m_scene = nullptr;   // owned by the director
    CLRealGameLayer* m_game = nullptr;  // owned by the scene
    CLNetResource* m_checker = nullptr; // retained by the test
};

} // namespace updatetest
