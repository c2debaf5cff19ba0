// Log — the server's one developer log: timestamped lines to standard error or to a file.
// Owns the open log file. Any thread may write; lines are whole (one mutex-guarded write each).
// Log lines never carry passwords, salts or hashes.
#pragma once

#include <cstdio>
#include <string>

namespace server {

class Log {
public:
    // Sends the log to `path`, appending; an empty path means standard error. False when the file
    // cannot be opened (the log then stays on standard error).
    [[nodiscard]] static bool openFile(const std::string& path);
    static void close();
    // Silences the log (tests and the load driver run thousands of sessions).
    static void setQuiet(bool quiet);
    static void write(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

} // namespace server

#define SLOG(...) ::server::Log::write(__VA_ARGS__)
