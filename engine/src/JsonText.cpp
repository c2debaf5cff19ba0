/*
 * Sets up a jsoncpp reader for each call and passes it the text's exact byte range, so no
 * terminating zero is needed.
 */
#include "JsonText.h"

#include <memory>

namespace engine {

bool parseJsonText(const std::string& text, int depthLimit, Json::Value& root, std::string& error)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = depthLimit;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return reader->parse(text.data(), text.data() + text.size(), &root, &error);
}

} // namespace engine
