// CLHostBridge: the one way between the game and the app's host side.
//
// Calls: each typed method picks the host class of the store channel (1 "com/shelvio/cn/Shelvio",
// 2 "com/shelvio/mi/Shelvio", 3 "com/shelvio/wdj/Shelvio"; by default the platform identifier of
// the static data), asks the HostPlatform whether the class has the method, and calls it; a method
// the class lacks is logged "NO THIS METHOD" and skipped. Each returns whether the call was made.
//
// Callbacks: the host answers through the native callbacks of CLHostNative.h, which hand their
// values to deliver*. Texts are cut to 127 bytes (at a UTF-8 character boundary); the picture is
// kept whole up to kMaxPictureBytes, since a cut picture would not decode. A callback made while a
// host call is running on the same thread (the host answering at once, as getLoginGameInfo does)
// takes effect before that call returns; any other callback, from any thread, is queued for the frame
// loop and takes effect when MainThreadQueue is drained there.
//
// Effects: the login facts and the channel's user id and session are kept here for the login
// request; the picture goes to the scene manager's platHeadPic with hadCallCpp set; then the
// listener, if any, is told. Singleton (sharedHostBridge), frame loop only apart from deliver*.
#pragma once

#include "net/CLHostListener.h"
#include "net/HostPlatform.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CLHostBridge {
public:
    static constexpr size_t kMaxTextBytes = 127;
    static constexpr size_t kMaxPictureBytes = 16u * 1024u * 1024u;
    static constexpr int kCurrentChannel = -1; // the static data's platform identifier

    static CLHostBridge* sharedHostBridge();

    // Neither is owned; both must outlive their use (or be set back to nullptr).
    void setHostPlatform(HostPlatform* platform) { m_pPlatform = platform; }
    HostPlatform* getHostPlatform() const { return m_pPlatform; }
    void setListener(CLHostListener* listener) { m_pListener = listener; }
    // The payment flow's own listener, told of payment callbacks besides the listener above (the
    // login scene's slot must not take the shop's callbacks away).
    void setPayListener(CLHostListener* listener) { m_pPayListener = listener; }

    // The host class of a channel, or "" for 0 and unknown numbers.
    static std::string getChannelClass(int channel);

    // ---- calls (frame loop) ----
    bool hasMethod(const std::string& name, const std::string& signature, bool isStatic = true,
                   int channel = kCurrentChannel) const;
    bool callStaticVoid(const std::string& name, const std::string& signature,
                        const std::vector<HostValue>& args = {}, int channel = kCurrentChannel);
    // getInstance first, then the instance method on what it returned.
    bool callInstanceVoid(const std::string& name, const std::string& signature,
                          const std::vector<HostValue>& args = {}, int channel = kCurrentChannel);

    bool getLoginGameInfo(int channel = kCurrentChannel);
    bool login360();
    bool loginMI();
    bool loginWDJ();
    // The login method of the channel: login360, loginMI or loginWDJ.
    bool loginChannel(int channel = kCurrentChannel);
    bool openWebview(const std::string& url, int channel = kCurrentChannel); // instance method
    bool openWebview(int channel = kCurrentChannel);                         // the prize notice page
    bool openUrl(const std::string& url, int channel = kCurrentChannel);
    bool callCamera(int channel = kCurrentChannel);
    // Channel 1: goods name, goods id, amount, player id, access token, order id, channel user, callback URL.
    bool setpayinfo(const std::string& goodsName, const std::string& goodsId, const std::string& amount,
                    const std::string& playerId, const std::string& accessToken, const std::string& orderId,
                    const std::string& channelUser, const std::string& callbackUrl);
    // Channel 2: order id, order key, amount.
    bool buyOnline(const std::string& orderId, const std::string& orderKey, int amount);
    // Channel 3: order id, player id, goods name, amount.
    bool buyOnline(const std::string& orderId, const std::string& playerId, const std::string& goodsName,
                   int amount);

    // ---- callbacks (any thread) ----
    void deliverLoginGameInfo(int channel, int network, const char* client, const char* deviceId);
    void deliverLoginGameInfoFail(int channel, int code);
    void deliverLoginSdkFail(int channel, int code);
    void deliverLoginSdkSuccess(int channel, const char* uid, const char* session);
    void deliverPicSuccess(int channel, const char* base64);
    void deliverPaySuccess(int channel, const char* status);

    // ---- what the callbacks stored (frame loop) ----
    int getnNetworkType() const { return nNetworkType; }
    const std::string& getsClientText() const { return sClientText; }
    const std::string& getsDeviceId() const { return sDeviceId; }
    const std::string& getsChannelUid() const { return sChannelUid; }
    const std::string& getsChannelSession() const { return sChannelSession; }
    int getnLoginSuccessCount() const { return nLoginSuccessCount; }

    // The longest prefix of text of at most maxBytes that does not split a UTF-8 character.
    static std::string cutText(const char* text, size_t maxBytes = kMaxTextBytes);

    // Back to the start state (tests only): no platform, no listener, nothing stored.
    void reset();

private:
    CLHostBridge() = default;

    int resolveChannel(int channel) const;
    HostMethod methodOf(int channel, const std::string& name, const std::string& signature, bool isStatic) const;
    // Runs task now when a host call is running on this thread, else on the frame loop.
    void deliver(std::function<void()> task);

    HostPlatform* m_pPlatform = nullptr;  // not owned
    CLHostListener* m_pListener = nullptr; // not owned
    CLHostListener* m_pPayListener = nullptr; // not owned

    int nNetworkType = 0;
    std::string sClientText;
    std::string sDeviceId;
    std::string sChannelUid;
    std::string sChannelSession;
    int nLoginSuccessCount = 0;
};
