// The engine's message box: a blocking notice on a phone, here a log line plus a record that tests
// read back. A presenter set by the host (the desktop may show a window) is called as well.
// Frame-loop only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct MessageBoxRecord {
    std::string text;
    std::string title;
};

void MessageBox(const std::string& text, const std::string& title);

class MessageBoxLog {
public:
    static const std::vector<MessageBoxRecord>& records();
    static void clear();
    static void setPresenter(std::function<void(const std::string& text, const std::string& title)> presenter);

    static constexpr size_t kMaxRecords = 256; // the oldest are dropped beyond this
};

} // namespace engine
