#include "update/ResourceManager2.h"

#include "data/JsonDataManager.h"
#include "data/JsonModeStyle.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/WebTransfer.h"

#include <curl/curl.h>
#include <minizip/unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// What one curl transfer writes into: the open ".part" file and its byte budget.
struct Download {
    std::FILE* file = nullptr;
    unsigned long long received = 0;
    unsigned long long limit = 0;
    bool overLimit = false;
    bool writeFailed = false;
};

size_t onPackageBytes(char* data, size_t size, size_t count, void* user)
{
    auto* download = static_cast<Download*>(user);
    const size_t bytes = size * count;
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

std::string extensionOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot + 1);
}

std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether the path itself is a symbolic link (a missing path is not).
bool isLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Whether any existing part of relative (below base) is a link, so that writing there would leave
// base. base itself is trusted.
bool passesThroughLink(const std::string& base, const std::string& relative)
{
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

constexpr unsigned kUnixHost = 3;

// Whether the entry was stored as a symbolic link by a Unix zip tool.
bool isLinkEntry(const unz_file_info64& info)
{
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
    if (info.size_filename >= sizeof buffer)
        return false;
    name.assign(buffer, info.size_filename);
    return name.find('\0') == std::string::npos;
}

// Checks every entry before anything is written; false (logged) at the first refused one.
bool vetEntries(void* zip, const std::string& zipPath, const std::string& targetFolder, unsigned long long count)
{
    if (count > ResourceManager2::kMaxPackageEntries) {
        engine::logError("unzip: %s has %llu entries, refused", zipPath.c_str(), count);
        return false;
    }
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
        const char* why = nullptr;
        if (!ResourceManager2::isSafeEntryName(name))
            why = "its name is absolute or climbs out of the target folder";
        else if (isLinkEntry(info))
            why = "it is a link";
        else if (info.uncompressed_size > ResourceManager2::kMaxEntryBytes)
            why = "it is larger than any resource file may be";
        else if (passesThroughLink(targetFolder, name.back() == '/' ? name.substr(0, name.size() - 1) : name))
            why = "it would be written through a link";
        if (why) {
            engine::logError("unzip: entry \"%s\" of %s refused: %s", name.c_str(), zipPath.c_str(), why);
            return false;
        }
    }
    return true;
}

// Writes the open entry to path through a temporary name, in pieces of kUnzipPieceBytes.
bool saveEntry(void* zip, const std::string& path, unsigned long long declared)
{
    const std::string temp = path + ".unzip-part";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::logError("save file error. %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    char piece[ResourceManager2::kUnzipPieceBytes];
    unsigned long long written = 0;
    bool ok = true;
    for (;;) {
        const int got = unzReadCurrentFile(zip, piece, static_cast<unsigned>(sizeof piece));
        if (got == 0)
            break;
        if (got < 0) {
            engine::logError("unzip: reading %s failed (%d)", path.c_str(), got);
            ok = false;
            break;
        }
        written += static_cast<unsigned long long>(got);
        if (written > declared || written > ResourceManager2::kMaxEntryBytes) {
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
    if (::close(fd) != 0)
        ok = false;
    if (ok && isLink(path)) {
        engine::logError("unzip: %s is a link, refused", path.c_str());
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        engine::logError("save file error. %s: %s", path.c_str(), std::strerror(errno));
        ok = false;
    }
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

// Unpacks the current entry below targetFolder (names already vetted).
bool extractEntry(void* zip, const std::string& targetFolder)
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
    bool ok = true;
    const std::string full = targetFolder + name;
    if (name.back() == '/') {
        ok = ResourceManager2::makeDirOrFile(full);
    } else {
        ok = ResourceManager2::makeDirOrFile(parentOf(full)) && saveEntry(zip, full, info.uncompressed_size);
    }
    // A wrong checksum shows only when the entry is closed.
    const int closed = unzCloseCurrentFile(zip);
    if (ok && closed != UNZ_OK) {
        engine::logError("unzip: %s is damaged (%d)", full.c_str(), closed);
        ok = false;
    }
    return ok;
}

} // namespace

// ---------------------------------------------------------------- Helper

ResourceManager2::Helper::Helper(ResourceManager2* manager) : m_pManager(manager)
{
    engine::Director::getInstance().getScheduler().scheduleUpdate(this, 0, false, [this](float dt) { update(dt); });
}

ResourceManager2::Helper::~Helper()
{
    engine::Director::getInstance().getScheduler().unscheduleUpdate(this);
}

void ResourceManager2::Helper::sendMessage(const Message& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(message);
}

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
    m_pManager->handleMessage(message);
}

size_t ResourceManager2::Helper::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

// ---------------------------------------------------------------- frame loop

ResourceManager2::ResourceManager2() : m_helper(this) {}

ResourceManager2::~ResourceManager2()
{
    m_stop.store(true);
    waitForWorker();
}

void ResourceManager2::setResList(const std::string& reply)
{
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

void ResourceManager2::handleMessage(const Message& message)
{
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

double ResourceManager2::getNeedUpdateSize(const std::string& reply)
{
    Json::Value root;
    if (!parseJsonText(reply, root) || !root.isObject()) {
        engine::logWarning("resource: the check reply does not parse");
        return 1.0;
    }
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
    if (!(remaining > 0))
        remaining = 0;
    engine::logInfo("RES SIZE = %d", static_cast<int>(std::min(remaining, 2147483647.0)));
    return remaining / 1048576.0;
}

void ResourceManager2::update2()
{
    if (m_working.load()) {
        engine::logInfo("resource: an update already runs");
        return;
    }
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
    if (m_curl) {
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
        m_curl = nullptr;
        curl_global_cleanup();
    }
    m_working.store(false);
}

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
    if (!list.isNull())
        DownloadType = 1;
    m_items = buildItems(root, m_writable);
    TotalSize = static_cast<int>(m_items.size());
    return true;
}

bool ResourceManager2::downloadResource()
{
    post(kMsgDownloadStart);
    bool ok = true;
    for (const SResourceItem2& item : m_items) {
        LastDownloadedSize = 0;
        if (!item.bValid) {
            engine::logError("resource: item %s refused; the update stops", item.sUrl.c_str());
            ok = false;
            break;
        }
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
    if (m_curl) {
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
        m_curl = nullptr;
        curl_global_cleanup();
    }
    return ok;
}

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
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (ownHandle)
        curl_easy_cleanup(curl);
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
    if (!self->LockMsg.load()) {
        self->LockMsg.store(true);
        if (self->DownloadType == 1)
            self->post(kMsgDownloadProgress, self->DownloadedSize, self->TotalDownloadSize);
    }
    return 0;
}

bool ResourceManager2::unZipResource()
{
    post(kMsgUnzipStart);
    int position = 0;
    for (const SResourceItem2& item : m_items) {
        NowPos = ++position;
        post(kMsgUnzipProgress, NowPos, TotalSize);
        if (extensionOf(item.sLocalPath) != "zip" || !isFileExsit(item.sLocalPath, 0))
            continue; // "apk" and other kinds are not unpacked here
        if (!unZipFile(item.sLocalPath, item.sTargetFolder)) {
            // A package that does not unpack is fetched afresh by the next run.
            std::remove(item.sLocalPath.c_str());
            post(kMsgError, 0, 0, kErrorUnzip);
            return false;
        }
    }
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
    if (!vetEntries(zip.get(), zipPath, target, global.number_entry))
        return false;
    if (global.number_entry > 0 && unzGoToFirstFile(zip.get()) != UNZ_OK) {
        engine::logError("unzip file error 3 get file info error");
        return false;
    }
    for (unsigned long long i = 0; i < global.number_entry; ++i) {
        if (i > 0 && unzGoToNextFile(zip.get()) != UNZ_OK) {
            engine::logError("unzip file error 3 get file info error");
            return false;
        }
        if (!extractEntry(zip.get(), target))
            return false;
    }
    zip.reset();
    if (std::remove(zipPath.c_str()) != 0)
        engine::logWarning("unzip: %s could not be deleted", zipPath.c_str());
    return true;
}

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
    // A backslash is a separator to the tools of other systems; no resource name needs one.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos)
        return false;
    if (name.size() >= 2 && name[1] == ':') // a drive letter
        return false;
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
    if (folder.empty() || !isSafeEntryName(folder))
        return std::string();
    return base + folder + "/";
}

std::string ResourceManager2::fileNameOfUrl(const std::string& url)
{
    const size_t equals = url.find_last_of('=');
    if (equals == std::string::npos)
        return std::string();
    const std::string name = url.substr(equals + 1);
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return std::string();
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain)
            return std::string();
    }
    return name;
}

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
        if (!(item.dSize >= 0) || item.dSize > static_cast<double>(kMaxPackageBytes))
            item.dSize = 0;
        item.sFileName = fileNameOfUrl(item.sUrl);
        item.sTargetFolder = targetFolderFor(writable, item.sLocalUrl);
        if (item.sFileName.empty() || item.sTargetFolder.empty()) {
            engine::logError("resource: resourceList[%u] refused: file name \"%s\" or folder \"%s\" is not safe",
                             static_cast<unsigned>(i), item.sUrl.c_str(), item.sLocalUrl.c_str());
            item.bValid = false;
        } else {
            item.sLocalPath = item.sTargetFolder + item.sFileName;
        }
        items.push_back(std::move(item));
    }
    return items;
}
