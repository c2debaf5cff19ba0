// The debug log: one line per message, with its level, to stderr and optionally to a file.
// Safe to call from any thread; lines are never interleaved.
#pragma once

#include <string>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    // Messages below the level are dropped (default Info; SHELVIO_LOG_LEVEL=debug|info|warning|error).
    static void setLevel(LogLevel level);
    static LogLevel getLevel();
    // Also appends every line to the file; an empty path stops writing to it. False when it cannot open.
    [[nodiscard]] static bool setFile(const std::string& path);
    // Silences stderr (tests that provoke many errors); the file and the capture still receive lines.
    static void setStderrEnabled(bool enabled);

    static void write(LogLevel level, const std::string& message);

    // Tests read back what was logged: every line written since the capture started.
    static void startCapture();
    static std::string stopCapture();
};

// printf-style helpers.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
