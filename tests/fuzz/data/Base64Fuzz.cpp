// Arbitrary bytes through the base64 decoder, then the decoded bytes through the encoder and back.
#include "data/ZBase64.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t count = 0;
    const std::string decoded = ZBase64::Decode(reinterpret_cast<const char*>(data), size, count);
    if (count != decoded.size() || decoded.size() > size)
        __builtin_trap();
    const std::string encoded = ZBase64::Encode(decoded);
    if (ZBase64::Decode(encoded) != decoded)
        __builtin_trap();
    const std::string raw(reinterpret_cast<const char*>(data), size);
    if (ZBase64::Decode(ZBase64::Encode(raw)) != raw)
        __builtin_trap();
    return 0;
}
