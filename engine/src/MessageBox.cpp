/*
 * Logs a message, keeps it in a bounded list and passes it to a presenter if one is set; the
 * shared state has no lock, so its callers must stay on one thread.
 */
#include "engine/MessageBox.h"

#include "engine/Log.h"

namespace engine {

namespace {

struct MessageBoxState {
    std::vector<MessageBoxRecord> records;
    std::function<void(const std::string&, const std::string&)> presenter;
};

MessageBoxState& state()
{
    static MessageBoxState instance;
    return instance;
}

} // namespace

void MessageBox(const std::string& text, const std::string& title)
{
    logWarning("MessageBox [%s]: %s", title.c_str(), text.c_str());
    auto& records = state().records;
    // Makes room by dropping the oldest record.
    if (records.size() >= MessageBoxLog::kMaxRecords)
        records.erase(records.begin());
    records.push_back(MessageBoxRecord{text, title});
    // Called last, so the presenter finds the message already recorded.
    if (state().presenter)
        state().presenter(text, title);
}

const std::vector<MessageBoxRecord>& MessageBoxLog::records()
{
    return state().records;
}

void MessageBoxLog::clear()
{
    state().records.clear();
}

void MessageBoxLog::setPresenter(std::function<void(const std::string&, const std::string&)> presenter)
{
    state().presenter = std::move(presenter);
}

} // namespace engine
