// DesktopSettings: the desktop host's settings: what the stand-in for the app's host side answers
// (network facts, the channel login, the camera picture, payments), how it opens web pages, and the
// analytics kit's key and log. Filled from desktop_settings.json in the writable folder, then from
// the host members of the `--settings` file (both read by SettingsFile), and by setFromText (the
// same keys as the files). Plain value type; frame loop only.
//
// File: one JSON object, e.g. {"channelUserId":"u1","channelSession":"","headless":true}. Unknown
// keys, run options and values of the wrong type are logged and ignored; a missing file leaves the
// defaults.
#pragma once

#include <json/value.h>

#include <string>

class DesktopSettings {
public:
    static constexpr const char* kFileName = "desktop_settings.json";

    // Applies the file's values over the current ones. True when the file is missing or was read;
    // false (values unchanged) when it exists but is not a JSON object.
    [[nodiscard]] bool loadFile(const std::string& path);
    // Written owner-only, since it may hold the channel session and the application key.
    [[nodiscard]] bool saveFile(const std::string& path) const;
    // One setting from text; false for an unknown key or a value that does not fit its type.
    [[nodiscard]] bool setFromText(const std::string& key, const std::string& value);
    Json::Value toJson() const;
    // One setting from a file's value; false (unchanged) for an unknown key or a value of the wrong type.
    [[nodiscard]] bool set(const std::string& key, const Json::Value& value) { return apply(key, value); }
    // Applies each member of an object; false when one was refused (the others still apply).
    [[nodiscard]] bool setAll(const Json::Value& members);
    static bool isSetting(const std::string& key);

    int getNetworkType() const { return m_networkType; }
    void setNetworkType(int value) { m_networkType = value; }
    const std::string& getClientText() const { return m_clientText; }
    void setClientText(const std::string& value) { m_clientText = value; }
    // The channel login's answer; an empty session logs in as a guest through the account file.
    const std::string& getChannelUserId() const { return m_channelUserId; }
    void setChannelUserId(const std::string& value) { m_channelUserId = value; }
    const std::string& getChannelSession() const { return m_channelSession; }
    void setChannelSession(const std::string& value) { m_channelSession = value; }
    // A picture file handed back by the camera; empty means the camera gives nothing.
    const std::string& getCameraPicture() const { return m_cameraPicture; }
    void setCameraPicture(const std::string& value) { m_cameraPicture = value; }
    const std::string& getAnalyticsAppKey() const { return m_analyticsAppKey; }
    void setAnalyticsAppKey(const std::string& value) { m_analyticsAppKey = value; }
    // The analytics log; empty means "analytics.log" in the writable folder.
    const std::string& getAnalyticsLog() const { return m_analyticsLog; }
    void setAnalyticsLog(const std::string& value) { m_analyticsLog = value; }
    // Headless runs log the pages they would open instead of starting the opener.
    bool getHeadless() const { return m_headless; }
    void setHeadless(bool value) { m_headless = value; }
    // The program that opens a web address, found along PATH, given the address as its only argument.
    const std::string& getOpener() const { return m_opener; }
    void setOpener(const std::string& value) { m_opener = value; }
    // Without a confirmation presenter, whether the development payment channel says yes.
    bool getPaymentAutoConfirm() const { return m_paymentAutoConfirm; }
    void setPaymentAutoConfirm(bool value) { m_paymentAutoConfirm = value; }
    const std::string& getPaymentStatus() const { return m_paymentStatus; }
    void setPaymentStatus(const std::string& value) { m_paymentStatus = value; }
    // The development payment provider (POST, loopback only); empty means the pay path beside the
    // order's notification address on the game server's HTTP port.
    const std::string& getPaymentProviderUrl() const { return m_paymentProviderUrl; }
    void setPaymentProviderUrl(const std::string& value) { m_paymentProviderUrl = value; }
    // The page of the prize notice web view (opened without an address by the game).
    const std::string& getPrizeNoticeUrl() const { return m_prizeNoticeUrl; }
    void setPrizeNoticeUrl(const std::string& value) { m_prizeNoticeUrl = value; }

private:
    [[nodiscard]] bool apply(const std::string& key, const Json::Value& value);

    int m_networkType = 1;
    std::string m_clientText = "Shelvio Desktop";
    std::string m_channelUserId;
    std::string m_channelSession;
    std::string m_cameraPicture;
    std::string m_analyticsAppKey;
    std::string m_analyticsLog;
    bool m_headless = false;
    std::string m_opener = "xdg-open";
    bool m_paymentAutoConfirm = true;
    std::string m_paymentStatus = "success";
    std::string m_paymentProviderUrl;
    std::string m_prizeNoticeUrl;
};
