// The loaded armature files, by armature name (the file's "name"). Loading reads the file along the
// search paths and parses it; a second load of the same name replaces the first. The asynchronous
// load hands the file to a worker thread for reading and parsing and finishes on the frame loop (the
// callback runs there, at the start of a later frame). Frame-loop only, apart from the worker.
#pragma once

#include "engine/ArmatureData.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class ArmatureDataManager {
public:
    static ArmatureDataManager& getInstance();

    // False (logged) when the file is missing or is not an armature.
    bool addArmatureFileInfo(const std::string& path);
    // `done(ok)` runs on the frame loop once the file is in (or failed).
    void addArmatureFileInfoAsync(const std::string& path, std::function<void(bool ok)> done);
    const ArmatureData* getArmatureData(const std::string& name) const; // null when not loaded
    // The same, shared: it stays valid for its holder even if the name is loaded again or removed.
    std::shared_ptr<const ArmatureData> findArmatureData(const std::string& name) const;
    void removeArmatureData(const std::string& name);
    void reset();

private:
    std::map<std::string, std::shared_ptr<const ArmatureData>> m_data;
};

} // namespace engine
