// MobClickCpp: the analytics kit as the game calls it. Started once at launch with the application
// key (a setting, 24 lower-case hexadecimal digits) and the channel; then events with an optional
// label, the background and foreground changes, and the end on exit. Everything is handed to the
// AnalyticsSink set by the host; before start, after end or without a sink the calls are dropped.
// A malformed key is logged (never the key itself) and the kit still records locally. Frame loop only.
#pragma once

#include "net/AnalyticsSink.h"

#include <string>

class MobClickCpp {
public:
    // Not owned; set to nullptr before the sink goes away.
    static void setSink(AnalyticsSink* sink);

    static void start(const std::string& appKey, const std::string& channel);
    static void event(const std::string& eventId, const std::string& label = std::string());
    static void enterBackground();
    static void enterForeground();
    static void end();

    static bool isStarted();
    // 24 lower-case hexadecimal digits.
    static bool isValidAppKey(const std::string& appKey);
};
