/*
 * Connects the settings, the host and the analytics writer to the process-wide bridge and
 * MobClickCpp, and disconnects them again. m_started makes a repeated start() or stop() do
 * nothing.
 */
#include "DesktopPlatform.h"

#include "net/CLHostBridge.h"
#include "net/MobClickCpp.h"

#include "engine/Log.h"

namespace {

std::string withSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

// m_host is built from m_settings and the slash-ended m_writablePath, so both must stay declared
// before it in the class.
DesktopPlatform::DesktopPlatform(std::string writablePath)
    : m_writablePath(withSlash(std::move(writablePath))), m_host(m_settings, m_writablePath)
{
}

DesktopPlatform::~DesktopPlatform()
{
    stop();
}

std::string DesktopPlatform::settingsFilePath() const
{
    return m_writablePath + DesktopSettings::kFileName;
}

bool DesktopPlatform::loadSettingsFile()
{
    return m_settings.loadFile(settingsFilePath());
}

std::string DesktopPlatform::analyticsLogPath() const
{
    return m_settings.getAnalyticsLog().empty() ? m_writablePath + "analytics.log" : m_settings.getAnalyticsLog();
}

void DesktopPlatform::start()
{
    if (m_started)
        return;
    m_host.install();
    m_analytics = std::make_unique<DesktopAnalytics>(analyticsLogPath());
    // Only a writer whose log opened becomes the sink; otherwise m_analytics is null again, which
    // tells stop() to leave the sink alone.
    if (m_analytics->open())
        MobClickCpp::setSink(m_analytics.get());
    else
        m_analytics.reset();
    m_started = true;
}

void DesktopPlatform::stop()
{
    if (!m_started)
        return;
    // The sink was set as a raw pointer, so it is cleared before the writer is destroyed.
    if (m_analytics)
        MobClickCpp::setSink(nullptr);
    m_analytics.reset();
    if (CLHostBridge::sharedHostBridge()->getHostPlatform() == &m_host)
        CLHostBridge::sharedHostBridge()->setHostPlatform(nullptr);
    m_started = false;
}
