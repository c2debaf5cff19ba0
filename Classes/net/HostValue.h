// HostValue: one argument of a host method, a text or an integer, as the host's method signatures
// name them ("Ljava/lang/String;" and "I"). Plain value type.
#pragma once

#include <string>

struct HostValue {
    enum class Kind { Text, Integer };

    Kind kind = Kind::Text;
    std::string text;
    int integer = 0;

    static HostValue Text(std::string value) { return {Kind::Text, std::move(value), 0}; }
    static HostValue Integer(int value) { return {Kind::Integer, std::string(), value}; }
    bool operator==(const HostValue& o) const { return kind == o.kind && text == o.text && integer == o.integer; }
};
