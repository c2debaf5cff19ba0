// ResourceManager2: installs the resource packages that the version check listed. It turns the check
// reply into resource items, downloads the missing zip files with libcurl on one worker thread and
// unpacks them with minizip into their target folders below the writable folder, posting progress
// through its Helper to the frame loop.
//
// Owns the item list, the curl handle (used by the worker only while it runs), the worker thread and
// the Helper. Threads: everything public is frame-loop only, except what the worker itself calls
// (checkResource and the stages, downloadFileProcess). While a worker runs, the frame loop reads the
// counters only when it handles a message. The destructor asks a running worker to stop (its
// transfer is aborted) and waits for it.
//
// Contracts worth knowing:
//  - A package is downloaded to "<local path>.part" and renamed only when the transfer succeeded
//    with a 2xx status and, when the reply gave a size, exactly that many bytes arrived. A present
//    local file therefore is a whole package; one whose size differs from the listed size is
//    downloaded again.
//  - Names from the server are untrusted: "localUrl" must be a relative folder without "..", the
//    file name (after the last "=" of "resourceUrl") a plain name ending in ".zip" or ".apk" and
//    not starting with "."; an item that breaks this is refused before any download.
//  - Unpacking goes through PackageInstaller: every package of the list is staged in the writable
//    folder and verified (name, destination, size, CRC) before any of it is put in place, and the
//    install may unpack at most PackageInstaller::kMaxInstallBytes (512 MiB), never more than the
//    free space less 64 MiB. A package may write only resource content (the data table, picture
//    and sound folders, and the downloaded string table's folder); anything else, such as the
//    account or settings files, refuses it whole. Any failure (error 2) leaves nothing of the list
//    in place.
//  - The version record is written (on the frame loop, when message 99 arrives) only after every
//    package is installed; a failed run leaves it alone, so the next start asks again.
//  - A package that fails to unpack is deleted, so the next run downloads it afresh; the others of
//    the list stay whole for the next run. Packages are deleted once the list is in place.
#pragma once

#include "update/PackageInstaller.h"

#include <json/value.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ResourceManager2 {
public:
    // Message numbers posted by the worker.
    static constexpr int kMsgWorkerStart = 5;
    static constexpr int kMsgDownloadStart = 6;
    static constexpr int kMsgDownloadProgress = 7; // first: downloaded bytes, second: total bytes
    static constexpr int kMsgUnzipStart = 8;
    static constexpr int kMsgUnzipProgress = 9; // first: current item (from 1), second: item count
    static constexpr int kMsgAllComplete = 99;
    static constexpr int kMsgError = 101; // code: one of the error codes below

    static constexpr int kErrorCurlInit = 1;
    static constexpr int kErrorUnzip = 2;
    static constexpr int kErrorDownload = 7;

    // Unpacking reads in pieces of this many bytes.
    static constexpr size_t kUnzipPieceBytes = PackageInstaller::kPieceBytes;
    // No entry of a resource package comes near these; larger ones are refused as hostile.
    static constexpr unsigned long long kMaxEntryBytes = PackageInstaller::kMaxEntryBytes;
    static constexpr unsigned long long kMaxPackageEntries = PackageInstaller::kMaxPackageEntries;
    // A download without a listed size is cut off at this many bytes.
    static constexpr unsigned long long kMaxPackageBytes = 1024ull * 1024 * 1024;
    // The version record's value when "setVersions.json" is missing.
    static constexpr int kDefaultVersion = 10;

    struct SResourceItem2 {
        std::string sTargetFolder; // full path, ends with '/'
        std::string sUrl;
        std::string sLocalPath;    // target folder + file name
        std::string sLocalUrl;
        std::string sFileName;
        double dSize = 0;
        int nVersion = 0;
        bool bValid = true;        // false: a name from the reply was refused (logged)
    };

    struct Message {
        int nWhat = 0;
        double dFirst = 0;
        double dSecond = 0;
        int nCode = 0;
    };
    using Listener = std::function<void(const Message&)>;

    // Carries messages from the worker to the frame loop: sendMessage (any thread) queues under a
    // mutex; update (every frame, registered with the director's scheduler while the Helper lives)
    // takes one message and hands it to the manager.
    class Helper {
    public:
        explicit Helper(ResourceManager2* manager);
        ~Helper();
        Helper(const Helper&) = delete;
        Helper& operator=(const Helper&) = delete;

        void sendMessage(const Message& message);
        // Handles at most one queued message.
        void update(float dt);
        size_t pending() const;

    private:
        ResourceManager2* m_pManager; // not owned: the manager owns this Helper
        mutable std::mutex m_mutex;   // guards m_queue
        std::deque<Message> m_queue;
    };

    ResourceManager2();
    ~ResourceManager2();
    ResourceManager2(const ResourceManager2&) = delete;
    ResourceManager2& operator=(const ResourceManager2&) = delete;

    // ---- frame loop ----
    // Ignored while a worker runs (it reads the reply).
    void setResList(const std::string& reply);
    const std::string& getResList() const { return ResList; }
    // Megabytes still to download for the reply; builds the items and NeedDownloadFileNum. 1.0 for
    // a reply that does not parse.
    double getNeedUpdateSize(const std::string& reply);
    // Starts the worker over the current reply unless one runs. Error 1 when curl cannot start.
    void update2();
    bool isWorking() const { return m_working.load(); }
    // Waits for a running worker (tests and shutdown).
    void waitForWorker();
    // Receives every message the Helper hands on; none is attached in the game.
    void setListener(Listener listener) { m_listener = std::move(listener); }
    Helper* getHelper() { return &m_helper; }
    // What the Helper calls for each message on the frame loop.
    void handleMessage(const Message& message);

    // ---- worker thread ----
    void checkResource();
    bool initResourceItems();
    bool downloadResource();
    bool unZipResource();
    [[nodiscard]] bool downloadFile(const std::string& url, const std::string& path, double expectedSize = 0);
    static int downloadFileProcess(void* manager, double totalToDownload, double downloaded, double totalToUpload,
                                   double uploaded);

    // ---- pure helpers (any thread) ----
    // Installs one package with targetFolder as the install's root (through PackageInstaller), then
    // deletes the archive. False (logged) when the archive or any entry fails or is refused; nothing
    // of the package is then in place and the archive stays.
    [[nodiscard]] static bool unZipFile(const std::string& zipPath, const std::string& targetFolder);
    // True when the file can be opened and, for a size above 0, has exactly that many bytes.
    static bool isFileExsit(const std::string& path, double size);
    // Creates every missing folder of dir. False when a part cannot be made or is not a folder.
    [[nodiscard]] static bool makeDirOrFile(const std::string& dir);
    // Whether a zip entry name may be written below a target folder (PackageInstaller's rule).
    static bool isSafeEntryName(const std::string& name);
    // The target folder of a "localUrl" below writable ("Resources" is writable itself); empty
    // when the value would leave it.
    static std::string targetFolderFor(const std::string& writable, const std::string& localUrl);
    // The local file name of a "resourceUrl": after its last "="; empty when it is not a plain name
    // of a package (".zip" or ".apk", no leading ".").
    static std::string fileNameOfUrl(const std::string& url);
    // Builds the items of a parsed check reply (one per element of "resourceList").
    static std::vector<SResourceItem2> buildItems(const Json::Value& reply, const std::string& writable);

    // ---- accessor pairs ----
    const std::string& getServerName() const { return ServerName; }
    void setServerName(const std::string& value) { ServerName = value; }
    const std::string& getServerPort() const { return ServerPort; }
    void setServerPort(const std::string& value) { ServerPort = value; }
    int getResourceVer() const { return ResourceVer; }
    void setResourceVer(int value) { ResourceVer = value; }
    int getUnCompleteVer() const { return UnCompleteVer; }
    void setUnCompleteVer(int value) { UnCompleteVer = value; }
    double getNowDownLoadSize() const { return NowDownLoadSize; }
    void setNowDownLoadSize(double value) { NowDownLoadSize = value; }
    double getLastDownloadTotalSize() const { return LastDownloadTotalSize; }
    void setLastDownloadTotalSize(double value) { LastDownloadTotalSize = value; }
    double getDownloadingTotalSize() const { return DownloadingTotalSize; }
    void setDownloadingTotalSize(double value) { DownloadingTotalSize = value; }
    double getTotalDownloadSize() const { return TotalDownloadSize; }
    void setTotalDownloadSize(double value) { TotalDownloadSize = value; }
    double getDownloadedSize() const { return DownloadedSize; }
    void setDownloadedSize(double value) { DownloadedSize = value; }
    double getLastDownloadedSize() const { return LastDownloadedSize; }
    void setLastDownloadedSize(double value) { LastDownloadedSize = value; }
    int getTotalSize() const { return TotalSize; }
    void setTotalSize(int value) { TotalSize = value; }
    int getNowPos() const { return NowPos; }
    void setNowPos(int value) { NowPos = value; }
    bool getLockMsg() const { return LockMsg.load(); }
    void setLockMsg(bool value) { LockMsg.store(value); }
    int getDownloadType() const { return DownloadType; }
    void setDownloadType(int value) { DownloadType = value; }
    int getNeedDownloadFileNum() const { return NeedDownloadFileNum; }
    void setNeedDownloadFileNum(int value) { NeedDownloadFileNum = value; }
    const std::vector<SResourceItem2>& getItems() const { return m_items; }

private:
    void post(int what, double first = 0, double second = 0, int code = 0);
    void workerMain();

    std::string ServerName;
    std::string ServerPort;
    int ResourceVer = 0;
    int UnCompleteVer = 0;
    double NowDownLoadSize = 0;
    double LastDownloadTotalSize = 0;
    double DownloadingTotalSize = 0;
    double TotalDownloadSize = 0;
    double DownloadedSize = 0;
    double LastDownloadedSize = 0;
    int TotalSize = 0;
    int NowPos = 0;
    std::atomic<bool> LockMsg{false};
    int DownloadType = 0;
    int NeedDownloadFileNum = 0;
    std::string ResList;

    void* m_curl = nullptr; // CURL*, made by update2, used and cleaned up by the worker
    std::thread m_worker;
    std::atomic<bool> m_working{false};
    std::atomic<bool> m_stop{false};
    std::string m_writable; // the writable folder, copied on the frame loop before the worker starts
    std::vector<SResourceItem2> m_items;
    Helper m_helper;
    Listener m_listener;
};
