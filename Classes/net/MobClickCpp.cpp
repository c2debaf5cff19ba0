/*
 * Forwards analytics calls to one host-supplied sink, guarded by two file-level variables: the
 * sink pointer and a started flag. start sets the flag only when a sink is present; end, or
 * removing the sink, clears it. Events and background or foreground changes pass only while both
 * are set.
 */
#include "net/MobClickCpp.h"

#include "engine/Log.h"

namespace {

AnalyticsSink* g_sink = nullptr; // not owned
bool g_started = false;

} // namespace

void MobClickCpp::setSink(AnalyticsSink* sink)
{
    g_sink = sink;
    // A sink set after this receives nothing until start runs again.
    if (!sink)
        g_started = false;
}

bool MobClickCpp::isValidAppKey(const std::string& appKey)
{
    if (appKey.size() != 24)
        return false;
    for (const char c : appKey) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!hex)
            return false;
    }
    return true;
}

void MobClickCpp::start(const std::string& appKey, const std::string& channel)
{
    if (g_started) {
        engine::logWarning("analytics: already started");
        return;
    }
    const bool valid = isValidAppKey(appKey);
    if (!valid)
        engine::logWarning("analytics: the application key setting is %s; events stay local",
                           appKey.empty() ? "not set" : "not 24 lower-case hexadecimal digits");
    if (!g_sink) {
        engine::logDebug("analytics: no sink, nothing is recorded");
        return;
    }
    // Set before onStart, so an event the sink raises from inside onStart is forwarded rather than
    // dropped.
    g_started = true;
    g_sink->onStart(channel, valid);
}

void MobClickCpp::event(const std::string& eventId, const std::string& label)
{
    if (!g_started || !g_sink)
        return;
    g_sink->onEvent(eventId, label);
}

void MobClickCpp::enterBackground()
{
    if (g_started && g_sink)
        g_sink->onBackground();
}

void MobClickCpp::enterForeground()
{
    if (g_started && g_sink)
        g_sink->onForeground();
}

void MobClickCpp::end()
{
    if (!g_started || !g_sink)
        return;
    g_sink->onEnd();
    g_started = false;
}

bool MobClickCpp::isStarted()
{
    return g_started;
}
