#include "Utf8Check.h"

namespace server {
namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the sequence that starts at `at`, or 0 when it is not a well-formed one. The
// ranges of the second byte after E0, ED, F0 and F4 are what excludes overlong forms, surrogates
// and code points above U+10FFFF.
size_t sequenceLength(std::string_view text, size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0; // a continuation byte, C0, C1, or F5 to FF
    }
    if (text.size() - at < length)
        return 0;
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (!isContinuation(static_cast<unsigned char>(text[at + i])))
            return 0;
    return length;
}

const size_t kMaxPathBytes = 80;

// Appends `name` to a path for the log, cut at a character boundary when the path grows long.
void appendName(std::string& path, const std::string& name)
{
    if (!path.empty())
        path.push_back('.');
    size_t take = 0;
    while (take < name.size() && path.size() + take < kMaxPathBytes) {
        const size_t length = sequenceLength(name, take);
        if (length == 0)
            break; // the caller checked the name; stop rather than loop if it did not
        take += length;
    }
    path.append(name, 0, take);
    if (take < name.size())
        path.append("...");
}

bool find(const Json::Value& value, std::string& path)
{
    switch (value.type()) {
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        // A member's text may hold NUL bytes ("\u0000"), so its length comes from jsoncpp, not from strlen.
        if (!value.getString(&begin, &end))
            return false;
        return !isUtf8(std::string_view(begin, static_cast<size_t>(end - begin)));
    }
    case Json::arrayValue:
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            const size_t mark = path.size();
            path += "[" + std::to_string(i) + "]";
            if (find(value[i], path))
                return true;
            path.resize(mark);
        }
        return false;
    case Json::objectValue:
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string name = it.name();
            const size_t mark = path.size();
            if (!isUtf8(name)) {
                appendName(path, "(a member name)");
                return true;
            }
            appendName(path, name);
            if (find(*it, path))
                return true;
            path.resize(mark);
        }
        return false;
    default:
        return false;
    }
}

} // namespace

bool isUtf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t length = sequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::optional<std::string> findNonUtf8Text(const Json::Value& value)
{
    std::string path;
    if (!find(value, path))
        return std::nullopt;
    return path;
}

} // namespace server
