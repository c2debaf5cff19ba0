/*
 * Carries calls from the game to the host platform's Java-style classes and brings the host's
 * answers back. A call turns its channel into a class name, checks that the platform has the
 * method and then makes the call; the result tells only whether the call was made. Answers come in
 * through the deliver functions, which copy the host's text, store it in the bridge or in
 * CLSceneManagerData where it is needed later, and then tell the listener. They run on the frame
 * loop through MainThreadQueue, or at once when the host answers inside the call.
 */
#include "net/CLHostBridge.h"

#include "data/CLSceneManagerData.h"
#include "data/JsonDataManager.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

#include <cstring>

namespace {

// How many host calls are running on this thread; a callback made meanwhile is the host answering
// inside the call.
thread_local int t_callDepth = 0;

// Marks the current thread as being inside a host call for as long as it lives. It counts rather
// than sets a flag, so when a listener makes another host call from inside an answer, the end of
// the inner call does not end the outer one. The destructor also restores the count when a call
// leaves by an exception.
class CallScope {
public:
    CallScope() { ++t_callDepth; }
    ~CallScope() { --t_callDepth; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};

// The JVM descriptor of a String argument; the closing semicolon is part of it.
const char* const kString = "Ljava/lang/String;";

// Joins the argument descriptors without separators, as the JVM expects: {kString, "I"} gives
// "(Ljava/lang/String;I)V". The result defaults to "V", a method that returns nothing.
std::string signatureOf(std::initializer_list<const char*> args, const char* result = "V")
{
    std::string signature = "(";
    for (const char* arg : args)
        signature += arg;
    return signature + ")" + result;
}

} // namespace

// Created on first use and never deleted, so tasks that captured this can still run late in the
// program's life.
CLHostBridge* CLHostBridge::sharedHostBridge()
{
    static CLHostBridge* instance = new CLHostBridge();
    return instance;
}

// An unknown channel gives an empty name, which hasMethod takes as having no such method.
std::string CLHostBridge::getChannelClass(int channel)
{
    switch (channel) {
    case 1: return "com/shelvio/cn/Shelvio";
    case 2: return "com/shelvio/mi/Shelvio";
    case 3: return "com/shelvio/wdj/Shelvio";
    default: return "";
    }
}

// kCurrentChannel stands for the platform number in the static data, read anew on each call; other
// values pass through unchanged.
int CLHostBridge::resolveChannel(int channel) const
{
    return channel == kCurrentChannel ? JsonDataManager::shardJDManager()->getnPlatformId() : channel;
}

HostMethod CLHostBridge::methodOf(int channel, const std::string& name, const std::string& signature,
                                  bool isStatic) const
{
    return HostMethod{getChannelClass(resolveChannel(channel)), name, signature, isStatic};
}

bool CLHostBridge::hasMethod(const std::string& name, const std::string& signature, bool isStatic,
                             int channel) const
{
    const HostMethod method = methodOf(channel, name, signature, isStatic);
    // The order of the tests matters: without a platform there is nothing to ask, and an empty
    // class name is never passed on to it.
    return m_pPlatform && !method.className.empty() && m_pPlatform->hasMethod(method);
}

bool CLHostBridge::callStaticVoid(const std::string& name, const std::string& signature,
                                  const std::vector<HostValue>& args, int channel)
{
    const HostMethod method = methodOf(channel, name, signature, true);
    if (!hasMethod(name, signature, true, channel)) {
        engine::logWarning("NO THIS METHOD %s.%s%s", method.className.c_str(), name.c_str(), signature.c_str());
        return false;
    }
    // Must live until the host call returns, so that deliver recognises an answer given during the
    // call.
    CallScope scope;
    m_pPlatform->callVoidMethod(method, args);
    return true;
}

bool CLHostBridge::callInstanceVoid(const std::string& name, const std::string& signature,
                                    const std::vector<HostValue>& args, int channel)
{
    const std::string className = getChannelClass(resolveChannel(channel));
    // The getter returns an object of its own class, so the signature differs by channel: channel
    // 2 gives "()Lcom/shelvio/mi/Shelvio;".
    const std::string getterSignature = "()L" + className + ";";
    // Both methods are checked before either is called, so getInstance does not run for a method
    // that is missing.
    if (!hasMethod("getInstance", getterSignature, true, channel) || !hasMethod(name, signature, false, channel)) {
        engine::logWarning("NO THIS METHOD %s.%s%s", className.c_str(), name.c_str(), signature.c_str());
        return false;
    }
    // Covers getInstance as well as the method itself, so an answer given in either call is
    // delivered at once.
    CallScope scope;
    if (!m_pPlatform->callGetInstance(methodOf(channel, "getInstance", getterSignature, true))) {
        engine::logWarning("host: %s.getInstance gave no object", className.c_str());
        return false;
    }
    m_pPlatform->callVoidMethod(methodOf(channel, name, signature, false), args);
    return true;
}

bool CLHostBridge::getLoginGameInfo(int channel)
{
    return callStaticVoid("getLoginGameInfo", "()V", {}, channel);
}

bool CLHostBridge::login360()
{
    return callStaticVoid("login360", "()V", {}, 1);
}

bool CLHostBridge::loginMI()
{
    return callStaticVoid("loginMI", "()V", {}, 2);
}

bool CLHostBridge::loginWDJ()
{
    return callStaticVoid("loginWDJ", "()V", {}, 3);
}

bool CLHostBridge::loginChannel(int channel)
{
    // Resolved first, so that kCurrentChannel reaches the login of the real platform. Each login
    // then names its own channel, since its method name goes with that channel's class.
    switch (resolveChannel(channel)) {
    case 1: return login360();
    case 2: return loginMI();
    case 3: return loginWDJ();
    default:
        engine::logWarning("host: no channel login for channel %d", resolveChannel(channel));
        return false;
    }
}

// This form calls a method on the host's instance and passes the address; the form without an
// address calls a static method of the same name. The signature and the static flag keep the two
// apart.
bool CLHostBridge::openWebview(const std::string& url, int channel)
{
    return callInstanceVoid("openWebview", signatureOf({kString}), {HostValue::Text(url)}, channel);
}

bool CLHostBridge::openWebview(int channel)
{
    return callStaticVoid("openWebview", "()V", {}, channel);
}

bool CLHostBridge::openUrl(const std::string& url, int channel)
{
    return callStaticVoid("openUrl", signatureOf({kString}), {HostValue::Text(url)}, channel);
}

bool CLHostBridge::callCamera(int channel)
{
    return callStaticVoid("callCamera", "()V", {}, channel);
}

// Sent to channel 1's class. All eight values travel as text, the amount included, so the
// signature cannot reveal two that were swapped: their order here must match the host method's.
bool CLHostBridge::setpayinfo(const std::string& goodsName, const std::string& goodsId, const std::string& amount,
                              const std::string& playerId, const std::string& accessToken,
                              const std::string& orderId, const std::string& channelUser,
                              const std::string& callbackUrl)
{
    const std::vector<HostValue> args = {HostValue::Text(goodsName),   HostValue::Text(goodsId),
                                         HostValue::Text(amount),      HostValue::Text(playerId),
                                         HostValue::Text(accessToken), HostValue::Text(orderId),
                                         HostValue::Text(channelUser), HostValue::Text(callbackUrl)};
    return callStaticVoid("setpayinfo",
                          signatureOf({kString, kString, kString, kString, kString, kString, kString, kString}),
                          args, 1);
}

// Channel 2's form, with two texts and an integer. Channel 3's form below has the same name but
// one text more, so the argument list alone decides which channel is called.
bool CLHostBridge::buyOnline(const std::string& orderId, const std::string& orderKey, int amount)
{
    return callStaticVoid("buyOnline", signatureOf({kString, kString, "I"}),
                          {HostValue::Text(orderId), HostValue::Text(orderKey), HostValue::Integer(amount)}, 2);
}

bool CLHostBridge::buyOnline(const std::string& orderId, const std::string& playerId,
                             const std::string& goodsName, int amount)
{
    return callStaticVoid("buyOnline", signatureOf({kString, kString, kString, "I"}),
                          {HostValue::Text(orderId), HostValue::Text(playerId), HostValue::Text(goodsName),
                           HostValue::Integer(amount)},
                          3);
}

// Copies at most maxBytes bytes of the host's text, cutting at a UTF-8 character boundary; null
// gives an empty string.
std::string CLHostBridge::cutText(const char* text, size_t maxBytes)
{
    if (!text)
        return std::string();
    // Looking one byte past the limit tells a text that just fits from one that is too long,
    // without reading a huge text to its end.
    size_t length = ::strnlen(text, maxBytes + 1);
    if (length <= maxBytes)
        return std::string(text, length);
    // With a limit of 4, "abc" followed by a two-byte character is 5 bytes long. The byte at 4 is
    // a continuation byte, so the length drops to 3, where the character starts, and "abc" is
    // returned.
    length = maxBytes;
    // Step back over continuation bytes so that no character is split.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return std::string(text, length);
}

void CLHostBridge::deliver(std::function<void()> task)
{
    // The count belongs to the thread, so an answer from another host thread finds 0 and is queued
    // even while the frame loop is inside a call. An answer on the calling thread runs here, and
    // its results are in place before the call returns.
    if (t_callDepth > 0) {
        task();
        return;
    }
    engine::MainThreadQueue::getInstance().post(std::move(task));
}

void CLHostBridge::deliverLoginGameInfo(int channel, int network, const char* client, const char* deviceId)
{
    // The texts are copied while the capture is built, in the host's own call, because its
    // pointers need not last until a queued task runs. The values are stored before the listener
    // is told, so it can read them from the bridge.
    deliver([this, channel, network, client = cutText(client), deviceId = cutText(deviceId)] {
        nNetworkType = network;
        sClientText = client;
        sDeviceId = deviceId;
        engine::logInfo("host: network %d, client \"%s\"", network, client.c_str());
        if (m_pListener)
            m_pListener->onGetLoginGameInfo(channel, network, client, deviceId);
    });
}

void CLHostBridge::deliverLoginGameInfoFail(int channel, int code)
{
    deliver([this, channel, code] {
        engine::logWarning("host: getLoginGameInfo failed (%d)", code);
        if (m_pListener)
            m_pListener->onGetLoginGameInfoFail(channel, code);
    });
}

void CLHostBridge::deliverLoginSdkFail(int channel, int code)
{
    deliver([this, channel, code] {
        engine::logWarning("host: channel login failed (%d)", code);
        if (m_pListener)
            m_pListener->onLoginSdkFail(channel, code);
    });
}

void CLHostBridge::deliverLoginSdkSuccess(int channel, const char* uid, const char* session)
{
    deliver([this, channel, uid = cutText(uid), session = cutText(session)] {
        sChannelUid = uid;
        sChannelSession = session;
        // Counts guest logins too, meaning those with an empty session.
        ++nLoginSuccessCount;
        engine::logInfo("host: channel %d login succeeded (%s)", channel,
                        session.empty() ? "guest" : "with a session");
        if (m_pListener)
            m_pListener->onLoginSdkSuccess(channel, uid, session);
    });
}

void CLHostBridge::deliverPicSuccess(int channel, const char* base64)
{
    std::string picture;
    if (base64) {
        const size_t length = ::strnlen(base64, kMaxPictureBytes + 1);
        // An oversized picture is dropped, not shortened as other texts are, since cut base64
        // would no longer hold the whole image. It then counts as no picture: nothing is stored
        // and the listener is not called.
        if (length > kMaxPictureBytes)
            engine::logError("host: picture of more than %zu bytes dropped", kMaxPictureBytes);
        else
            picture.assign(base64, length);
    }
    if (picture.empty()) {
        engine::logWarning("host: channel %d sent no picture", channel);
        return;
    }
    deliver([this, channel, picture = std::move(picture)] {
        CLSceneManagerData* scene = CLSceneManagerData::sharedSceneManagerData();
        // The picture is stored before the flag is set, so code that sees the flag finds the
        // picture already there.
        scene->setplatHeadPic(picture);
        scene->sethadCallCpp(true);
        engine::logInfo("host: picture of %zu base64 bytes", picture.size());
        if (m_pListener)
            m_pListener->onGetPicSuccess(channel, picture);
    });
}

void CLHostBridge::deliverPaySuccess(int channel, const char* status)
{
    deliver([this, channel, status = cutText(status)] {
        engine::logInfo("host: payment finished: %s", status.c_str());
        if (m_pListener)
            m_pListener->onPaySuccess(channel, status);
        // One object may be registered in both roles; the comparison keeps it from hearing of the
        // same payment twice.
        if (m_pPayListener && m_pPayListener != m_pListener)
            m_pPayListener->onPaySuccess(channel, status);
    });
}

// Without a platform hasMethod is false, so host calls return false until a new one is set.
// Answers that still arrive update the stored values but reach no listener.
void CLHostBridge::reset()
{
    m_pPlatform = nullptr;
    m_pListener = nullptr;
    m_pPayListener = nullptr;
    nNetworkType = 0;
    sClientText.clear();
    sDeviceId.clear();
    sChannelUid.clear();
    sChannelSession.clear();
    nLoginSuccessCount = 0;
}
