/*
 * Turns plist-style XML into a tree of PropertyList values and reads it back through converting
 * accessors. parse() loads the XML, steps past an optional plist wrapper and hands one element to
 * PropertyListParser, which recurses through arrays and dicts. The first failure is logged and
 * unwinds the whole recursion, so the caller gets either a complete tree or nothing.
 */
#include "engine/PropertyList.h"

#include "engine/Log.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

class PropertyListParser {
public:
    explicit PropertyListParser(const std::string& origin) : m_origin(origin) {}

    bool parseValue(const tinyxml2::XMLElement* element, int depth, PropertyList& out)
    {
        // Bounds the recursion. The root has depth 0 and each array or dict adds one, so a value
        // exactly at the limit is still accepted.
        if (depth > PropertyList::kMaxDepth)
            return fail("nesting deeper than %d", PropertyList::kMaxDepth);
        const char* name = element->Name();
        const char* text = element->GetText();
        if (!std::strcmp(name, "dict"))
            return parseDict(element, depth, out);
        if (!std::strcmp(name, "array")) {
            out.m_type = PropertyList::Type::Array;
            for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
                // The child is filled in place. The reference from back() stays valid because the
                // recursion grows only the child's own containers.
                out.m_array.emplace_back();
                if (!parseValue(child, depth + 1, out.m_array.back()))
                    return false;
            }
            return true;
        }
        if (!std::strcmp(name, "string") || !std::strcmp(name, "date") || !std::strcmp(name, "data")) {
            out.m_type = PropertyList::Type::String;
            // Dates and data keep their text as written, with no decoding. GetText() returns null
            // for an element without text.
            out.m_text = text ? text : "";
            return true;
        }
        if (!std::strcmp(name, "integer") || !std::strcmp(name, "real")) {
            out.m_type = !std::strcmp(name, "integer") ? PropertyList::Type::Integer : PropertyList::Type::Real;
            out.m_text = text ? text : "";
            char* end = nullptr;
            // strtod sets errno on a range error but never clears it, so a stale ERANGE would
            // reject a good number.
            errno = 0;
            out.m_number = std::strtod(out.m_text.c_str(), &end);
            // The whole text must be a number: "12px" stops at the p and fails, while "inf"
            // converts but is not finite.
            if (out.m_text.empty() || errno == ERANGE || !std::isfinite(out.m_number) || (end && *end))
                return fail("bad number \"%s\"", out.m_text.c_str());
            return true;
        }
        if (!std::strcmp(name, "true") || !std::strcmp(name, "false")) {
            out.m_type = PropertyList::Type::Boolean;
            out.m_bool = name[0] == 't';
            return true;
        }
        return fail("unknown element <%s> at line %d", name, element->GetLineNum());
    }

    bool parseDict(const tinyxml2::XMLElement* element, int depth, PropertyList& out)
    {
        out.m_type = PropertyList::Type::Dict;
        for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (std::strcmp(child->Name(), "key") != 0)
                return fail("expected <key> at line %d", child->GetLineNum());
            const char* key = child->GetText();
            auto* valueElement = child->NextSiblingElement();
            if (!valueElement)
                return fail("key \"%s\" has no value", key ? key : "");
            PropertyList value;
            if (!parseValue(valueElement, depth + 1, value))
                return false;
            // A repeated key overwrites the earlier value, so the last one wins.
            out.m_dict[key ? key : ""] = std::move(value);
            // Moves on to the value just read, so that the loop's own step lands on the next key.
            child = valueElement;
        }
        return true;
    }

    // The implicit this counts as argument 1, so the format is 2 and its values start at 3.
    // Returning false lets callers log and leave in one statement.
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char buffer[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        logError("PropertyList %s: %s", m_origin.c_str(), buffer);
        return false;
    }

private:
    // Held by reference, so the string must outlive the parser; parse() uses a local parser on its
    // own argument.
    const std::string& m_origin;
};

std::optional<PropertyList> PropertyList::parse(const char* data, size_t size, const std::string& origin)
{
    tinyxml2::XMLDocument document;
    // The null test comes first, so Parse() never sees a null pointer, and ErrorStr() is asked
    // only after Parse() has run.
    if (!data || document.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        logError("PropertyList %s: not XML (%s)", origin.c_str(), data ? document.ErrorStr() : "no data");
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root && !std::strcmp(root->Name(), "plist"))
        root = root->FirstChildElement();
    // Catches an empty plist wrapper as well as a missing root.
    if (!root) {
        logError("PropertyList %s: empty document", origin.c_str());
        return std::nullopt;
    }
    PropertyList value;
    PropertyListParser parser(origin);
    if (!parser.parseValue(root, 0, value))
        return std::nullopt;
    return value;
}

PropertyList PropertyList::makeString(std::string text)
{
    PropertyList value;
    value.m_type = Type::String;
    value.m_text = std::move(text);
    return value;
}

std::string PropertyList::asString(const std::string& fallback) const
{
    switch (m_type) {
    case Type::String:
    case Type::Integer:
    // Numbers return their source text, so "1.50" stays "1.50".
    case Type::Real: return m_text;
    case Type::Boolean: return m_bool ? "true" : "false";
    default: return fallback;
    }
}

double PropertyList::asNumber(double fallback) const
{
    switch (m_type) {
    case Type::Integer:
    case Type::Real: return m_number;
    case Type::Boolean: return m_bool ? 1 : 0;
    case Type::String: {
        char* end = nullptr;
        const double value = std::strtod(m_text.c_str(), &end);
        // Looser than the parser: "12px" gives 12, and only text with no leading number, or a
        // result that is not finite, gives the fallback.
        return (end == m_text.c_str() || !std::isfinite(value)) ? fallback : value;
    }
    default: return fallback;
    }
}

bool PropertyList::asBool(bool fallback) const
{
    switch (m_type) {
    case Type::Boolean: return m_bool;
    case Type::Integer:
    case Type::Real: return m_number != 0;
    // Any other string reads as false, not as the fallback.
    case Type::String: return m_text == "true" || m_text == "1" || m_text == "YES";
    default: return fallback;
    }
}

const PropertyList* PropertyList::get(const std::string& key) const
{
    if (m_type != Type::Dict)
        return nullptr;
    auto found = m_dict.find(key);
    // Points into this object's own map, so it must not be used after the object is gone.
    return found == m_dict.end() ? nullptr : &found->second;
}

} // namespace engine
