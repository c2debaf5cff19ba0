// Replay driver for fuzz targets built without libFuzzer: feeds every file named on the command line
// (or found in a named folder), then a fixed series of pseudo-random and mutated inputs, to the target.
#include "support/FileText.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void runOne(const std::string& bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

using testsupport::readFile;

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg, ec))
                if (entry.is_regular_file())
                    seeds.push_back(readFile(entry.path()));
        } else if (std::filesystem::is_regular_file(arg, ec)) {
            seeds.push_back(readFile(arg));
        }
    }
    for (const auto& seed : seeds)
        runOne(seed);

    // Mutations of the seeds and plain random bytes, the same series on every run.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20000; ++round) {
        std::string input;
        if (!seeds.empty() && round % 2 == 0) {
            input = seeds[round / 2 % seeds.size()];
            const int edits = 1 + static_cast<int>(rng() % 8);
            for (int e = 0; e < edits && !input.empty(); ++e) {
                const size_t at = rng() % input.size();
                switch (rng() % 4) {
                case 0: input[at] = static_cast<char>(byte(rng)); break;
                case 1: input.erase(at, 1 + rng() % 4); break;
                case 2: input.insert(at, 1, static_cast<char>(byte(rng))); break;
                default: input = input.substr(0, at); break;
                }
            }
        } else {
            input.resize(rng() % 512);
            for (char& c : input)
                c = static_cast<char>(byte(rng));
        }
        runOne(input);
    }
    std::printf("replayed %zu seeds and 20000 generated inputs\n", seeds.size());
    return 0;
}
