/*
 * Runs a resource update from the server's check reply: packages are downloaded on a worker thread
 * and unpacked through PackageInstaller, and the installed version is recorded after everything is
 * in place. getNeedUpdateSize measures the work; setResList stores the reply that update2 then
 * hands to the worker, so it must come first. The worker reports through a queue in Helper, which
 * the scheduler empties on the frame loop, where handleMessage records the version and calls the
 * listener. The item list, the writable path and the stored reply have no lock of their own:
 * m_working keeps the frame-side methods off them while a worker runs.
 */
#include "update/ResourceManager2.h"

#include "update/PackageInstaller.h"

#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/WebTransfer.h"

#include <curl/curl.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace {

// What one curl transfer writes into: the open ".part" file and its byte budget.
struct Download {
    std::FILE* file = nullptr;
    unsigned long long received = 0;
    unsigned long long limit = 0;
    // Separates an oversized package from a disk error: both end the transfer by returning 0, and
    // curl reports the same write error for either.
    bool overLimit = false;
    bool writeFailed = false;
};

// Curl takes any return value other than the offered byte count as a failure and ends the
// transfer.
size_t onPackageBytes(char* data, size_t size, size_t count, void* user)
{
    auto* download = static_cast<Download*>(user);
    const size_t bytes = size * count;
    // Checked before writing, so the file never grows past the limit. With a limit of 1000 and 900
    // received, a piece of 200 makes 1100 and is refused whole; the file stays at 900.
    if (download->received + bytes > download->limit) {
        download->overLimit = true;
        return 0; // aborts the transfer
    }
    if (std::fwrite(data, 1, bytes, download->file) != bytes) {
        download->writeFailed = true;
        return 0;
    }
    download->received += bytes;
    return bytes;
}

// Adapts curl's integer progress callback to the double-based downloadFileProcess and passes its
// result on, since a nonzero value aborts the transfer.
int onTransferInfo(void* user, curl_off_t total, curl_off_t now, curl_off_t upTotal, curl_off_t upNow)
{
    return ResourceManager2::downloadFileProcess(user, static_cast<double>(total), static_cast<double>(now),
                                                 static_cast<double>(upTotal), static_cast<double>(upNow));
}

// A byte count that may travel as a number or as numeric text.
double bytesOf(const Json::Value& value)
{
    return value.isNumeric() ? value.asDouble() : static_cast<double>(asIntModestyle(value));
}

// Gives the text after the last dot of the final path part, in its original case: "a/pack.zip"
// gives "zip", while "a.b/pack" gives nothing because its dot lies before the slash.
std::string extensionOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot + 1);
}

// Keeps the final slash: "a/b.zip" gives "a/". A bare file name gives an empty string, which
// makeDirOrFile refuses.
std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// ---------------------------------------------------------------- Helper

ResourceManager2::Helper::Helper(ResourceManager2* manager) : m_pManager(manager)
{
    // The callback holds a bare pointer to this helper, and the same pointer is the key under
    // which the destructor unschedules it.
    engine::Director::getInstance().getScheduler().scheduleUpdate(this, 0, false, [this](float dt) { update(dt); });
}

ResourceManager2::Helper::~Helper()
{
    engine::Director::getInstance().getScheduler().unscheduleUpdate(this);
}

// Callable from either thread; the message is copied into the queue under the lock and handled on
// a later update.
void ResourceManager2::Helper::sendMessage(const Message& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(message);
}

// Handles at most one message per call, in the order they were posted, so a burst from the worker
// is spread over several frames.
void ResourceManager2::Helper::update(float /*dt*/)
{
    Message message;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty())
            return;
        message = m_queue.front();
        m_queue.pop_front();
    }
    // Called with the lock released: a listener may call update2, which can post a message itself,
    // and the mutex would deadlock if it were still held here.
    m_pManager->handleMessage(message);
}

// Counts what still waits in the queue; a message that update has already taken out is not
// included, even while it is being handled.
size_t ResourceManager2::Helper::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

// ---------------------------------------------------------------- frame loop

ResourceManager2::ResourceManager2() : m_helper(this) {}

// The worker uses this object and posts into m_helper, so it must be joined before the members are
// destroyed. Setting the stop flag first makes a running transfer abort at its next progress
// callback and staging fail early, which keeps the join short.
ResourceManager2::~ResourceManager2()
{
    m_stop.store(true);
    waitForWorker();
}

void ResourceManager2::setResList(const std::string& reply)
{
    // The worker parses ResList without a lock, so the text must not change while it runs.
    if (m_working.load()) {
        engine::logWarning("resource: an update runs; its reply stays");
        return;
    }
    ResList = reply;
}

void ResourceManager2::waitForWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

// Runs on the frame loop, called from Helper::update. The listener comes last, so on completion it
// already finds the new version recorded.
void ResourceManager2::handleMessage(const Message& message)
{
    // Lets the worker post its next progress message; until this one is handled,
    // downloadFileProcess only adds up bytes.
    if (message.nWhat == kMsgDownloadProgress)
        LockMsg.store(false);
    if (message.nWhat == kMsgAllComplete && ResourceVer <= 0) {
        engine::logWarning("resource: the reply named no version; the installed version stays");
    } else if (message.nWhat == kMsgAllComplete) {
        // Every package is in place: only now does the installed version move on.
        Json::Value record(Json::objectValue);
        record["versions"] = ResourceVer;
        JsonDataManager::shardJDManager()->SetVersionsInfo(record);
        engine::logInfo("resource: version %d installed", ResourceVer);
    }
    if (message.nWhat == kMsgError)
        engine::logWarning("resource: the update failed with error %d; the version stays", message.nCode);
    if (m_listener)
        m_listener(message);
}

// Returns the megabytes still to fetch: the reply's total less the packages already on disk at
// their listed size. With a total of 3145728 bytes and one package of 1048576 present, the result
// is 2.0. A reply that does not parse gives a fixed 1.0 and leaves the item list as it was.
double ResourceManager2::getNeedUpdateSize(const std::string& reply)
{
    Json::Value root;
    if (!parseJsonText(reply, root) || !root.isObject()) {
        engine::logWarning("resource: the check reply does not parse");
        return 1.0;
    }
    // A running worker iterates over m_items and reads m_writable, so neither may be replaced now.
    if (m_working.load()) {
        engine::logWarning("resource: an update runs; the new reply waits for the next start");
        return 0;
    }
    m_writable = engine::FileUtils::getInstance().getWritablePath();
    m_items = buildItems(root, m_writable);
    double remaining = bytesOf(memberOf(root, "totalSize"));
    NeedDownloadFileNum = 0;
    for (const SResourceItem2& item : m_items) {
        if (item.bValid && isFileExsit(item.sLocalPath, item.dSize))
            remaining -= item.dSize;
        else
            ++NeedDownloadFileNum;
    }
    // Written as a negation so that NaN also becomes 0, along with a negative rest when the listed
    // sizes add up to more than the total.
    if (!(remaining > 0))
        remaining = 0;
    // Capped at the largest int before the cast, because converting a larger double to int is
    // undefined.
    engine::logInfo("RES SIZE = %d", static_cast<int>(std::min(remaining, 2147483647.0)));
    return remaining / 1048576.0;
}

void ResourceManager2::update2()
{
    if (m_working.load()) {
        engine::logInfo("resource: an update already runs");
        return;
    }
    // Assigning a new thread to m_worker while the old one is still joinable would terminate the
    // program.
    waitForWorker(); // the thread of an earlier run has finished; collect it
    if (m_writable.empty())
        m_writable = engine::FileUtils::getInstance().getWritablePath();
    // Reference counted by libcurl; the worker ends its own share after the download stage.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_curl = curl_easy_init();
    if (!m_curl) {
        engine::logError("can not init curl");
        curl_global_cleanup();
        post(kMsgError, 0, 0, kErrorCurlInit);
        return;
    }
    m_stop.store(false);
    // Set before the thread starts, so that no call can slip in between and find the manager idle.
    m_working.store(true);
    m_worker = std::thread([this] { workerMain(); });
}

void ResourceManager2::post(int what, double first, double second, int code)
{
    Message message;
    message.nWhat = what;
    message.dFirst = first;
    message.dSecond = second;
    message.nCode = code;
    m_helper.sendMessage(message);
}

// ---------------------------------------------------------------- worker thread

void ResourceManager2::workerMain()
{
    checkResource();
    // Reached with a live handle when checkResource ends before the download stage; otherwise
    // downloadResource has already released it and cleared the pointer.
    if (m_curl) {
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
        m_curl = nullptr;
        curl_global_cleanup();
    }
    // Cleared last: from here on the frame side may replace the reply and the item list again.
    m_working.store(false);
}

// Runs the stages in order and stops at the first that fails. The failing stage posts the error
// itself, so nothing is posted here.
void ResourceManager2::checkResource()
{
    engine::logInfo("A");
    post(kMsgWorkerStart);
    if (!initResourceItems())
        return;
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const SResourceItem2& a, const SResourceItem2& b) { return a.nVersion < b.nVersion; });
    if (!downloadResource())
        return;
    engine::logInfo("A4");
    if (!unZipResource())
        return;
    engine::logInfo("A5");
}

bool ResourceManager2::initResourceItems()
{
    Json::Value root;
    if (!parseJsonText(ResList, root) || !root.isObject()) {
        engine::logError("resource: the check reply does not parse");
        post(kMsgError, 0, 0, kErrorDownload);
        return false;
    }
    ResourceVer = asIntModestyle(memberOf(root, "version"));
    ServerPort = asStringModeStyle(memberOf(root, "serverPort"));
    ServerName = asStringModeStyle(memberOf(root, "serverName"));
    TotalDownloadSize = bytesOf(memberOf(root, "totalSize"));
    const Json::Value& list = memberOf(root, "resourceList");
    // Type 1 is what lets downloadFileProcess post progress messages.
    if (!list.isNull())
        DownloadType = 1;
    // Built afresh from ResList, so the stored reply decides what is installed, not the list that
    // getNeedUpdateSize made.
    m_items = buildItems(root, m_writable);
    TotalSize = static_cast<int>(m_items.size());
    return true;
}

// Fetches the packages one after another and stops at the first refused or failed one. Those
// already fetched stay on disk, and a later run skips them by their size.
bool ResourceManager2::downloadResource()
{
    post(kMsgDownloadStart);
    bool ok = true;
    for (const SResourceItem2& item : m_items) {
        // Curl counts each transfer from 0. If one file ended at 1000 and the next reported 300,
        // the old value would make downloadFileProcess add -700 instead of 300.
        LastDownloadedSize = 0;
        if (!item.bValid) {
            engine::logError("resource: item %s refused; the update stops", item.sUrl.c_str());
            ok = false;
            break;
        }
        // A listed size of 0 accepts any readable file already at that path.
        if (isFileExsit(item.sLocalPath, item.dSize)) {
            DownloadedSize += item.dSize;
            post(kMsgDownloadProgress, DownloadedSize, TotalDownloadSize);
            continue;
        }
        if (!downloadFile(item.sUrl, item.sLocalPath, item.dSize)) {
            ok = false;
            break;
        }
    }
    if (!ok)
        post(kMsgError, 0, 0, kErrorDownload);
    // Released before unpacking, which needs no network. Clearing the pointer keeps workerMain
    // from freeing the handle and giving up the global curl share a second time.
    if (m_curl) {
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
        m_curl = nullptr;
        curl_global_cleanup();
    }
    return ok;
}

// Writes to a ".part" file and renames it only after every check has passed. A broken transfer
// therefore never appears under the final name, where isFileExsit would accept it if no size is
// listed. An expectedSize of 0 means unknown: the length is not compared and kMaxPackageBytes is
// the cap.
bool ResourceManager2::downloadFile(const std::string& url, const std::string& path, double expectedSize)
{
    if (!makeDirOrFile(parentOf(path)))
        return false;
    const std::string temp = path + ".part";
    Download download;
    download.file = std::fopen(temp.c_str(), "wb");
    if (!download.file) {
        engine::logError("can not create file %s", temp.c_str());
        return false;
    }
    download.limit = expectedSize > 0 ? static_cast<unsigned long long>(expectedSize) : kMaxPackageBytes;

    CURL* curl = static_cast<CURL*>(m_curl);
    bool ownHandle = false;
    // Without the shared handle the call makes one of its own and frees it after the transfer.
    if (!curl) {
        curl = curl_easy_init();
        ownHandle = true;
    }
    if (!curl) {
        engine::logError("can not init curl");
        std::fclose(download.file);
        std::remove(temp.c_str());
        return false;
    }
    // Clears the options of the previous transfer, among them the pointers to that call's local
    // Download and error buffer, but keeps open connections for reuse. Every option therefore has
    // to be set again below.
    curl_easy_reset(curl);
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    engine::restrictToWeb(curl);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L); // an HTTP error status is a failed download
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    // A stalled transfer (under 1 byte/s for 60 s) ends instead of hanging the worker.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onPackageBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    // Curl leaves the progress callback uncalled unless this is 0, and without that callback the
    // stop flag could not end a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (ownHandle)
        curl_easy_cleanup(curl);
    // Buffered bytes may reach the disk only at this point, so a full disk can first show up as a
    // failed close.
    const bool closed = std::fclose(download.file) == 0;

    const char* why = nullptr;
    if (code != CURLE_OK)
        why = errorText[0] ? errorText : curl_easy_strerror(code);
    else if (status < 200 || status >= 300)
        why = "the answer is not a success";
    else if (!closed)
        why = "the file could not be written";
    else if (expectedSize > 0 && static_cast<double>(download.received) != expectedSize)
        why = "the size differs from the listed one";
    // Placed last to override curl's own text, which would only speak of a write error.
    if (download.overLimit)
        why = "more bytes arrived than the package may have";
    if (why) {
        engine::logError("downloadFile %s , error code is %d  (HTTP %ld, %s)", url.c_str(), static_cast<int>(code),
                         status, why);
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        engine::logError("can not create file %s", path.c_str());
        std::remove(temp.c_str());
        return false;
    }
    engine::logInfo("succeed downloading package %s", url.c_str());
    return true;
}

// Called by curl on the worker thread during a transfer. It receives the running total of the
// current file and adds just the growth: reports of 400 and then 1000 add 400 and 600 to
// DownloadedSize.
int ResourceManager2::downloadFileProcess(void* manager, double /*totalToDownload*/, double downloaded,
                                          double /*totalToUpload*/, double /*uploaded*/)
{
    auto* self = static_cast<ResourceManager2*>(manager);
    // Only a closing manager stops a transfer.
    if (self->m_stop.load())
        return 1;
    if (self->DownloadType == 3)
        return 0;
    self->DownloadedSize += downloaded - self->LastDownloadedSize;
    self->LastDownloadedSize = downloaded;
    // Keeps at most one of these messages waiting, so frequent callbacks cannot flood a queue that
    // hands out one message per frame. Bytes counted meanwhile appear in the next message.
    if (!self->LockMsg.load()) {
        self->LockMsg.store(true);
        if (self->DownloadType == 1)
            self->post(kMsgDownloadProgress, self->DownloadedSize, self->TotalDownloadSize);
    }
    return 0;
}

// Works in three steps: stage every zip, commit them together, then delete the zips. A return
// before the commit leaves the installed files untouched, because the installer's destructor
// removes the staging folder.
bool ResourceManager2::unZipResource()
{
    post(kMsgUnzipStart);
    // Every package of the list is staged first; only a whole, verified list is put in place.
    PackageInstaller installer(m_writable, PackageInstaller::kMaxInstallBytes, &m_stop);
    const std::string root = m_writable.empty() || m_writable.back() == '/' ? m_writable : m_writable + "/";
    std::vector<std::string> staged;
    int position = 0;
    for (const SResourceItem2& item : m_items) {
        // Counts every item, including those skipped below, so the position ends at TotalSize.
        NowPos = ++position;
        post(kMsgUnzipProgress, NowPos, TotalSize);
        if (extensionOf(item.sLocalPath) != "zip" || !isFileExsit(item.sLocalPath, 0))
            continue; // "apk" and other kinds are not unpacked here
        // The installer wants the folder relative to its root: with root "/w/", the target
        // "/w/Data/ImageData/" becomes "Data/ImageData/", and the root itself becomes an empty
        // string.
        const std::string folder = item.sTargetFolder.compare(0, root.size(), root) == 0
                                       ? item.sTargetFolder.substr(root.size())
                                       : std::string("/");
        if (!installer.stage(item.sLocalPath, folder)) {
            // A package that does not unpack is fetched afresh by the next run; the others wait whole.
            std::remove(item.sLocalPath.c_str());
            post(kMsgError, 0, 0, kErrorUnzip);
            return false;
        }
        staged.push_back(item.sLocalPath);
    }
    if (!installer.commit()) {
        // The packages are sound; the next run unpacks them again.
        post(kMsgError, 0, 0, kErrorUnzip);
        return false;
    }
    // The zips go only after the commit, so a failed commit leaves them for the next run, which
    // finds them by size and need not download them. One that cannot be deleted is merely logged,
    // since its files are already in place.
    for (const std::string& zip : staged) {
        if (std::remove(zip.c_str()) != 0)
            engine::logWarning("unzip: %s could not be deleted", zip.c_str());
    }
    // Posted last, because handling this message is what records the new version.
    post(kMsgAllComplete);
    return true;
}

// ---------------------------------------------------------------- pure helpers

bool ResourceManager2::unZipFile(const std::string& zipPath, const std::string& targetFolder)
{
    const std::string target = targetFolder.empty() || targetFolder.back() == '/' ? targetFolder : targetFolder + "/";
    if (target.empty() || !makeDirOrFile(target)) {
        engine::logError("unzip: target folder %s cannot be made", target.c_str());
        return false;
    }
    PackageInstaller installer(target);
    if (!installer.stage(zipPath, "") || !installer.commit())
        return false;
    if (std::remove(zipPath.c_str()) != 0)
        engine::logWarning("unzip: %s could not be deleted", zipPath.c_str());
    return true;
}

// True for a regular file that can be opened for reading and has exactly the given size; a size of
// 0 or less accepts any length. Only the length is compared, not the content.
bool ResourceManager2::isFileExsit(const std::string& path, double size)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    engine::logInfo("resource: %s has %lld bytes", path.c_str(), static_cast<long long>(st.st_size));
    return size <= 0 || static_cast<double>(st.st_size) == size;
}

// Succeeds at once when the folder is already there, and fails when something other than a folder
// has that name.
bool ResourceManager2::makeDirOrFile(const std::string& dir)
{
    if (dir.empty())
        return false;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            return false;
        engine::logDebug("%s folder exist !", dir.c_str());
        return true;
    }
    if (!engine::FileUtils::createDirectories(dir)) {
        engine::logError("create folder %s failed", dir.c_str());
        return false;
    }
    engine::logInfo("create folder %s ok !", dir.c_str());
    return true;
}

bool ResourceManager2::isSafeEntryName(const std::string& name)
{
    return PackageInstaller::isSafeEntryName(name);
}

// Turns a reply's localUrl into an absolute folder ending in one slash, or an empty string for
// refusal. With "/w" as the writable path, "Resources" gives "/w/" itself and "Data/ImageData"
// gives "/w/Data/ImageData/".
std::string ResourceManager2::targetFolderFor(const std::string& writable, const std::string& localUrl)
{
    if (writable.empty())
        return std::string();
    const std::string base = writable.back() == '/' ? writable : writable + "/";
    if (localUrl == "Resources")
        return base;
    std::string folder = localUrl;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    // Rejects names that would climb out of the writable folder, such as "../x", and a localUrl
    // that is empty or just slashes.
    if (folder.empty() || !isSafeEntryName(folder))
        return std::string();
    return base + folder + "/";
}

// Takes the text after the last '=' as the file name: "get?file=pack_7.zip" gives "pack_7.zip".
// With "&t=5" appended it would give "5", which has no accepted ending and is refused as an empty
// string.
std::string ResourceManager2::fileNameOfUrl(const std::string& url)
{
    const size_t equals = url.find_last_of('=');
    if (equals == std::string::npos)
        return std::string();
    const std::string name = url.substr(equals + 1);
    // The package lands beside the client's own files, so it is named as a package and never as a
    // hidden file or one of theirs.
    const std::string kind = extensionOf(name);
    if (name.empty() || name[0] == '.' || name.size() > 255 || (kind != "zip" && kind != "apk"))
        return std::string();
    // A slash is not among the accepted characters, so the name cannot add a folder to the path it
    // is appended to.
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain)
            return std::string();
    }
    return name;
}

// Makes one item for each element of resourceList, in the reply's order, and an empty list when
// that member is not an array.
std::vector<ResourceManager2::SResourceItem2> ResourceManager2::buildItems(const Json::Value& reply,
                                                                           const std::string& writable)
{
    std::vector<SResourceItem2> items;
    const Json::Value& list = memberOf(reply, "resourceList");
    if (!list.isArray())
        return items;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& element = list[i];
        SResourceItem2 item;
        item.sUrl = asStringModeStyle(memberOf(element, "resourceUrl"));
        item.sLocalUrl = asStringModeStyle(memberOf(element, "localUrl"));
        item.dSize = bytesOf(memberOf(element, "size"));
        // A negative, NaN or oversized value becomes 0, which the later steps treat as an unknown
        // size.
        if (!(item.dSize >= 0) || item.dSize > static_cast<double>(kMaxPackageBytes))
            item.dSize = 0;
        item.sFileName = fileNameOfUrl(item.sUrl);
        item.sTargetFolder = targetFolderFor(writable, item.sLocalUrl);
        if (item.sFileName.empty() || item.sTargetFolder.empty()) {
            engine::logError("resource: resourceList[%u] refused: file name \"%s\" or folder \"%s\" is not safe",
                             static_cast<unsigned>(i), item.sUrl.c_str(), item.sLocalUrl.c_str());
            // The refused item stays in the list, so that downloadResource meets it and stops the
            // update instead of installing an incomplete set.
            item.bValid = false;
        } else {
            item.sLocalPath = item.sTargetFolder + item.sFileName;
        }
        items.push_back(std::move(item));
    }
    return items;
}
