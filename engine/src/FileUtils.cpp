/*
 * Finds, reads and writes files for the engine. A name is resolved through the search paths and
 * then the resource root, with the disk asked each time, so changed paths take effect at the next
 * lookup. Folders are stored with a closing slash, which lets the lookup simply join strings.
 * Reading is capped by the caller's byte limit, and writing goes through a temporary file that
 * replaces the target.
 */
#include "engine/FileUtils.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// An empty folder stays empty; a slash added to it would turn a relative path into one from the
// file system's root.
std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

} // namespace

FileUtils& FileUtils::getInstance()
{
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils()
{
    reset();
}

void FileUtils::reset()
{
    m_resourceRoot = "Resources/";
    m_writablePath.clear();
    m_searchPaths.clear();
}

void FileUtils::setResourceRoot(const std::string& dir)
{
    m_resourceRoot = withSlash(dir);
}

void FileUtils::setWritablePath(const std::string& dir)
{
    // The path is kept even if the folder cannot be created; the failure is only logged.
    m_writablePath = withSlash(dir);
    if (!m_writablePath.empty() && !createDirectories(m_writablePath))
        logError("FileUtils: cannot create the writable folder %s", m_writablePath.c_str());
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    m_searchPaths.clear();
    for (const auto& path : paths)
        m_searchPaths.push_back(withSlash(path));
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    const std::string dir = withSlash(path);
    if (front)
        m_searchPaths.insert(m_searchPaths.begin(), dir);
    else
        m_searchPaths.push_back(dir);
}

// Returns the first existing file, or an empty string. With root "Resources/" and search path
// "hd/", the name "a.png" is tried as "Resources/hd/a.png", then as "Resources/a.png". An absolute
// name skips the search, and an absolute search path is not put under the root.
std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty())
        return {};
    if (isAbsolute(name))
        return fileExists(name) ? name : std::string();
    for (const auto& dir : m_searchPaths) {
        const std::string base = isAbsolute(dir) ? dir : m_resourceRoot + dir;
        const std::string candidate = base + name;
        if (fileExists(candidate))
            return candidate;
    }
    const std::string candidate = m_resourceRoot + name;
    return fileExists(candidate) ? candidate : std::string();
}

bool FileUtils::isFileExist(const std::string& name) const
{
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::getDataFromFile(const std::string& name, size_t maxBytes) const
{
    const std::string path = fullPathForFilename(name);
    if (path.empty())
        return std::nullopt;
    return readFile(path, maxBytes);
}

bool FileUtils::fileExists(const std::string& fullPath)
{
    struct stat st {};
    return ::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> FileUtils::readFile(const std::string& fullPath, size_t maxBytes)
{
    FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file)
        return std::nullopt;
    struct stat st {};
    // Asks the open handle, so the type and size belong to the very file being read. The type
    // matters because fopen can succeed on a directory.
    if (::fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file);
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        logError("FileUtils: %s is %lld bytes, more than the %zu allowed; not read", fullPath.c_str(),
                 static_cast<long long>(st.st_size), maxBytes);
        std::fclose(file);
        return std::nullopt;
    }
    std::string data(static_cast<size_t>(st.st_size), '\0');
    const size_t got = data.empty() ? 0 : std::fread(&data[0], 1, data.size(), file);
    std::fclose(file);
    // If the file shrank after its size was taken, the unread tail of zeros is cut off.
    data.resize(got);
    return data;
}

bool FileUtils::createDirectories(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories reports false when the folder already existed, so the answer comes from
    // looking at the result.
    return std::filesystem::is_directory(dir, ec);
}

// Readers of the target see the old content or the new, not a half-written mix. On failure the old
// file stays and the temporary one is removed.
bool FileUtils::writeFileAtomic(const std::string& fullPath, const std::string& data, bool ownerOnly)
{
    const std::filesystem::path target(fullPath);
    if (target.has_parent_path() && !createDirectories(target.parent_path().string()))
        return false;
    // Placed beside the target because a rename replaces a file in one step only within one file
    // system.
    const std::string temp = fullPath + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd < 0) {
        logError("FileUtils: cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    if (ownerOnly)
        ::fchmod(fd, 0600); // an older temporary file may have had wider rights
    size_t written = 0;
    while (written < data.size()) {
        // write may take only part of the data, so the loop goes on from what was accepted; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            logError("FileUtils: writing %s failed: %s", temp.c_str(), std::strerror(errno));
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    // Comes after fsync, so the name moves to the new file only once its data has been sent to
    // disk.
    if (::rename(temp.c_str(), fullPath.c_str()) != 0) {
        logError("FileUtils: cannot replace %s: %s", fullPath.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace engine
