// DesktopAnalytics: the analytics kit's writer on the desktop. Appends one compact JSON object per
// record to a log file: {"type":"start","channel":"360","key":true,"ms":...}, then "event" (with
// "id" and, when given, "label"), "background", "foreground" and "end". The key itself is never
// written. Frame loop only.
#pragma once

#include "net/AnalyticsSink.h"

#include <cstdio>
#include <string>

namespace Json {
class Value;
}

class DesktopAnalytics : public AnalyticsSink {
public:
    explicit DesktopAnalytics(std::string path);
    ~DesktopAnalytics() override;
    DesktopAnalytics(const DesktopAnalytics&) = delete;
    DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

    // Opens the log for appending (creating its folder); false when it cannot.
    [[nodiscard]] bool open();
    const std::string& getPath() const { return m_path; }

    void onStart(const std::string& channel, bool hasValidKey) override;
    void onEvent(const std::string& eventId, const std::string& label) override;
    void onBackground() override;
    void onForeground() override;
    void onEnd() override;

private:
    void write(Json::Value& record);

    std::string m_path;
    std::FILE* m_file = nullptr;
};
