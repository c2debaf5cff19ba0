// Reading the engine's JSON files (layouts, armatures, the font mapping): one call that parses the
// whole text with comments allowed and not kept, and with nesting bounded, so that a hostile file
// cannot run the parser's recursion off the stack. Private to the engine; any thread.
#pragma once

#include <json/json.h>

#include <string>

namespace engine {

// Parses `text` into `root`. False, with jsoncpp's reason in `error`, when it is not JSON or nests
// deeper than `depthLimit`; `root` is then unspecified.
bool parseJsonText(const std::string& text, int depthLimit, Json::Value& root, std::string& error);

} // namespace engine
