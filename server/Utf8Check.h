// Utf8Check — whether received text is well-formed UTF-8, and which member of a request breaks it.
// Text a client sends is stored and sent back to other clients inside JSON text, so it must be
// UTF-8 on the way in: no overlong forms, no surrogates (U+D800 to U+DFFF), nothing above
// U+10FFFF, no stray continuation bytes, no sequence cut short, no bytes C0, C1 or F5 to FF.
// Stateless; any thread.
#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>

namespace server {

bool isUtf8(std::string_view text);

// The path of the first member (depth first, in member order) whose text or whose name is not
// UTF-8: "agentuid", "list[2].name"; a bad member name is named by its parent's path and
// "(a member name)". Nothing when every text of `value` is UTF-8. The path holds only names that
// are themselves UTF-8, so it can be logged; it never holds a member's value.
std::optional<std::string> findNonUtf8Text(const Json::Value& value);

} // namespace server
