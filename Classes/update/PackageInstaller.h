// PackageInstaller: puts the files of one install (the packages of one check reply) in place below a
// root folder (the writable folder), all or nothing.
//
// Every package is first unpacked into one staging folder inside the root (kStagingPrefix and a
// unique suffix). Before anything of a package is written, each of its entries is checked: a
// relative name without "." or ".." parts, not a link, not written through a link, not larger than
// kMaxEntryBytes, and bound for a place meant for resource content (below). After each entry is
// written it is verified: exactly its declared size, and its CRC-32. Only when every package of the
// install has been staged does commit move the files into place; each file it replaces is kept
// until the end, so that a move that fails puts everything back as it was. On any failure, and
// when the installer goes without a commit, the staging folder is removed: nothing of the install
// shows.
//
// Places for resource content, as paths below the root: the folders of the data tables, pictures
// and sounds ("Data/CardData/", "Data/TopicData/", "Data/ImageData/", "Image/", "Sound/"), at the
// top of the root or below its "Resources/" folder (the two folders the engine's file search
// reads), and "Resources/Data/JsonData/", where the downloaded string table lives. Nothing else:
// not the root itself, where the account, head, rookie, version and sound files and the host's own
// files (its settings, its device id, its logs) live, nor "Data/JsonData/" at the top, whose string
// table would win over the downloaded one. An entry bound elsewhere refuses its whole package: a
// package that reaches for the client's own files is not one to install a part of.
//
// Size: the declared sizes of all files staged by one installer may total at most the limit given
// (kMaxInstallBytes unless a caller lowers it), and never more than the free space of the root's
// file system, measured when the installer is made, less kFreeSpaceMarginBytes. A package past it
// is refused before any of it is written.
//
// Threads: one installer belongs to one thread. Installs are serialised process-wide: an installer
// holds one lock from its first stage to its commit or abandon, so that removeLeftovers never
// removes a staging folder in use.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class PackageInstaller {
public:
    // What one install may unpack at most, and what it leaves free on the file system.
    static constexpr unsigned long long kMaxInstallBytes = 512ull * 1024 * 1024;
    static constexpr unsigned long long kFreeSpaceMarginBytes = 64ull * 1024 * 1024;
    // No entry of a resource package comes near these; larger ones are refused as hostile.
    static constexpr unsigned long long kMaxEntryBytes = 256ull * 1024 * 1024;
    static constexpr unsigned long long kMaxPackageEntries = 100000;
    // Unpacking reads in pieces of this many bytes.
    static constexpr size_t kPieceBytes = 4095;
    // The staging folders' names begin with this (a leading dot: the file search never lists them).
    static constexpr const char* kStagingPrefix = ".resource-staging-";

    // root: the folder the destinations are below (a final '/' is added). limit: the install's byte
    // limit before the free space is counted. stop: when it becomes true, staging fails early.
    explicit PackageInstaller(std::string root, unsigned long long limit = kMaxInstallBytes,
                              const std::atomic<bool>* stop = nullptr);
    ~PackageInstaller();
    PackageInstaller(const PackageInstaller&) = delete;
    PackageInstaller& operator=(const PackageInstaller&) = delete;

    // Unpacks every entry of the archive into the staging folder, as if below root + folder (folder
    // relative to the root: "" or a path ending with '/'). A later package's file replaces an
    // earlier one's. False (logged) when the archive or any entry is refused or damaged; the whole
    // install is then abandoned and later stages fail too.
    [[nodiscard]] bool stage(const std::string& zipPath, const std::string& folder);
    // Moves every staged file and folder into place. False (logged) when anything is refused or a
    // move fails; what had moved is then put back. An install with nothing staged commits at once.
    [[nodiscard]] bool commit();
    // Drops everything staged.
    void abandon();

    unsigned long long getByteBudget() const { return m_budget; }
    unsigned long long getStagedBytes() const { return m_stagedBytes; }

    // The byte budget for a file system with freeBytes free: the limit, or the free space less the
    // margin when that is smaller.
    static unsigned long long byteBudgetFor(unsigned long long freeBytes, unsigned long long limit);
    // The bytes free to this process on the file system of folder (or of its nearest existing
    // parent). False when it cannot be told.
    static bool freeBytesAt(const std::string& folder, unsigned long long& freeBytes);
    // Whether a path below the root (a folder ends with '/') is a place for resource content. A
    // folder that leads to such a place (such as "Data/" or "Resources/") is allowed too.
    static bool isAllowedDestination(const std::string& relative);
    // Whether a zip entry name may be written below a folder: relative, no "." or ".." part, no
    // empty part except a final "/" of a folder entry, no backslash or drive letter.
    static bool isSafeEntryName(const std::string& name);
    // Removes the staging folders an earlier run left in root (a crash between staging and the
    // end of a commit). Skipped while an install of this process runs, which removes them itself.
    // Returns how many were removed.
    static int removeLeftovers(const std::string& root);

private:
    // What commit did for one file, to undo it.
    struct Placed {
        std::string relative;
        bool replaced = false; // an earlier file was moved aside into the staging folder
    };

    bool begin();
    bool vetEntries(void* zip, const std::string& zipPath, const std::string& folder, unsigned long long count);
    bool stageEntry(void* zip, const std::string& folder);
    bool saveEntry(void* zip, const std::string& path, unsigned long long declared);
    bool checkDestinations() const;
    bool makeFolders(const std::string& relative, std::vector<std::string>& created) const;
    bool placeFile(const std::string& relative, std::vector<Placed>& placed, std::vector<std::string>& created);
    void putBack(const std::vector<Placed>& placed, const std::vector<std::string>& created);
    bool stopped() const { return m_pStop && m_pStop->load(); }
    static int removeLeftoversHeld(const std::string& root);

    std::string m_root;    // ends with '/'
    std::string m_staging; // ends with '/'; empty until the first stage
    unsigned long long m_budget = 0;
    unsigned long long m_freeBytes = 0;
    bool m_freeKnown = false;
    unsigned long long m_limit = 0;
    unsigned long long m_stagedBytes = 0;
    const std::atomic<bool>* m_pStop = nullptr; // not owned: the caller's stop flag
    std::unique_lock<std::mutex> m_lock;
    std::vector<std::string> m_files;   // destinations staged, below the root, in the order first met
    std::set<std::string> m_fileSet;    // the same, to find repeats
    std::vector<std::string> m_folders; // folder entries, below the root, ending with '/'
    bool m_failed = false;
};
