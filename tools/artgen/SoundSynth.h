// Synthesises the placeholder sounds as 16-bit mono PCM WAV files: short effects whose pitch and
// contour follow from their names, and background music that loops without a click at the seam
// (every partial holds a whole number of periods in the loop and every note fades to zero).
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

class SoundSynth {
public:
    static constexpr int kRate = 22050;

    // Samples of an effect of about `seconds`, shaped by a seed taken from the name.
    static std::vector<int16_t> effect(const std::string& name, double seconds);
    // Samples of a seamless music loop of about `seconds` (rounded to whole beats).
    static std::vector<int16_t> music(double seconds);
    // The bytes of a WAV file holding the samples.
    static std::string wavBytes(const std::vector<int16_t>& samples);
};

} // namespace artgen
