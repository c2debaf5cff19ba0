// File access for the engine and the game: the ordered search paths, the resource root, the
// writable folder, full paths for names, and whole-file reads and writes. Frame-loop only, except
// the pure read/write helpers, which touch no shared state and may be called from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // The folder that relative search paths start from (the app's built-in Resources folder).
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return m_resourceRoot; }

    // The app's private, writable folder; always ends with '/'. Created when missing.
    void setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return m_writablePath; }

    // Search paths are tried in order; a relative one is taken under the resource root. The resource
    // root itself is always tried last.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The full path of the first match for a name along the search paths; an absolute name is
    // returned as it is when it exists. Empty when nothing matches.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const; // a name along the search paths, or a full path

    // Whole-file read of a name along the search paths or a full path. Nothing when missing,
    // unreadable or larger than maxBytes.
    std::optional<std::string> getDataFromFile(const std::string& name,
                                               size_t maxBytes = kDefaultMaxFileBytes) const;

    // Pure helpers on full paths.
    static bool fileExists(const std::string& fullPath);
    static std::optional<std::string> readFile(const std::string& fullPath,
                                               size_t maxBytes = kDefaultMaxFileBytes);
    // Writes through a temporary file and a rename, so a crash never leaves half a file. With
    // ownerOnly the file gets mode 0600. Creates missing parent folders. False on any failure.
    [[nodiscard]] static bool writeFileAtomic(const std::string& fullPath, const std::string& data,
                                              bool ownerOnly = false);
    [[nodiscard]] static bool createDirectories(const std::string& dir);
    static bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

    static constexpr size_t kDefaultMaxFileBytes = 256u * 1024u * 1024u;

    // Back to the start state (tests only).
    void reset();

private:
    FileUtils();

    std::string m_resourceRoot;
    std::string m_writablePath;
    std::vector<std::string> m_searchPaths;
};

} // namespace engine
