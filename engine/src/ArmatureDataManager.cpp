/*
 * Loads armature files, at once or on worker threads, and keeps the parsed data by armature name.
 * A worker only reads and parses; storing the result and calling back happen in a function posted
 * to the main-thread queue, so the map is not touched from the workers. Each worker has a finished
 * flag, by which ended threads are collected without waiting for the others.
 */
#include "engine/ArmatureDataManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

#include <thread>

namespace engine {

namespace {

// Files above this are refused: an armature file is a few kilobytes.
constexpr size_t kMaxArmatureFileBytes = 8u * 1024u * 1024u;

std::shared_ptr<ArmatureData> loadFile(const std::string& fullPath, const std::string& path)
{
    if (fullPath.empty()) {
        logError("Armature: %s not found along the search paths", path.c_str());
        return nullptr;
    }
    const auto text = FileUtils::readFile(fullPath, kMaxArmatureFileBytes);
    if (!text) {
        logError("Armature: cannot read %s", fullPath.c_str());
        return nullptr;
    }
    auto data = std::make_shared<ArmatureData>();
    std::string error;
    if (!ArmatureData::parse(*text, path, *data, error)) {
        logError("Armature: %s", error.c_str());
        return nullptr;
    }
    return data;
}

} // namespace

ArmatureDataManager& ArmatureDataManager::getInstance()
{
    static ArmatureDataManager manager;
    return manager;
}

ArmatureDataManager::ArmatureDataManager()
{
    // The workers post to the queue; it is made first.
    MainThreadQueue::getInstance();
}

// Destroying a std::thread that is still joinable ends the program, so the destructor waits for
// all of them.
ArmatureDataManager::~ArmatureDataManager()
{
    joinWorkers(true);
}

// Waits for the threads only. An asynchronous result enters the map when the queue runs the posted
// function, which may be after this returns.
void ArmatureDataManager::waitForLoads()
{
    joinWorkers(true);
}

void ArmatureDataManager::joinWorkers(bool all)
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        // With all false, workers still loading are passed over, so the caller does not wait for a
        // file.
        if (!all && !it->finished->load()) {
            ++it;
            continue;
        }
        if (it->thread.joinable())
            it->thread.join();
        it = m_workers.erase(it);
    }
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path)
{
    auto data = loadFile(FileUtils::getInstance().fullPathForFilename(path), path);
    if (!data)
        return false;
    const std::string name = data->name;
    // Stored under the name inside the file, not the path; a second file with the same name
    // replaces the first.
    m_data[name] = std::move(data);
    return true;
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& path, std::function<void(bool ok)> done)
{
    // The search happens here, on the frame loop, where the search paths may be read.
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    joinWorkers(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([fullPath, path, finished, done = std::move(done)]() mutable {
        std::shared_ptr<ArmatureData> data = loadFile(fullPath, path);
        MainThreadQueue::getInstance().post([data, done = std::move(done)] {
            ArmatureDataManager& manager = ArmatureDataManager::getInstance();
            // The worker that posted this may not have set its flag yet; it is then collected by a
            // later call.
            manager.joinWorkers(false);
            if (data)
                manager.m_data[data->name] = data;
            // The callback also runs after a failed load, with false, and after the data has been
            // stored.
            if (done)
                done(data != nullptr);
        });
        finished->store(true);
    });
    m_workers.push_back(Worker{std::move(worker), std::move(finished)});
}

// The plain pointer holds no reference, so it can dangle once the entry is removed or replaced;
// findArmatureData shares ownership instead.
const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const
{
    const auto it = m_data.find(name);
    return it == m_data.end() ? nullptr : it->second.get();
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::findArmatureData(const std::string& name) const
{
    const auto it = m_data.find(name);
    return it == m_data.end() ? nullptr : it->second;
}

void ArmatureDataManager::removeArmatureData(const std::string& name)
{
    m_data.erase(name);
}

void ArmatureDataManager::reset()
{
    m_data.clear();
}

} // namespace engine
