/*
 * Turns received text into jsoncpp values and back, and reads members leniently or strictly.
 * parse() and write() take their settings from builders set up once. The readers that take a key
 * ask has() first and then go by the JSON type, so a missing member or a non-object never reaches
 * jsoncpp's operator[]. toInt() bends what it can into int range, while readWholeNumber() refuses
 * whatever is not exactly a whole int.
 */
#include "WireJson.h"

#include <cctype>
#include <climits>
#include <memory>

namespace server::wire {
namespace {

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int clampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// atoi-like: optional white space and sign, then digits; stops at the first other character.
int textToInt(const std::string& text)
{
    // Text without digits leaves the value at 0, so "abc" reads as 0 and not as a caller's
    // fallback; " -12x" reads as -12.
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        // Stopping here keeps long text from overflowing `value`, yet lets 2147483648 through
        // whole, so that its negative is exactly INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    return clampToInt(negative ? -value : value);
}

const Json::StreamWriterBuilder& writerBuilder()
{
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["commentStyle"] = "None";
        b["emitUTF8"] = true;
        return b;
    }();
    return builder;
}

} // namespace

bool parse(std::string_view text, Json::Value& out, std::string* error)
{
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder b;
        b["collectComments"] = false;
        b["allowComments"] = false;
        // Anything but white space after the document fails the parse, so two documents in one
        // body are refused.
        b["failIfExtra"] = true;
        // A repeated name is accepted, and the last value given for it wins.
        b["rejectDupKeys"] = false;
        b["stackLimit"] = 64;
        return b;
    }();
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string message;
    // Parsed into a local first, so `out` keeps its old value when the parse fails.
    Json::Value value;
    bool ok = false;
    try {
        // jsoncpp throws (instead of failing) when the nesting limit is passed.
        ok = reader->parse(text.data(), text.data() + text.size(), &value, &message);
    } catch (const std::exception& e) {
        message = e.what();
        ok = false;
    }
    if (!ok) {
        if (error)
            *error = message;
        return false;
    }
    out = std::move(value);
    return true;
}

std::string write(const Json::Value& value)
{
    std::string text = Json::writeString(writerBuilder(), value);
    text.push_back('\n');
    return text;
}

int toInt(const Json::Value& value, int fallback)
{
    switch (value.type()) {
    case Json::intValue:
        return clampToInt(value.asLargestInt());
    case Json::uintValue:
        return value.asLargestUInt() > INT_MAX ? INT_MAX : static_cast<int>(value.asLargestUInt());
    case Json::realValue: {
        const double d = value.asDouble();
        // Only NaN differs from itself; it has no integer value to convert to.
        if (!(d == d))
            return fallback;
        // The limits are tested before the cast, because converting a double outside int range is
        // undefined. Inside them the fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
        if (d >= static_cast<double>(INT_MAX))
            return INT_MAX;
        if (d <= static_cast<double>(INT_MIN))
            return INT_MIN;
        return static_cast<int>(d);
    }
    case Json::stringValue:
        return textToInt(value.asString());
    case Json::booleanValue:
        return value.asBool() ? 1 : 0;
    // Null, arrays and objects end here, so a member that is present but null reads like a missing
    // one in readInt().
    default:
        return fallback;
    }
}

int readInt(const Json::Value& object, const char* key, int fallback)
{
    if (!has(object, key))
        return fallback;
    return toInt(object[key], fallback);
}

bool readWholeNumber(const Json::Value& object, const char* key, int& out)
{
    if (!has(object, key))
        return false;
    const Json::Value& value = object[key];
    switch (value.type()) {
    case Json::intValue:
        if (value.asLargestInt() < INT_MIN || value.asLargestInt() > INT_MAX)
            return false;
        out = static_cast<int>(value.asLargestInt());
        return true;
    case Json::uintValue:
        if (value.asLargestUInt() > static_cast<Json::LargestUInt>(INT_MAX))
            return false;
        out = static_cast<int>(value.asLargestUInt());
        return true;
    case Json::realValue: {
        const double d = value.asDouble();
        // The range test comes first: it refuses NaN and keeps the cast to long long defined. The
        // cast then exposes a fraction: 12.0 passes, while 12.5 becomes 12, differs and is
        // refused.
        if (!(d >= static_cast<double>(INT_MIN) && d <= static_cast<double>(INT_MAX)) || d != static_cast<double>(static_cast<long long>(d)))
            return false;
        out = static_cast<int>(d);
        return true;
    }
    case Json::stringValue: {
        const std::string text = value.asString();
        size_t at = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
        // Empty text and a lone sign have no digits left and fail. Ten digits are enough for
        // 2147483647; longer text is refused even when it only has leading zeros, so std::stoll
        // cannot go out of range below.
        if (at == text.size() || text.size() - at > 10)
            return false;
        for (size_t i = at; i < text.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
        const long long number = std::stoll(text);
        // Ten digits can still exceed int: 9999999999 fits long long and is refused here.
        if (number < INT_MIN || number > INT_MAX)
            return false;
        out = static_cast<int>(number);
        return true;
    }
    default:
        return false;
    }
}

std::string readString(const Json::Value& object, const char* key)
{
    if (!has(object, key))
        return {};
    const Json::Value& value = object[key];
    switch (value.type()) {
    case Json::stringValue:
        return value.asString();
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    // Booleans come back as "true" or "false".
    case Json::booleanValue:
        return value.asString();
    default:
        return {};
    }
}

bool has(const Json::Value& object, const char* key)
{
    // The type test must come first, since jsoncpp does not allow isMember() on a number, text or
    // array. A member holding null counts as present.
    return object.isObject() && object.isMember(key);
}

} // namespace server::wire
