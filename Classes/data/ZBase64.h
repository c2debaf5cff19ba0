// Base64 as RFC 4648 defines it (standard alphabet, "=" padding), used for head pictures.
//
// Encode breaks its output with "\r\n" after every 76 characters (19 whole groups), the way the
// head-picture files and the host exchange it. Decode skips carriage returns and line feeds, stops a
// group at "=", ignores every other byte outside the alphabet, and never reads past `length`.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>

class ZBase64 {
public:
    static std::string Encode(const unsigned char* data, size_t length);
    static std::string Encode(const std::string& bytes)
    {
        return Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    // Adds the number of bytes produced to `count`.
    static std::string Decode(const char* text, size_t length, size_t& count);
    static std::string Decode(const std::string& text)
    {
        size_t count = 0;
        return Decode(text.data(), text.size(), count);
    }
};
