// WireJson — the JSON text of the game protocol: parsing received bodies and writing the compact
// form (no white space, members in ascending byte order of their names, a final line feed), plus
// the lenient readers that accept a number written as text and text written as a number.
// Stateless; any thread.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace server::wire {

// Parses one JSON document. False (and `error` filled) for anything that is not a whole, valid
// document; nesting deeper than 64 levels is refused.
[[nodiscard]] bool parse(std::string_view text, Json::Value& out, std::string* error = nullptr);

// Compact text of `value` followed by "\n".
std::string write(const Json::Value& value);

// The integer value of member `key`: numbers are converted (clamped to int), texts read like atoi
// (leading white space, sign, digits), booleans as 0/1; anything else gives `fallback`.
int readInt(const Json::Value& object, const char* key, int fallback = 0);
int toInt(const Json::Value& value, int fallback = 0);
// The value of member `key` where it must be a whole number: an integral JSON number, or a text of
// an optional sign and digits only, within int range. False (and `out` untouched) for anything
// else: a missing member, a fraction, a boolean, null, an array, an object or any other text.
[[nodiscard]] bool readWholeNumber(const Json::Value& object, const char* key, int& out);
// The text of member `key`: numbers are written in decimal; anything else gives "".
std::string readString(const Json::Value& object, const char* key);
// True when `object` is an object holding member `key`.
bool has(const Json::Value& object, const char* key);

} // namespace server::wire
