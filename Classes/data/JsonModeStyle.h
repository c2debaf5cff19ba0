// Lenient reading and the wire form of JSON values.
//
// The server and the data files do not agree on whether a number travels as a JSON number or as a
// string, so every field is read through `asIntModestyle` (to a 32-bit signed integer) and
// `asStringModeStyle` (to text). Both accept any kind of value and never fail: a value that has no
// sensible reading gives 0 or "". Values outside the 32-bit range are clamped to it, so a
// counter that overflows on the other side reads as the largest (or smallest) integer instead of
// wrapping to an unrelated number.
//
// `writeWireJson` produces the one serialised form used on the wire and in the local files: no
// white space, object members in ascending byte order of their names, UTF-8 left unescaped, a
// final line feed. `parseJsonText` is the one reader for outside text; it never throws.
// Pure functions; any thread.
#pragma once

#include <json/value.h>

#include <string>

int asIntModestyle(const Json::Value& value);
std::string asStringModeStyle(const Json::Value& value);

// The integer reading of a text as C's atoi reads it (white space, sign, digits), clamped.
int leadingIntOfText(const char* begin, const char* end);

// Compact text plus "\n".
std::string writeWireJson(const Json::Value& value);

// The indented form, for log lines that a developer reads.
std::string writeStyledJson(const Json::Value& value);

// Parses the whole text (a leading UTF-8 byte-order mark is skipped). On failure `out` is null and
// `error`, when given, holds the reader's message.
[[nodiscard]] bool parseJsonText(const std::string& text, Json::Value& out, std::string* error = nullptr);

// The member `key` of an object, or the null value when `object` is not an object or lacks the
// member. jsoncpp's own operator[] refuses (throws) on arrays and scalars; outside values go
// through this instead.
const Json::Value& memberOf(const Json::Value& object, const char* key);

// Whether `object` is an object holding the member `key`; false for every other kind of value.
bool hasMember(const Json::Value& object, const char* key);

// Element `index` of an array, or the null value when `array` is not an array or is shorter.
const Json::Value& elementOf(const Json::Value& array, Json::ArrayIndex index);
