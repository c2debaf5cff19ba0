// Armature files come with downloaded resource packs: any bytes must parse or be refused cleanly.
#include "engine/ArmatureData.h"
#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (engine::Log::setStderrEnabled(false), true);
    (void)quiet;
    engine::ArmatureData armature;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (engine::ArmatureData::parse(text, "fuzz", armature, error)) {
        for (const auto& movement : armature.movements) {
            for (const auto& frame : movement.frames) {
                if (frame.image < 0 || static_cast<size_t>(frame.image) >= armature.images.size())
                    __builtin_trap(); // a kept frame always names a picture of the file
            }
            (void)movement.totalFrames();
        }
    }
    return 0;
}
