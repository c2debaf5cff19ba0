// DesktopPlatform: the desktop's host side in one piece: the settings, the host stand-in behind the
// bridge and the analytics writer behind MobClickCpp.
//
// main() makes one with the writable folder, loads the settings file, lets the command line change
// settings(), then calls start(); stop() (or the destructor) takes the host and the sink away again.
// Frame loop only.
#pragma once

#include "DesktopAnalytics.h"
#include "DesktopHost.h"
#include "DesktopSettings.h"

#include <memory>
#include <string>

class DesktopPlatform {
public:
    explicit DesktopPlatform(std::string writablePath);
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    DesktopSettings& settings() { return m_settings; }
    // The settings file in the writable folder (desktop_settings.json); see DesktopSettings::loadFile.
    [[nodiscard]] bool loadSettingsFile();
    std::string settingsFilePath() const;
    // The analytics log: the setting, or "analytics.log" in the writable folder.
    std::string analyticsLogPath() const;

    // Installs the host on the bridge and the analytics writer on MobClickCpp. Analytics that cannot
    // open its log is logged and left off; the host works regardless.
    void start();
    void stop();

    DesktopHost& host() { return m_host; }

private:
    std::string m_writablePath;
    DesktopSettings m_settings;
    DesktopHost m_host;
    std::unique_ptr<DesktopAnalytics> m_analytics;
    bool m_started = false;
};
