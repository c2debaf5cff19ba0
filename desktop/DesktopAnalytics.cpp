/*
 * Turns analytics callbacks into lines of a JSON log. The callback methods each build a small
 * object and pass it to one shared write(), which stamps the time and appends the line. open() has
 * to succeed first; until then m_file is null and records are dropped silently.
 */
#include "DesktopAnalytics.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <json/value.h>
#include <json/writer.h>

#include <chrono>
#include <filesystem>

DesktopAnalytics::DesktopAnalytics(std::string path) : m_path(std::move(path)) {}

DesktopAnalytics::~DesktopAnalytics()
{
    if (m_file)
        std::fclose(m_file);
}

bool DesktopAnalytics::open()
{
    if (m_file)
        return true;
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    if (!folder.empty() && !engine::FileUtils::createDirectories(folder.string()))
        engine::logWarning("analytics: cannot make %s", folder.string().c_str());
    // Append mode keeps the records of earlier runs, and "e" closes the descriptor on exec, so a
    // spawned program does not inherit the log.
    m_file = std::fopen(m_path.c_str(), "ae");
    if (!m_file)
        engine::logError("analytics: cannot open %s", m_path.c_str());
    return m_file != nullptr;
}

void DesktopAnalytics::write(Json::Value& record)
{
    if (!m_file)
        return;
    // The stamp, wall-clock milliseconds since the epoch, goes into the caller's object, which is
    // why record is not const.
    record["ms"] = static_cast<Json::Int64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
    Json::StreamWriterBuilder builder;
    // Empty indentation keeps a record on one line, so the newline added below separates records.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    const std::string line = Json::writeString(builder, record) + "\n";
    std::fwrite(line.data(), 1, line.size(), m_file);
    // Flushed per record, so lines already written survive a crash of the process.
    std::fflush(m_file);
}

void DesktopAnalytics::onStart(const std::string& channel, bool hasValidKey)
{
    Json::Value record(Json::objectValue);
    record["type"] = "start";
    record["channel"] = channel;
    record["key"] = hasValidKey;
    write(record);
}

void DesktopAnalytics::onEvent(const std::string& eventId, const std::string& label)
{
    Json::Value record(Json::objectValue);
    record["type"] = "event";
    record["id"] = eventId;
    if (!label.empty())
        record["label"] = label;
    write(record);
}

void DesktopAnalytics::onBackground()
{
    Json::Value record(Json::objectValue);
    record["type"] = "background";
    write(record);
}

void DesktopAnalytics::onForeground()
{
    Json::Value record(Json::objectValue);
    record["type"] = "foreground";
    write(record);
}

void DesktopAnalytics::onEnd()
{
    Json::Value record(Json::objectValue);
    record["type"] = "end";
    write(record);
}
