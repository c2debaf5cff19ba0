// DesktopHost: the desktop's stand-in for the app's host side, answering every host method the game
// calls on the three channel classes.
//
// - getLoginGameInfo: answers at once with the network type and client text of the settings and a
//   device id made on first use and kept in the writable folder ("device_id").
// - login360 / loginMI / loginWDJ: succeed at once with the settings' channel user id and session
//   (an empty session is a guest account).
// - openWebview / openUrl: start the opener (xdg-open by default) with the address as its only
//   argument, no shell involved, or only log it when headless. Only http and https addresses of
//   printable characters are opened; anything else is refused with a log line. Log lines leave out
//   the address's query, which may carry a one-time login code.
// - callCamera: hands back the settings' picture file as base64; without one nothing comes back.
// - setpayinfo / buyOnline: a development payment channel. The player confirms through the
//   presenter the program installed, or the settings decide; on yes the channel asks the development
//   payment provider to pay the order (DevPaymentClient) and, once the provider has taken it, the
//   channel's payment callback follows on a later frame; on no, or when the provider refuses,
//   nothing does.
// - getInstance: the host object exists.
// Frame loop only. The settings are read at each call, so changes take effect at once.
#pragma once

#include "DesktopSettings.h"
#include "DevPaymentClient.h"

#include "net/HostPlatform.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class DesktopHost : public HostPlatform {
public:
    // settings: not owned; must outlive the host.
    DesktopHost(const DesktopSettings& settings, std::string writablePath);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Makes this the bridge's host platform; the destructor undoes it.
    void install();

    bool hasMethod(const HostMethod& method) const override;
    void callVoidMethod(const HostMethod& method, const std::vector<HostValue>& args) override;
    bool callGetInstance(const HostMethod& method) override;

    // The device id, made on first use and kept in the writable folder.
    std::string getDeviceId();

    // done(true) confirms the payment, done(false) cancels it; may be called on a later frame.
    using PaymentConfirmer = std::function<void(const std::string& summary, std::function<void(bool)> done)>;
    void setPaymentConfirmer(PaymentConfirmer confirmer) { m_confirmer = std::move(confirmer); }

    // Every address accepted for opening, in order (headless or not).
    const std::vector<std::string>& getOpenedUrls() const { return m_openedUrls; }
    // True for the addresses openAddress accepts.
    static bool isOpenableUrl(const std::string& url);

private:
    using Handler = std::function<void(int channel, const std::vector<HostValue>& args)>;
    static std::string keyOf(const HostMethod& method);
    void addMethod(int channel, const std::string& name, const std::string& signature, bool isStatic, Handler handler);
    void registerMethods();

    void answerLoginGameInfo(int channel);
    void answerLogin(int channel);
    void openAddress(const std::string& url);
    void answerCamera(int channel);
    void startPayment(int channel, const std::string& summary, const DevPaymentOrder& order);

    const DesktopSettings& m_settings; // not owned
    std::string m_writablePath;
    std::string m_deviceId;
    std::map<std::string, Handler> m_methods;
    PaymentConfirmer m_confirmer;
    std::vector<std::string> m_openedUrls;
    bool m_installed = false;
};
