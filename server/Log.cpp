/*
 * Formats each line on the caller's stack, then takes one mutex to pick the target and write it.
 * The same mutex guards opening, closing and silencing, so the file cannot be closed under a
 * writer.
 */
#include "Log.h"

#include <cstdarg>
#include <ctime>
#include <mutex>
#include <sys/time.h>

namespace server {
namespace {

std::mutex g_mutex;
FILE* g_file = nullptr;
bool g_quiet = false;

} // namespace

bool Log::openFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file) {
        // The old file is closed before the new one is tried, so a failed open does not fall back
        // to it.
        std::fclose(g_file);
        g_file = nullptr;
    }
    if (path.empty())
        return true;
    g_file = std::fopen(path.c_str(), "a");
    return g_file != nullptr;
}

void Log::close()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_file)
        std::fclose(g_file);
    g_file = nullptr;
}

void Log::setQuiet(bool quiet)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_quiet = quiet;
}

void Log::write(const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    // Cuts a longer text at 2047 characters and still ends it with a null.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Texts from clients end up in log lines: no control character may forge or break a line.
    for (char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
            *c = '?';

    timeval now {};
    gettimeofday(&now, nullptr);
    tm parts {};
    // Times are UTC.
    gmtime_r(&now.tv_sec, &parts);

    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_quiet)
        return;
    FILE* out = g_file ? g_file : stderr;
    std::fprintf(out, "%02d:%02d:%02d.%03d %s\n", parts.tm_hour, parts.tm_min, parts.tm_sec,
        static_cast<int>(now.tv_usec / 1000), text);
    std::fflush(out);
}

} // namespace server
