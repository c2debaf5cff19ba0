/*
 * Answers the game's host calls through a table of handlers. The constructor fills m_methods under
 * keys made of class, name, signature and static or instance, and the lookups build the same key
 * from the method asked for. A handler reads its arguments and the settings, then replies through
 * the native callbacks of its channel. Login, game info and camera replies run inside the call
 * itself, while a payment waits for a confirmation and possibly a provider first.
 */
#include "DesktopHost.h"

#include "data/ZBase64.h"
#include "net/CLHostBridge.h"
#include "net/CLHostNative.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

constexpr size_t kMaxPictureFileBytes = 8u * 1024u * 1024u;
constexpr size_t kMaxUrlBytes = 4096;
const char* const kDeviceIdFile = "device_id";

// The native callbacks of one channel class.
struct ChannelCallbacks {
    void (*loginGameInfo)(int, const char*, const char*);
    void (*loginSuccess)(const char*, const char*);
    void (*picture)(const char*);
};

// Channels other than 2 and 3 get the callbacks of channel 1. The table registers channels 1 to 3,
// so the default case stands for channel 1 there.
ChannelCallbacks callbacksOf(int channel)
{
    switch (channel) {
    case 2:
        return {Java_com_shelvio_mi_Shelvio_nativeGetLoginGameInfo, Java_com_shelvio_mi_Shelvio_nativeLoginSdkSuccess,
                Java_com_shelvio_mi_Shelvio_nativeGetPicSuccess};
    case 3:
        return {Java_com_shelvio_wdj_Shelvio_nativeGetLoginGameInfo,
                Java_com_shelvio_wdj_Shelvio_nativeLoginSdkSuccess, Java_com_shelvio_wdj_Shelvio_nativeGetPicSuccess};
    default:
        return {Java_com_shelvio_cn_Shelvio_nativeGetLoginGameInfo, Java_com_shelvio_cn_Shelvio_nativeLoginSdkSuccess,
                Java_com_shelvio_cn_Shelvio_nativeGetPicSuccess};
    }
}

// The callback of channel 1 takes an extra leading text, which is passed empty. Unlike
// callbacksOf, an unknown channel reports nothing here instead of falling back to channel 1.
void reportPayment(int channel, const std::string& status)
{
    switch (channel) {
    case 1: Java_com_shelvio_cn_Shelvio_nativepaySdkSuccess("", status.c_str()); break;
    case 2: Java_com_shelvio_mi_Shelvio_nativeBuySdkSuccess(status.c_str()); break;
    case 3: Java_com_shelvio_wdj_Shelvio_nativeBuySdkSuccess(status.c_str()); break;
    default: break;
    }
}

// A missing argument or one of another kind reads as an empty text, so handlers can index without
// checking the count or the type first.
std::string textArg(const std::vector<HostValue>& args, size_t index)
{
    return index < args.size() && args[index].kind == HostValue::Kind::Text ? args[index].text : std::string();
}

// As textArg, with 0 for a missing argument or one that is not an integer.
int intArg(const std::vector<HostValue>& args, size_t index)
{
    return index < args.size() && args[index].kind == HostValue::Kind::Integer ? args[index].integer : 0;
}

// An address for the log: its query may carry a one-time login code, so only "?..." is shown of it.
std::string addressForLog(const std::string& url)
{
    // Cuts at whichever of the two marks comes first, so a fragment is hidden as well: "page#top"
    // is logged as "page?...".
    const size_t query = url.find_first_of("?#");
    return query == std::string::npos ? url : url.substr(0, query) + "?...";
}

std::string makeDeviceId()
{
    std::random_device random;
    std::string id = "desktop-";
    const char* hex = "0123456789abcdef";
    // 32 hex digits of 4 bits each give 128 random bits. With the 8 characters of the prefix the
    // id is 40 characters long, which fits the 256-byte read in getDeviceId.
    for (int i = 0; i < 32; ++i)
        id += hex[random() % 16];
    return id;
}

} // namespace

DesktopHost::DesktopHost(const DesktopSettings& settings, std::string writablePath)
    : m_settings(settings), m_writablePath(std::move(writablePath))
{
    // The slash lets file paths be made by plain concatenation. An empty path stays empty, because
    // getDeviceId takes that as having no folder to store in.
    if (!m_writablePath.empty() && m_writablePath.back() != '/')
        m_writablePath += '/';
    registerMethods();
}

DesktopHost::~DesktopHost()
{
    CLHostBridge* bridge = CLHostBridge::sharedHostBridge();
    // The bridge is cleared only while it still points at this object, so a host installed later
    // is left in place.
    if (m_installed && bridge->getHostPlatform() == this)
        bridge->setHostPlatform(nullptr);
}

void DesktopHost::install()
{
    CLHostBridge::sharedHostBridge()->setHostPlatform(this);
    m_installed = true;
}

// A static "login360" with signature "()V" gives the class name followed by ".login360()V"; an
// instance method also gets " instance" at the end. A call with the right name but the wrong
// signature or kind therefore finds nothing.
std::string DesktopHost::keyOf(const HostMethod& method)
{
    return method.className + "." + method.name + method.signature + (method.isStatic ? "" : " instance");
}

void DesktopHost::addMethod(int channel, const std::string& name, const std::string& signature, bool isStatic,
                            Handler handler)
{
    const HostMethod method{CLHostBridge::getChannelClass(channel), name, signature, isStatic};
    // The channel is bound into the stored function, which ignores its own int parameter. Handlers
    // thus learn the channel from the class they were registered under, not from the caller.
    m_methods[keyOf(method)] = [channel, handler](int, const std::vector<HostValue>& args) { handler(channel, args); };
}

void DesktopHost::registerMethods()
{
    // The JNI descriptor of a Java string. The signatures below are joined from it and must match
    // the caller's text exactly, since they are part of the key.
    const std::string s = "Ljava/lang/String;";
    for (int channel = 1; channel <= 3; ++channel) {
        const std::string className = CLHostBridge::getChannelClass(channel);
        addMethod(channel, "getLoginGameInfo", "()V", true, [this](int ch, const auto&) { answerLoginGameInfo(ch); });
        // The handler does nothing: callGetInstance only checks that this entry exists.
        addMethod(channel, "getInstance", "()L" + className + ";", true, [](int, const auto&) {});
        addMethod(channel, "openWebview", "(" + s + ")V", false,
                  [this](int, const auto& args) { openAddress(textArg(args, 0)); });
        addMethod(channel, "openWebview", "()V", true, [this](int, const auto&) {
            if (m_settings.getPrizeNoticeUrl().empty()) {
                engine::logInfo("desktop host: the prize notice page is not set (setting prizeNoticeUrl)");
                return;
            }
            openAddress(m_settings.getPrizeNoticeUrl());
        });
        addMethod(channel, "openUrl", "(" + s + ")V", true,
                  [this](int, const auto& args) { openAddress(textArg(args, 0)); });
        addMethod(channel, "callCamera", "()V", true, [this](int ch, const auto&) { answerCamera(ch); });
    }
    addMethod(1, "login360", "()V", true, [this](int ch, const auto&) { answerLogin(ch); });
    addMethod(2, "loginMI", "()V", true, [this](int ch, const auto&) { answerLogin(ch); });
    addMethod(3, "loginWDJ", "()V", true, [this](int ch, const auto&) { answerLogin(ch); });

    // The access token (fifth argument of channel 1) is passed on, never shown or logged.
    // Each channel's arguments: which one is the order, the amount and the notification address.
    addMethod(1, "setpayinfo", "(" + s + s + s + s + s + s + s + s + ")V", true, [this](int ch, const auto& args) {
        // The amount arrives as text on this channel; atoi turns text without a leading number
        // into 0. The summary uses arguments 0, 2 and 5 only, which keeps the token out of the log
        // and the dialog.
        const DevPaymentOrder order{textArg(args, 5), std::atoi(textArg(args, 2).c_str()), textArg(args, 7)};
        startPayment(ch, textArg(args, 0) + " for " + textArg(args, 2) + " (order " + textArg(args, 5) + ")", order);
    });
    addMethod(2, "buyOnline", "(" + s + s + "I)V", true, [this](int ch, const auto& args) {
        // This channel sends no notification address, so the order carries an empty one and the
        // provider address has only the setting to come from.
        const DevPaymentOrder order{textArg(args, 0), intArg(args, 2), std::string()};
        startPayment(ch, "order " + textArg(args, 0) + " for " + std::to_string(intArg(args, 2)), order);
    });
    addMethod(3, "buyOnline", "(" + s + s + s + "I)V", true, [this](int ch, const auto& args) {
        // One more text comes before the amount than on channel 2, so the amount is at index 3.
        // Argument 2 is used for the summary alone.
        const DevPaymentOrder order{textArg(args, 0), intArg(args, 3), std::string()};
        startPayment(ch, textArg(args, 2) + " for " + std::to_string(intArg(args, 3)) + " (order " +
                             textArg(args, 0) + ")", order);
    });
}

bool DesktopHost::hasMethod(const HostMethod& method) const
{
    return m_methods.count(keyOf(method)) > 0;
}

void DesktopHost::callVoidMethod(const HostMethod& method, const std::vector<HostValue>& args)
{
    const auto found = m_methods.find(keyOf(method));
    if (found == m_methods.end()) {
        engine::logWarning("desktop host: no method %s", keyOf(method).c_str());
        return;
    }
    // The 0 is a filler: addMethod's wrapper supplies the real channel.
    found->second(0, args);
}

bool DesktopHost::callGetInstance(const HostMethod& method)
{
    return hasMethod(method);
}

std::string DesktopHost::getDeviceId()
{
    // The id is settled once per run: the cached one first, then the stored file, then a new one.
    // Later calls return the cached text even if the file changes meanwhile.
    if (!m_deviceId.empty())
        return m_deviceId;
    if (m_writablePath.empty()) {
        m_deviceId = makeDeviceId();
        engine::logWarning("desktop host: no writable folder; the device id lasts for this run only");
        return m_deviceId;
    }
    const std::string path = m_writablePath + kDeviceIdFile;
    if (const auto stored = engine::FileUtils::readFile(path, 256)) {
        std::string id = *stored;
        // The file is written with a closing newline, which must come off again or the id would
        // differ between the first run and the next.
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' '))
            id.pop_back();
        // An empty or overlong id is not cut to fit but replaced, and the new one overwrites the
        // file.
        if (!id.empty() && id.size() <= CLHostBridge::kMaxTextBytes) {
            m_deviceId = id;
            return m_deviceId;
        }
        engine::logWarning("desktop host: %s holds no usable device id; making a new one", path.c_str());
    }
    m_deviceId = makeDeviceId();
    // If the write fails the id still holds for this run, but the next run cannot read it back.
    if (!engine::FileUtils::writeFileAtomic(path, m_deviceId + "\n", true))
        engine::logWarning("desktop host: cannot keep the device id in %s", path.c_str());
    return m_deviceId;
}

void DesktopHost::answerLoginGameInfo(int channel)
{
    const std::string deviceId = getDeviceId();
    callbacksOf(channel).loginGameInfo(m_settings.getNetworkType(), m_settings.getClientText().c_str(),
                                       deviceId.c_str());
}

void DesktopHost::answerLogin(int channel)
{
    callbacksOf(channel).loginSuccess(m_settings.getChannelUserId().c_str(), m_settings.getChannelSession().c_str());
}

bool DesktopHost::isOpenableUrl(const std::string& url)
{
    if (url.empty() || url.size() > kMaxUrlBytes)
        return false;
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web)
        return false;
    for (const char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters. The cast lets them through, and only space, the codes below it and 0x7f are
        // refused.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

void DesktopHost::openAddress(const std::string& url)
{
    if (!isOpenableUrl(url)) {
        engine::logWarning("desktop host: refused to open \"%s\": only http and https addresses are opened",
                           CLHostBridge::cutText(addressForLog(url).c_str(), 200).c_str());
        return;
    }
    // Recorded before the headless check and the spawn, so the list also holds addresses whose
    // opener then fails to start.
    m_openedUrls.push_back(url);
    if (m_settings.getHeadless()) {
        engine::logInfo("desktop host: would open %s", addressForLog(url).c_str());
        return;
    }
    const std::string opener = m_settings.getOpener();
    // The spawn call wants non-const pointers and a null at the end. They point into opener and
    // url, which both outlive the call.
    std::vector<char*> argv = {const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    // posix_spawnp searches PATH for a name without a slash, and returns the error number instead
    // of setting errno, hence strerror(rc).
    const int rc = ::posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        engine::logWarning("desktop host: cannot start %s (%s) for %s", opener.c_str(), std::strerror(rc),
                           addressForLog(url).c_str());
        return;
    }
    engine::logInfo("desktop host: opening %s with %s", addressForLog(url).c_str(), opener.c_str());
    // The opener is waited for on a thread of its own, so it leaves no zombie and the frame never waits.
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait, so EINTR tries again; any other failure ends the
        // thread.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

void DesktopHost::answerCamera(int channel)
{
    const std::string& path = m_settings.getCameraPicture();
    if (path.empty()) {
        engine::logInfo("desktop host: no camera picture set (setting cameraPicture)");
        return;
    }
    const auto bytes = engine::FileUtils::readFile(path, kMaxPictureFileBytes);
    // An unreadable file and an empty one end alike: a warning and no callback.
    if (!bytes || bytes->empty()) {
        engine::logWarning("desktop host: cannot read the camera picture %s", path.c_str());
        return;
    }
    const std::string text = ZBase64::Encode(*bytes);
    callbacksOf(channel).picture(text.c_str());
}

void DesktopHost::startPayment(int channel, const std::string& summary, const DevPaymentOrder& order)
{
    const std::string status = m_settings.getPaymentStatus();
    const std::string provider = devPaymentProviderUrl(m_settings.getPaymentProviderUrl(), order.callbackUrl);
    // done may run frames later, so it captures copies of the status, provider and order and does
    // not touch this object. A setting changed after this point does not affect a payment already
    // under way.
    auto done = [channel, status, provider, order](bool confirmed) {
        if (!confirmed) {
            engine::logInfo("desktop host: payment cancelled");
            return;
        }
        // With a provider, success is reported only once it has taken the payment; without one
        // (no loopback address known), the channel says yes on its own and the game server, which
        // heard of no payment, will not confirm the order.
        if (provider.empty()) {
            engine::logInfo("desktop host: no payment provider (setting paymentProviderUrl); success reported unpaid");
            reportPayment(channel, status);
            return;
        }
        payThroughDevProvider(provider, order, [channel, status](bool paid) {
            if (paid)
                reportPayment(channel, status);
        });
    };
    engine::logInfo("desktop host: payment asked: %s", summary.c_str());
    // An installed confirmer decides alone and paymentAutoConfirm is not consulted; it is also
    // responsible for calling done.
    if (m_confirmer) {
        m_confirmer(summary, done);
        return;
    }
    // As a channel's payment screen would, answer on a later frame.
    const bool yes = m_settings.getPaymentAutoConfirm();
    engine::MainThreadQueue::getInstance().post([done, yes] { done(yes); });
}
