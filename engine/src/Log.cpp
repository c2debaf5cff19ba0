/*
 * Writes levelled log lines to stderr, a file and an in-memory capture, each of which can be on or
 * off. The logDebug to logError functions format their arguments and pass the text to Log::write,
 * which adds the level and a newline. All settings sit in one state object behind a mutex that is
 * not recursive, so code holding it must not call back into Log.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    LogLevel level = LogLevel::Info;
    FILE* file = nullptr;
    bool toStderr = true;
    bool capturing = false;
    std::string captured;

    LogState()
    {
        // Read once, when the state is first used. Any other value, "info" included, leaves the
        // level at Info.
        if (const char* env = std::getenv("SHELVIO_LOG_LEVEL")) {
            if (!std::strcmp(env, "debug")) level = LogLevel::Debug;
            else if (!std::strcmp(env, "warning")) level = LogLevel::Warning;
            else if (!std::strcmp(env, "error")) level = LogLevel::Error;
        }
    }
};

LogState& state()
{
    // Built on first use, so logging also works from the constructors of other static objects.
    static LogState s;
    return s;
}

const char* levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void writeFormatted(LogLevel level, const char* format, va_list args)
{
    // Drops the message before formatting it. getLevel releases the mutex on return, so Log::write
    // can take it again below.
    if (level < Log::getLevel())
        return;
    char buffer[2048];
    // The buffer holds 2047 characters and the terminator; longer text is cut, whereas a direct
    // Log::write has no such limit.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    Log::write(level, buffer);
}

} // namespace

void Log::setLevel(LogLevel level)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().level = level;
}

LogLevel Log::getLevel()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().level;
}

bool Log::setFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().file) {
        std::fclose(state().file);
        // The old file is closed before the new one is opened, so a failed open leaves no log
        // file; an empty path just closes.
        state().file = nullptr;
    }
    if (path.empty())
        return true;
    state().file = std::fopen(path.c_str(), "a");
    return state().file != nullptr;
}

void Log::setStderrEnabled(bool enabled)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().toStderr = enabled;
}

void Log::write(LogLevel level, const std::string& message)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (level < s.level)
        return;
    std::string line = std::string("[") + levelName(level) + "] " + message;
    // A message that already ends in a newline does not get a second one.
    if (line.empty() || line.back() != '\n')
        line += '\n';
    if (s.toStderr)
        std::fputs(line.c_str(), stderr);
    if (s.file) {
        std::fputs(line.c_str(), s.file);
        // Flushed per line, so lines already written survive if the process dies.
        std::fflush(s.file);
    }
    if (s.capturing)
        s.captured += line;
}

void Log::startCapture()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().capturing = true;
    state().captured.clear();
}

std::string Log::stopCapture()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().capturing = false;
    std::string out;
    // Hands over the text and leaves the stored capture empty.
    out.swap(state().captured);
    return out;
}

// Variadic arguments cannot be passed on directly, so each function needs its own va_start and
// va_end around the shared formatter.
#define SHELVIO_LOG_FN(name, level)                                                                \
    void name(const char* format, ...)                                                             \
    {                                                                                              \
        va_list args;                                                                              \
        va_start(args, format);                                                                    \
        writeFormatted(level, format, args);                                                       \
        va_end(args);                                                                              \
    }
SHELVIO_LOG_FN(logDebug, LogLevel::Debug)
SHELVIO_LOG_FN(logInfo, LogLevel::Info)
SHELVIO_LOG_FN(logWarning, LogLevel::Warning)
SHELVIO_LOG_FN(logError, LogLevel::Error)
#undef SHELVIO_LOG_FN

} // namespace engine
