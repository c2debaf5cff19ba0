// Arbitrary bytes as JSON text: parsing never throws, every value reads leniently as integer and
// text, and the wire form of whatever parsed parses again to the same value.
#include "data/JsonModeStyle.h"

#include <cstdint>
#include <string>

namespace {

void readAll(const Json::Value& value, int depth)
{
    (void)asIntModestyle(value);
    (void)asStringModeStyle(value);
    if (depth > 64)
        return;
    if (value.isArray()) {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
            readAll(value[i], depth + 1);
    } else if (value.isObject()) {
        for (const std::string& name : value.getMemberNames()) {
            (void)memberOf(value, name.c_str());
            readAll(value[name], depth + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)asIntModestyle(Json::Value(text));
    (void)leadingIntOfText(text.data(), text.data() + text.size());
    Json::Value value;
    if (!parseJsonText(text, value))
        return 0;
    readAll(value, 0);
    const std::string wire = writeWireJson(value);
    Json::Value again;
    if (!parseJsonText(wire, again) || !(again == value))
        __builtin_trap();
    return 0;
}
