#include "engine/Assert.h"

#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine::detail {

bool assertFailed(const char* file, int line, const char* condition, const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    const char* slash = std::strrchr(file, '/');
    char report[1400];
    std::snprintf(report, sizeof report, "%s [programming error: %s failed at %s:%d]", message, condition,
                  slash ? slash + 1 : file, line);
    Log::write(LogLevel::Error, report);
    if (kAssertsAbort) {
        // The log may be kept off stderr (tests that provoke errors): the reason must show anyway.
        std::fprintf(stderr, "%s\n", report);
        std::fflush(stderr);
        std::abort();
    }
    return false;
}

} // namespace engine::detail
