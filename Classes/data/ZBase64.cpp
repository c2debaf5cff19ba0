/*
 * Converts between bytes and Base64 text by packing 24 bits at a time into an integer. Encode
 * turns three bytes into four characters and pads a final group of one or two bytes; Decode
 * collects sextets until it has four, then emits three bytes. Decode keeps its state across
 * skipped characters, so a line break inside a group does no harm.
 */
#include "data/ZBase64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 for bytes outside the alphabet.
int sextetOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string ZBase64::Encode(const unsigned char* data, size_t length)
{
    std::string out;
    if (!data || length == 0)
        return out;
    // Rounds up, so a partial group counts as a whole one: 4 bytes make 2 groups.
    const size_t groups = (length + 2) / 3;
    out.reserve(groups * 4 + groups / 19 * 2);
    size_t groupsOnLine = 0;
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // The bytes of "Man" (77, 97, 110) split into sextets 19, 22, 5, 46, giving "TWFu".
        const unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
        if (++groupsOnLine == 19) {
            // The break also follows a full last line: 57 bytes give 76 characters plus "\r\n".
            out += "\r\n";
            groupsOnLine = 0;
        }
    }
    const size_t rest = length - i;
    if (rest == 1) {
        // The missing bytes count as zero bits: "M" gives "TQ==".
        const unsigned v = unsigned(data[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string ZBase64::Decode(const char* text, size_t length, size_t& count)
{
    std::string out;
    if (!text)
        return out;
    out.reserve(length / 4 * 3 + 3);
    unsigned accumulator = 0;
    int sextets = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '=') {
            // Padding ends the group: flush the whole bytes it holds and start afresh.
            if (sextets == 2) {
                // Two sextets hold 12 bits, of which the low 4 are filler: "TQ" packs to 1232, and
                // 1232 >> 4 is 77, "M".
                out += static_cast<char>((accumulator >> 4) & 0xFF);
            } else if (sextets == 3) {
                out += static_cast<char>((accumulator >> 10) & 0xFF);
                out += static_cast<char>((accumulator >> 2) & 0xFF);
            }
            // Decoding goes on after padding, so "TQ==TQ==" yields "MM"; a second "=" finds no
            // sextets and adds nothing.
            accumulator = 0;
            sextets = 0;
            continue;
        }
        const int s = sextetOf(c);
        if (s < 0)
            continue; // CR, LF and anything else outside the alphabet
        accumulator = (accumulator << 6) | unsigned(s);
        if (++sextets == 4) {
            out += static_cast<char>((accumulator >> 16) & 0xFF);
            out += static_cast<char>((accumulator >> 8) & 0xFF);
            out += static_cast<char>(accumulator & 0xFF);
            accumulator = 0;
            sextets = 0;
        }
    }
    // A group cut short without padding still yields its whole bytes.
    if (sextets == 2)
        out += static_cast<char>((accumulator >> 4) & 0xFF);
    else if (sextets == 3) {
        out += static_cast<char>((accumulator >> 10) & 0xFF);
        out += static_cast<char>((accumulator >> 2) & 0xFF);
    }
    // Adds to the caller's value, so it must be initialised beforehand; null text returns earlier
    // and leaves it untouched.
    count += out.size();
    return out;
}
