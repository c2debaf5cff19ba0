/*
 * Unpacks zip packages into a staging folder inside the install root, then moves the files into
 * place by renaming and undoes the moves if one fails. Call stage once per package, then commit.
 * stage checks a whole archive before unpacking it and notes the files and folders that commit
 * will place. A failure discards everything staged and makes the installer refuse further work.
 * The process-wide lock is held from the first staged package until abandon, which commit, a
 * failed stage and the destructor run.
 */
#include "update/PackageInstaller.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <minizip/unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Held by the installer that is staging or committing; one install at a time per process.
std::mutex& installLock()
{
    // Made at the first call, and the language guarantees that threads arriving together get one
    // and the same mutex.
    static std::mutex lock;
    return lock;
}

// Each place is accepted at the top of the root and again below "Resources/". The final slash
// matters in the prefix tests: "Image/" does not match "Images/a.png".
const char* const kResourceFolders[] = {"Data/CardData/", "Data/TopicData/", "Data/ImageData/", "Image/", "Sound/"};
// The downloaded string table's folder; at the top of the root it would override the shipped table.
const char* const kDownloadedOnlyFolders[] = {"Resources/Data/JsonData/"};

// An empty path stays empty; adding a slash would turn "no folder" into the root of the file
// system.
std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// Keeps the final slash: "Image/a.png" gives "Image/", and a bare "a.png" gives an empty string.
std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Whether the path itself is a symbolic link (a missing path is not).
bool isLink(const std::string& path)
{
    // lstat describes the link itself, where stat would follow it and report its target.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Whether any existing part of relative (below base) is a link, so that writing there would leave
// base. base itself is trusted.
bool passesThroughLink(const std::string& base, const std::string& relative)
{
    // Tests each longer prefix in turn. For "Image/a/b.png" these are "Image", "Image/a" and
    // "Image/a/b.png", so the last part is covered too.
    size_t start = 0;
    while (start < relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos)
            slash = relative.size();
        if (isLink(base + relative.substr(0, slash)))
            return true;
        start = slash + 1;
    }
    return false;
}

// lstat follows a link whose path ends in a slash, so the slash has to go before a link test.
std::string withoutFinalSlash(const std::string& path)
{
    return !path.empty() && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

// The zip format's number for Unix in the high byte of the field that names the system an entry
// was made on.
constexpr unsigned kUnixHost = 3;

// Whether the entry was stored as a symbolic link by a Unix zip tool.
bool isLinkEntry(const unz_file_info64& info)
{
    // The upper 16 bits of the external attributes hold a Unix mode just for entries made on Unix,
    // so the host is compared as well. A version of 0x031E gives host 3, and a mode of 0120777 has
    // the link type.
    const unsigned host = static_cast<unsigned>(info.version >> 8);
    const unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
    return host == kUnixHost && (mode & S_IFMT) == S_IFLNK;
}

// Closes the archive on every way out.
struct ZipCloser {
    void operator()(void* zip) const
    {
        if (zip)
            unzClose(zip);
    }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

// Reads the current entry's info and name; false when the name does not fit (or is cut by a NUL).
bool currentEntry(void* zip, unz_file_info64& info, std::string& name)
{
    char buffer[4096];
    if (unzGetCurrentFileInfo64(zip, &info, buffer, sizeof buffer, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // The name is cut when it does not fit the buffer, and a cut name would be checked in place of
    // the real one. One byte is kept for the terminator, so 4095 bytes is the longest name
    // accepted.
    if (info.size_filename >= sizeof buffer)
        return false;
    name.assign(buffer, info.size_filename);
    // Assigning by length keeps a NUL inside the name, where it can be found. File calls stop at
    // the NUL and would use a shorter path than the one checked.
    return name.find('\0') == std::string::npos;
}

// Creates a folder (not its parents); true when it was made or already is a folder and no link.
bool makeOneFolder(const std::string& path, bool& made)
{
    made = false;
    if (::mkdir(path.c_str(), 0755) == 0) {
        made = true;
        return true;
    }
    struct stat st {};
    // errno is read first, because lstat may overwrite what mkdir left there. As lstat does not
    // follow links, a link to a folder is refused.
    return errno == EEXIST && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates every missing folder of relative (a path ending with '/') below base.
bool makeFoldersBelow(const std::string& base, const std::string& relative, std::vector<std::string>* created)
{
    // Goes from the outermost folder inwards. With "Image" present, "Image/a/b/" makes "Image/a"
    // and "Image/a/b" and records those two, parents first. After a failure the folders made so
    // far stay recorded, so the caller can remove them.
    size_t start = 0;
    while (start < relative.size()) {
        const size_t slash = relative.find('/', start);
        if (slash == std::string::npos)
            break;
        const std::string part = relative.substr(0, slash);
        bool made = false;
        if (!makeOneFolder(base + part, made))
            return false;
        if (made && created)
            created->push_back(part);
        start = slash + 1;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- rules

unsigned long long PackageInstaller::byteBudgetFor(unsigned long long freeBytes, unsigned long long limit)
{
    // Compared before subtracting, since the unsigned difference would wrap to a huge number when
    // less than the margin is free. With 100 bytes above the margin, a limit of 80 gives 80 and a
    // limit of 500 gives 100.
    const unsigned long long usable = freeBytes > kFreeSpaceMarginBytes ? freeBytes - kFreeSpaceMarginBytes : 0;
    return usable < limit ? usable : limit;
}

bool PackageInstaller::freeBytesAt(const std::string& folder, unsigned long long& freeBytes)
{
    // The folder may not exist yet, so the nearest existing folder above it is measured: for
    // "/data/x/y" with just "/data" present the tries are "/data/x/y", "/data/x" and "/data".
    std::string probe = withoutFinalSlash(folder);
    for (;;) {
        struct statvfs vfs {};
        if (!probe.empty() && ::statvfs(probe.c_str(), &vfs) == 0) {
            // f_bavail counts the blocks open to ordinary processes, in units of f_frsize. Both
            // are widened first so that the product is not cut to 32 bits where the fields are
            // that narrow.
            freeBytes = static_cast<unsigned long long>(vfs.f_bavail) * static_cast<unsigned long long>(vfs.f_frsize);
            return true;
        }
        // Just a missing folder leads one step up; any other error ends the search without a
        // measure.
        if (probe.empty() || errno != ENOENT)
            return false;
        const size_t slash = probe.find_last_of('/');
        if (slash == std::string::npos)
            return false;
        probe = slash == 0 ? std::string("/") : probe.substr(0, slash);
    }
}

// A test of prefixes that does not resolve "..": "Image/../x" would pass. Names therefore have to
// go through isSafeEntryName first, as stage and vetEntries see to.
bool PackageInstaller::isAllowedDestination(const std::string& relative)
{
    if (relative.empty())
        return false;
    const bool folder = relative.back() == '/';
    auto allowedBy = [&](const std::string& place) {
        if (relative.size() > place.size() && startsWith(relative, place))
            return true; // inside the place
        // Lets an archive carry entries for parent folders. "Data/" is accepted as the way to
        // "Data/CardData/", while the file "Data/x.json" is refused.
        return folder && startsWith(place, relative); // the place itself, or a folder on the way to it
    };
    for (const char* place : kResourceFolders) {
        if (allowedBy(place) || allowedBy(std::string("Resources/") + place))
            return true;
    }
    for (const char* place : kDownloadedOnlyFolders) {
        if (allowedBy(place))
            return true;
    }
    return false;
}

bool PackageInstaller::isSafeEntryName(const std::string& name)
{
    // A backslash is a separator to the tools of other systems; no resource name needs one.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos)
        return false;
    if (name.size() >= 2 && name[1] == ':') // a drive letter
        return false;
    // Parts are compared whole, so "a/../b" and "a//b" are refused while "..a" passes. "Image/"
    // passes because the loop ends at its final slash, before the empty text behind it is looked
    // at.
    size_t start = 0;
    while (start < name.size()) {
        size_t slash = name.find('/', start);
        const bool last = slash == std::string::npos;
        if (last)
            slash = name.size();
        const std::string part = name.substr(start, slash - start);
        // A folder entry ends in "/", so only a part followed by more text must not be empty.
        if (part.empty() || part == "." || part == "..")
            return false;
        if (last || slash + 1 == name.size())
            break;
        start = slash + 1;
    }
    return true;
}

// ---------------------------------------------------------------- leftovers

int PackageInstaller::removeLeftovers(const std::string& root)
{
    // Tries the lock instead of waiting for it. The folder of a running install has the same
    // prefix, so without the lock this sweep could delete files still in use.
    std::unique_lock<std::mutex> lock(installLock(), std::try_to_lock);
    if (!lock.owns_lock())
        return 0; // an install runs; it cleans up before it stages
    return removeLeftoversHeld(withSlash(root));
}

// The caller must hold installLock. A folder that cannot be removed is logged and passed over, and
// the result counts the removed ones.
int PackageInstaller::removeLeftoversHeld(const std::string& root)
{
    if (root.empty())
        return 0;
    int removed = 0;
    std::error_code ec;
    // The error_code forms do not throw for file system errors: a root that is missing or cannot
    // be read ends the loop with what was counted so far.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!startsWith(name, kStagingPrefix))
            continue;
        std::error_code kindError;
        // symlink_status does not follow links, so a link that happens to bear the prefix is left
        // alone.
        if (!fs::is_directory(it->symlink_status(kindError)))
            continue;
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        if (removeError) {
            engine::logWarning("resource: the staging folder %s left by an earlier run cannot be removed: %s",
                               it->path().c_str(), removeError.message().c_str());
            continue;
        }
        engine::logInfo("resource: removed the staging folder %s left by an earlier run", it->path().c_str());
        ++removed;
    }
    return removed;
}

// ---------------------------------------------------------------- life

PackageInstaller::PackageInstaller(std::string root, unsigned long long limit, const std::atomic<bool>* stop)
    : m_root(withSlash(std::move(root))), m_limit(limit), m_pStop(stop)
{
    // Measured once, here; the resulting budget then covers the sum of the packages staged
    // together, not each one alone.
    m_freeKnown = freeBytesAt(m_root, m_freeBytes);
    // Without a measure the limit alone stands; a full file system then fails the writes instead.
    m_budget = m_freeKnown ? byteBudgetFor(m_freeBytes, m_limit) : m_limit;
}

PackageInstaller::~PackageInstaller()
{
    // Files that were staged but not committed are dropped with the installer, and the lock is
    // given back.
    abandon();
}

// Returns to the state before begin but leaves m_failed as it is, so a failed installer stays
// failed. The folder goes while the lock is still held, so no other installer sweeps it meanwhile.
// If it cannot be removed, its prefix lets a later sweep find it.
void PackageInstaller::abandon()
{
    if (!m_staging.empty()) {
        std::error_code ec;
        fs::remove_all(withoutFinalSlash(m_staging), ec);
        if (ec)
            engine::logWarning("resource: the staging folder %s cannot be removed: %s", m_staging.c_str(),
                               ec.message().c_str());
        m_staging.clear();
    }
    m_files.clear();
    m_fileSet.clear();
    m_folders.clear();
    m_stagedBytes = 0;
    // A std::mutex has to be unlocked by the thread that locked it, so staging, committing and
    // destroying an installer that holds the lock belong on one thread.
    if (m_lock.owns_lock())
        m_lock.unlock();
}

bool PackageInstaller::begin()
{
    // A staging folder already in use means an earlier package opened this install; the next one
    // joins it.
    if (!m_staging.empty())
        return true;
    if (m_root.empty()) {
        engine::logError("unzip: no folder to install into");
        return false;
    }
    // Waits until another installer has finished. A thread that already holds the lock through a
    // second installer would wait for itself.
    m_lock = std::unique_lock<std::mutex>(installLock());
    // Comes after the lock: within this process an installer with a staging folder holds it, so
    // the folders found now are leftovers.
    removeLeftoversHeld(m_root);
    // The folder lies inside the root because rename cannot move a file from one file system to
    // another. mkdtemp writes the final name over the six X in the string itself.
    std::string pattern = m_root + kStagingPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        engine::logError("unzip: the staging folder in %s cannot be made: %s", m_root.c_str(), std::strerror(errno));
        m_lock.unlock();
        return false;
    }
    m_staging = pattern + "/";
    bool made = false;
    // Unpacked files go below "files/" and displaced ones below "replaced/", so two files with the
    // same relative path do not meet.
    if (!makeOneFolder(m_staging + "files", made)) {
        engine::logError("unzip: the staging folder %s cannot be filled", m_staging.c_str());
        abandon();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- staging

bool PackageInstaller::stage(const std::string& zipPath, const std::string& folder)
{
    if (m_failed) {
        engine::logError("unzip: %s not staged: the install has already failed", zipPath.c_str());
        return false;
    }
    // An empty folder is allowed and means the root itself.
    const std::string below = withSlash(folder);
    // The lambda gathers every failure into one result, so a refusal at any step meets the same
    // cleanup below.
    const bool ok = [&] {
        if (!below.empty() && !isSafeEntryName(below)) {
            engine::logError("unzip: the folder \"%s\" of %s is not below the install folder", below.c_str(),
                             zipPath.c_str());
            return false;
        }
        ZipHandle zip(unzOpen64(zipPath.c_str()));
        if (!zip) {
            engine::logError("unzip file error 1 read zip file error");
            return false;
        }
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) {
            engine::logError("unzip file error 2 get zip file info error");
            return false;
        }
        // All entries are checked before begin, so a first package that is refused has neither
        // taken the lock nor written anything.
        if (!vetEntries(zip.get(), zipPath, below, global.number_entry) || !begin())
            return false;
        // The check left the archive at its last entry, so the unpacking has to go back to the
        // first. An archive without entries has no first one to go to, and is accepted.
        if (global.number_entry > 0 && unzGoToFirstFile(zip.get()) != UNZ_OK) {
            engine::logError("unzip file error 3 get file info error");
            return false;
        }
        for (unsigned long long i = 0; i < global.number_entry; ++i) {
            if (i > 0 && unzGoToNextFile(zip.get()) != UNZ_OK) {
                engine::logError("unzip file error 3 get file info error");
                return false;
            }
            if (!stageEntry(zip.get(), below))
                return false;
        }
        return true;
    }();
    if (!ok) {
        engine::logError("unzip: %s refused; nothing of this install is put in place", zipPath.c_str());
        // One bad package ends the whole install: abandon also discards the packages staged before
        // it.
        m_failed = true;
        abandon();
    }
    return ok;
}

// Starts at the entry where opening the archive left it, the first, so it must run before anything
// else moves through the archive. It reads the directory data alone and unpacks nothing.
bool PackageInstaller::vetEntries(void* zip, const std::string& zipPath, const std::string& folder,
                                  unsigned long long count)
{
    if (count > kMaxPackageEntries) {
        engine::logError("unzip: %s has %llu entries, refused", zipPath.c_str(), count);
        return false;
    }
    unsigned long long declared = 0;
    for (unsigned long long i = 0; i < count; ++i) {
        if (i > 0 && unzGoToNextFile(zip) != UNZ_OK) {
            engine::logError("unzip file error 3 get file info error");
            return false;
        }
        unz_file_info64 info{};
        std::string name;
        if (!currentEntry(zip, info, name)) {
            engine::logError("unzip file error 3 get file info error");
            return false;
        }
        const std::string destination = folder + name;
        const char* why = nullptr;
        // The first rule that matches gives the reason. The name comes first because the later
        // destination test relies on a path without "..".
        if (!isSafeEntryName(name))
            why = "its name is absolute or climbs out of the target folder";
        else if (isLinkEntry(info))
            why = "it is a link";
        else if (info.uncompressed_size > kMaxEntryBytes)
            why = "it is larger than any resource file may be";
        else if (!isAllowedDestination(destination))
            why = "its destination is not a place for resource content";
        else if (passesThroughLink(m_root, withoutFinalSlash(destination)))
            why = "it would be written through a link";
        if (why) {
            engine::logError("unzip: entry \"%s\" of %s refused: %s", name.c_str(), zipPath.c_str(), why);
            return false;
        }
        // Folder entries add nothing to the total. The limits on entry count and entry size bound
        // the sum.
        if (name.back() != '/')
            declared += info.uncompressed_size;
    }
    // Packages share one budget: with a budget of 100 and 70 staged, a package of 40 is refused
    // because 110 is over it.
    if (m_stagedBytes + declared > m_budget) {
        engine::logError("unzip: %s unpacks to %llu bytes (%llu staged before it); an install may unpack at most "
                         "%llu bytes (limit %llu, free space %s less a margin of %llu), refused",
                         zipPath.c_str(), declared, m_stagedBytes, m_budget, m_limit,
                         m_freeKnown ? std::to_string(m_freeBytes).c_str() : "unknown", kFreeSpaceMarginBytes);
        return false;
    }
    // Reserved before the first byte is written. A file that two packages carry is counted twice,
    // although the later copy replaces the earlier one.
    m_stagedBytes += declared;
    return true;
}

bool PackageInstaller::stageEntry(void* zip, const std::string& folder)
{
    unz_file_info64 info{};
    std::string name;
    if (!currentEntry(zip, info, name)) {
        engine::logError("unzip file error 3 get file info error");
        return false;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        engine::logError("unzip file error 4 open file error");
        return false;
    }
    const std::string relative = folder + name;
    const std::string staged = m_staging + "files/" + relative;
    bool ok = true;
    // Folder entries are noted apart from files, so that a folder with nothing in it is still made
    // at commit.
    if (name.back() == '/') {
        ok = makeFoldersBelow(m_staging + "files/", relative, nullptr);
        if (ok)
            m_folders.push_back(relative);
    } else {
        // An archive need not list the folders of its files, so the parents are made here from the
        // path.
        ok = makeFoldersBelow(m_staging + "files/", parentOf(relative), nullptr) &&
             saveEntry(zip, staged, info.uncompressed_size);
    }
    // A wrong checksum shows only when the entry is closed.
    const int closed = unzCloseCurrentFile(zip);
    if (ok && closed != UNZ_OK) {
        engine::logError("unzip: %s is damaged (%s)", relative.c_str(),
                         closed == UNZ_CRCERROR ? "its checksum does not match" : "it cannot be read");
        ok = false;
    }
    if (!ok)
        return false;
    // A path that comes again, in this or a later package, overwrites the staged copy but is
    // listed once. Listed twice, its second placing would find no staged file left to move, and
    // the commit would fail.
    if (name.back() != '/' && m_fileSet.insert(relative).second)
        m_files.push_back(relative);
    return true;
}

// Writes the open entry to path in pieces of kPieceBytes; exactly `declared` bytes must come.
bool PackageInstaller::saveEntry(void* zip, const std::string& path, unsigned long long declared)
{
    // O_TRUNC lets a later package overwrite an earlier copy, and O_NOFOLLOW makes the open fail
    // if the last part of the path is a link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::logError("save file error. %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    char piece[kPieceBytes];
    unsigned long long written = 0;
    bool ok = true;
    for (;;) {
        // Asked before each piece, so a stop takes effect within one piece even in a large file.
        // It counts as a failure, and stage then gives up the whole install.
        if (stopped()) {
            engine::logInfo("unzip: stopped while unpacking %s", path.c_str());
            ok = false;
            break;
        }
        const int got = unzReadCurrentFile(zip, piece, static_cast<unsigned>(sizeof piece));
        if (got == 0)
            break;
        if (got < 0) {
            engine::logError("unzip: reading %s failed (%d)", path.c_str(), got);
            ok = false;
            break;
        }
        written += static_cast<unsigned long long>(got);
        // Checked before the write, so the excess piece does not reach the disk. The budget was
        // reckoned from the declared sizes and would mean nothing if an entry could exceed its
        // own.
        if (written > declared || written > kMaxEntryBytes) {
            engine::logError("unzip: %s holds more than its entry declares, refused", path.c_str());
            ok = false;
            break;
        }
        if (::write(fd, piece, static_cast<size_t>(got)) != got) {
            engine::logError("save file error. %s: %s", path.c_str(), std::strerror(errno));
            ok = false;
            break;
        }
    }
    // Closes the file on failures too. Some write errors show up first at close, so its result
    // counts as long as nothing failed before.
    if (::close(fd) != 0 && ok) {
        engine::logError("save file error. %s: %s", path.c_str(), std::strerror(errno));
        ok = false;
    }
    // The loop caught too many bytes; this catches too few, when the data ends early.
    if (ok && written != declared) {
        engine::logError("unzip: %s holds %llu bytes, its entry declares %llu; damaged", path.c_str(), written,
                         declared);
        ok = false;
    }
    return ok;
}

// ---------------------------------------------------------------- commit

bool PackageInstaller::checkDestinations() const
{
    // Runs before the first change in the root, so a conflict found here needs nothing undone. The
    // link test of vetEntries is repeated because the folders may have changed during unpacking.
    for (const std::string& relative : m_files) {
        const std::string destination = m_root + relative;
        struct stat st {};
        const char* why = nullptr;
        if (passesThroughLink(m_root, relative))
            why = "it would be written through a link";
        else if (::lstat(destination.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            why = "something other than a file stands there";
        if (why) {
            engine::logError("unzip: %s cannot be put in place: %s", destination.c_str(), why);
            return false;
        }
    }
    return true;
}

bool PackageInstaller::makeFolders(const std::string& relative, std::vector<std::string>& created) const
{
    // Fills created even when it fails halfway, so putBack can remove the folders that were made.
    if (makeFoldersBelow(m_root, relative, &created))
        return true;
    engine::logError("unzip: the folder %s%s cannot be made", m_root.c_str(), relative.c_str());
    return false;
}

bool PackageInstaller::placeFile(const std::string& relative, std::vector<Placed>& placed,
                                 std::vector<std::string>& created)
{
    const std::string destination = m_root + relative;
    if (!makeFolders(parentOf(relative), created))
        return false;
    Placed step;
    step.relative = relative;
    struct stat st {};
    if (::lstat(destination.c_str(), &st) == 0) {
        // The file being replaced waits in the staging folder until the whole install is in place.
        const std::string aside = m_staging + "replaced/" + relative;
        if (!makeFoldersBelow(m_staging, "replaced/" + parentOf(relative), nullptr) ||
            std::rename(destination.c_str(), aside.c_str()) != 0) {
            engine::logError("unzip: %s cannot be replaced: %s", destination.c_str(), std::strerror(errno));
            return false;
        }
        // Remembered so that putBack returns the old file; a file that is new has nothing to
        // return.
        step.replaced = true;
    }
    if (std::rename((m_staging + "files/" + relative).c_str(), destination.c_str()) != 0) {
        // Logged before the old file is moved back, since that rename may change errno.
        engine::logError("unzip: %s cannot be put in place: %s", destination.c_str(), std::strerror(errno));
        // This file is not yet in placed, so putBack would not restore it; its old version has to
        // return here.
        if (step.replaced)
            std::rename((m_staging + "replaced/" + relative).c_str(), destination.c_str());
        return false;
    }
    // Added once both moves are done, so each entry in the list stands for a finished step that
    // can be undone.
    placed.push_back(step);
    return true;
}

void PackageInstaller::putBack(const std::vector<Placed>& placed, const std::vector<std::string>& created)
{
    // Undone in reverse order. Each new file goes back to staging first, which frees the place for
    // the old one, and a failure is logged without stopping the rest.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        const std::string destination = m_root + it->relative;
        bool ok = std::rename(destination.c_str(), (m_staging + "files/" + it->relative).c_str()) == 0;
        if (ok && it->replaced)
            ok = std::rename((m_staging + "replaced/" + it->relative).c_str(), destination.c_str()) == 0;
        if (!ok)
            engine::logError("unzip: %s could not be put back as it was: %s", destination.c_str(),
                             std::strerror(errno));
    }
    // Parents were recorded before their children, so going backwards empties "Image/a" out of
    // "Image" before "Image" itself is tried.
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        ::rmdir((m_root + *it).c_str()); // only when empty; a folder that holds more stays
}

bool PackageInstaller::commit()
{
    if (m_failed)
        return false;
    // With no staging folder there is nothing to place, and that counts as success; so does a
    // second commit after a good one.
    if (m_staging.empty())
        return true;
    std::vector<Placed> placed;
    std::vector<std::string> created;
    // Each later loop runs while ok holds, so the first failure stops all further changes and
    // leaves placed and created describing exactly what to undo.
    bool ok = checkDestinations();
    for (size_t i = 0; ok && i < m_folders.size(); ++i)
        ok = makeFolders(m_folders[i], created);
    for (size_t i = 0; ok && i < m_files.size(); ++i)
        ok = placeFile(m_files[i], placed, created);
    if (!ok) {
        putBack(placed, created);
        engine::logError("unzip: the install into %s failed; everything is as it was", m_root.c_str());
        m_failed = true;
    } else {
        engine::logInfo("unzip: %zu file(s) put in place below %s", m_files.size(), m_root.c_str());
    }
    // Must follow putBack, because the displaced files wait in the staging folder that this
    // deletes. After a success it discards those old versions for good.
    abandon();
    return ok;
}
