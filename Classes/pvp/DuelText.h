// FillTextFormat: a UI string-table format with its arguments put in. The table can come with a
// resource update, so its formats are never handed to printf: each "%d", "%i" or "%s" takes the next
// argument in order (an empty text once they run out), "%%" is one '%', and any other '%' stays as
// it is. Pure; any thread.
#pragma once

#include <string>
#include <vector>

inline std::string FillTextFormat(const std::string& format, const std::vector<std::string>& args)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        const char following = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c != '%' || following == '\0') {
            out += c;
            continue;
        }
        if (following == '%') {
            out += '%';
            ++i;
        } else if (following == 'd' || following == 'i' || following == 's') {
            if (next < args.size())
                out += args[next];
            ++next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}
