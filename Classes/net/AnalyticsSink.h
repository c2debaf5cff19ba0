// AnalyticsSink: where MobClickCpp's records go (on the desktop, a JSON-lines file). Called on the
// frame loop, in the order the game reported. The application key is never passed on: a sink only
// learns whether a well-formed one was given.
#pragma once

#include <string>

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;

    virtual void onStart(const std::string& channel, bool hasValidKey) = 0;
    // label is empty when the event has none.
    virtual void onEvent(const std::string& eventId, const std::string& label) = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
    virtual void onEnd() = 0;
};
