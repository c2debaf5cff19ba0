/*
 * Converts parsed JSON values to int or text without throwing on an unexpected type, and wraps
 * jsoncpp's parser and writers. Text enters through parseJsonText, and callers then pick values
 * with memberOf or elementOf, which yield a shared null when there is nothing to find. The two
 * converters turn that null into 0 or an empty string, so a missing field and a null one read
 * alike; hasMember tells them apart. The parser and compact writer settings are built once, on
 * first use, and then only read.
 */
#include "data/JsonModeStyle.h"

#include "data/SaturatingInt.h"

#include <json/reader.h>
#include <json/writer.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

// NaN and out-of-range values are handled before the cast, because converting them to int is
// undefined behaviour. 2.9 gives 2 and -2.9 gives -2.
int realToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value); // truncates toward zero
}

// Compares characters directly, so the result does not depend on the locale and bytes above 127
// are harmless.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The # flag keeps the point and trailing zeros that the trimming below relies on. 100 prints as
// "100.0000000000000", is cut back to "100." and ends as "100.0"; the point stops the loop before
// it reaches the integer's own zeros. Exponent forms, infinities and NaN are returned as printed.
std::string realToText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%#.16g", value);
    std::string text(buffer);
    if (text.find_first_of("eE") != std::string::npos || text.find('.') == std::string::npos)
        return text;
    if (text.back() != '0')
        return text;
    // Keep exactly one zero after the last significant digit: 1.5 -> "1.50", 2 -> "2.0".
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    text += '0';
    return text;
}

const Json::StreamWriterBuilder& compactBuilder()
{
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        b["commentStyle"] = "None";
        return b;
    }();
    return builder;
}

} // namespace

// Reads optional spaces, one optional sign and then digits, stopping at the first other character:
// " -12ab" gives -12, while "ab" or empty text gives 0. The range need not be zero-terminated.
int leadingIntOfText(const char* p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Stopping just past 2147483648 keeps the long long from overflowing on long digit runs,
        // while still letting -2147483648 through exactly.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break; // already out of range; the clamp below decides
    }
    return clampToInt(negative ? -value : value);
}

int asIntModestyle(const Json::Value& value)
{
    switch (value.type()) {
    case Json::intValue:
        return clampToInt(value.asLargestInt());
    case Json::uintValue: {
        const Json::LargestUInt u = value.asLargestUInt();
        // The comparison is made unsigned, before narrowing, so a huge value becomes INT_MAX
        // instead of turning negative.
        return u > static_cast<Json::LargestUInt>(INT_MAX) ? INT_MAX : static_cast<int>(u);
    }
    case Json::realValue:
        return realToInt(value.asDouble());
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (!value.getString(&begin, &end))
            return 0;
        return leadingIntOfText(begin, end);
    }
    default: // null, boolean, array, object
        return 0;
    }
}

std::string asStringModeStyle(const Json::Value& value)
{
    switch (value.type()) {
    case Json::intValue:
        return std::to_string(value.asLargestInt());
    case Json::uintValue:
        return std::to_string(value.asLargestUInt());
    case Json::realValue:
        return realToText(value.asDouble());
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (!value.getString(&begin, &end))
            return std::string();
        // Built from both ends of the range, so a zero byte inside the string does not cut it
        // short.
        return std::string(begin, end);
    }
    case Json::booleanValue:
        return value.asBool() ? "true" : "false";
    default: // null, array, object
        return std::string();
    }
}

std::string writeWireJson(const Json::Value& value)
{
    std::string text = Json::writeString(compactBuilder(), value);
    text += '\n';
    return text;
}

std::string writeStyledJson(const Json::Value& value)
{
    return value.toStyledString();
}

// On failure `out` becomes null, not its former content, and `error` is written only then; it may
// be null.
bool parseJsonText(const std::string& text, Json::Value& out, std::string* error)
{
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder b;
        b["collectComments"] = false;
        b["failIfExtra"] = true; // text after the value means a damaged file or frame
        return b;
    }();
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        begin += 3;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string message;
    Json::Value parsed;
    bool ok = false;
    try {
        ok = reader->parse(begin, end, &parsed, &message);
    } catch (const std::exception& e) {
        // jsoncpp throws on a few pathological inputs (e.g. numbers it cannot represent); treat as bad text.
        message = e.what();
        ok = false;
    }
    if (!ok) {
        out = Json::Value();
        if (error)
            *error = message;
        return false;
    }
    out = std::move(parsed);
    return true;
}

// The result refers into `object` or to the shared null, so it must not outlive `object`. The type
// test comes first because jsoncpp's find rejects values such as arrays and strings.
const Json::Value& memberOf(const Json::Value& object, const char* key)
{
    static const Json::Value null;
    if (!object.isObject())
        return null;
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : null;
}

bool hasMember(const Json::Value& object, const char* key)
{
    return object.isObject() && object.find(key, key + std::char_traits<char>::length(key)) != nullptr;
}

const Json::Value& elementOf(const Json::Value& array, Json::ArrayIndex index)
{
    static const Json::Value null;
    if (!array.isArray() || index >= array.size())
        return null;
    return array[index];
}
