// The loaded armature files, by armature name (the file's "name"). Loading reads the file along the
// search paths and parses it; a second load of the same name replaces the first. The asynchronous
// load hands the file to a worker thread for reading and parsing and finishes on the frame loop (the
// callback runs there, at the start of a later frame). Frame-loop only, apart from the worker.
//
// The manager owns its workers: they are joined, never detached, so none of them runs on past the
// manager (waitForLoads and the destructor wait for every load in flight).
#pragma once

#include "engine/ArmatureData.h"

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace engine {

class ArmatureDataManager {
public:
    static ArmatureDataManager& getInstance();
    ~ArmatureDataManager();

    // False (logged) when the file is missing or is not an armature.
    bool addArmatureFileInfo(const std::string& path);
    // `done(ok)` runs on the frame loop once the file is in (or failed).
    void addArmatureFileInfoAsync(const std::string& path, std::function<void(bool ok)> done);
    const ArmatureData* getArmatureData(const std::string& name) const; // null when not loaded
    // The same, shared: it stays valid for its holder even if the name is loaded again or removed.
    std::shared_ptr<const ArmatureData> findArmatureData(const std::string& name) const;
    void removeArmatureData(const std::string& name);
    void reset();
    // Blocks until every asynchronous load has read its file and posted its completion to the frame
    // loop (the callbacks still run at the next drain).
    void waitForLoads();

private:
    ArmatureDataManager();

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    // Joins the workers that have finished (all of them when `all` is set).
    void joinWorkers(bool all);

    std::map<std::string, std::shared_ptr<const ArmatureData>> m_data;
    std::list<Worker> m_workers;
};

} // namespace engine
