// A value of an XML property list (the format of sprite-sheet descriptions): a dictionary, array,
// string, integer, real, boolean or date/data (kept as their text). Parsed with tinyxml2.
//
// Parsing never trusts the input: nesting deeper than kMaxDepth, unknown elements, a dictionary
// key without a value and unparsable numbers are reported (with the origin) and parsing fails.
// Plain data; any thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class PropertyList {
public:
    enum class Type { String, Integer, Real, Boolean, Dict, Array };
    static constexpr int kMaxDepth = 32;

    static std::optional<PropertyList> parse(const char* data, size_t size, const std::string& origin);

    PropertyList() = default;
    static PropertyList makeString(std::string text);

    Type getType() const { return m_type; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }

    // Lenient readers: a number written as a string, or a string read as a number, convert; anything
    // else yields the fallback.
    std::string asString(const std::string& fallback = "") const;
    double asNumber(double fallback = 0) const;
    bool asBool(bool fallback = false) const;

    // Dictionary access; null when this is not a dictionary or the key is absent.
    const PropertyList* get(const std::string& key) const;
    const std::map<std::string, PropertyList>& members() const { return m_dict; }
    const std::vector<PropertyList>& items() const { return m_array; }

private:
    friend class PropertyListParser;

    Type m_type = Type::Dict;
    std::string m_text; // strings, and the text of numbers as written
    double m_number = 0;
    bool m_bool = false;
    std::map<std::string, PropertyList> m_dict;
    std::vector<PropertyList> m_array;
};

} // namespace engine
