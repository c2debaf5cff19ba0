#include "SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

uint32_t seedOf(const std::string& text)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

int16_t toSample(double v)
{
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000.0));
}

void putLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

std::vector<int16_t> SoundSynth::effect(const std::string& name, double seconds)
{
    const uint32_t seed = seedOf(name);
    const size_t count = static_cast<size_t>(std::max(0.05, seconds) * kRate);
    // A two-note chirp: start pitch 300-1200 Hz, rising or falling by up to an octave.
    const double start = 300.0 + seed % 900;
    const double ratio = (seed >> 10) & 1 ? 1.0 + ((seed >> 11) % 100) / 100.0 : 1.0 / (1.0 + ((seed >> 11) % 100) / 100.0);
    std::vector<int16_t> samples(count);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / count;
        const double freq = t < 0.5 ? start : start * ratio;
        phase += 2.0 * kPi * freq / kRate;
        // Short attack, exponential decay, and a raised-cosine tail so the last sample is silent.
        const double attack = std::min(1.0, i / (0.005 * kRate));
        const double tail = t > 0.9 ? 0.5 + 0.5 * std::cos(kPi * (t - 0.9) / 0.1) : 1.0;
        const double env = attack * std::exp(-3.0 * t) * tail;
        samples[i] = toSample(0.6 * env * (std::sin(phase) + 0.3 * std::sin(2.0 * phase)));
    }
    return samples;
}

std::vector<int16_t> SoundSynth::music(double seconds)
{
    // Eight beats per bar; the loop is a whole number of bars of 0.5 s beats.
    const int beatSamples = kRate / 2;
    const int beats = std::max(8, static_cast<int>(std::lround(seconds * 2.0 / 8.0)) * 8);
    const size_t total = static_cast<size_t>(beats) * beatSamples;
    // Every pitch is rounded to a whole number of cycles per loop, so the waveform wraps seamlessly.
    auto loopFreq = [total](double hz) { return std::round(hz * total / kRate) * kRate / double(total); };
    static const double kMelody[] = {523.25, 659.25, 783.99, 659.25, 587.33, 698.46, 880.00, 698.46,
                                     523.25, 587.33, 659.25, 783.99, 698.46, 659.25, 587.33, 493.88};
    const double pad[] = {loopFreq(130.81), loopFreq(196.00), loopFreq(261.63)};

    std::vector<int16_t> samples(total);
    for (size_t i = 0; i < total; ++i) {
        const double t = double(i) / kRate;
        const size_t beat = i / beatSamples;
        const double inBeat = double(i % beatSamples) / beatSamples;
        // Each note is a sine under a sin^2 window: it starts and ends at zero.
        const double window = std::pow(std::sin(kPi * inBeat), 2.0);
        const double note = loopFreq(kMelody[beat % 16]);
        double v = 0.35 * window * std::sin(2.0 * kPi * note * t);
        // A soft pad whose loudness breathes once per loop (also periodic in the loop).
        const double breath = 0.75 + 0.25 * std::cos(2.0 * kPi * double(i) / total);
        for (double f : pad)
            v += 0.08 * breath * std::sin(2.0 * kPi * f * t);
        samples[i] = toSample(v);
    }
    return samples;
}

std::string SoundSynth::wavBytes(const std::vector<int16_t>& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    putLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, 1, 2);  // mono
    putLe(out, kRate, 4);
    putLe(out, kRate * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out += "data";
    putLe(out, dataBytes, 4);
    for (int16_t s : samples)
        putLe(out, static_cast<uint16_t>(s), 2);
    return out;
}

} // namespace artgen
