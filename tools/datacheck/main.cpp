// datacheck --resources DIR [--manifest DIR] [--classes DIR] [--icon-only-class N]...
// Loads the resource pack with the game's loaders and prints one line per problem:
//   <file>: <key>: <message>
// Exits 0 when there is none, 1 when there are problems, 2 on bad arguments.
#include "DataChecker.h"

#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    DataCheckOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "datacheck: %s needs a value\n", arg.c_str());
            return 2;
        }
        if (arg == "--resources")
            options.resources = argv[++i];
        else if (arg == "--manifest")
            options.manifestDir = argv[++i];
        else if (arg == "--classes")
            options.classesDir = argv[++i];
        else if (arg == "--icon-only-class")
            options.iconOnlyClasses.insert(std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: datacheck --resources DIR [--manifest DIR] [--classes DIR] [--icon-only-class N]...\n");
            return 2;
        }
    }
    if (options.resources.empty()) {
        std::fprintf(stderr, "usage: datacheck --resources DIR [--manifest DIR] [--classes DIR] [--icon-only-class N]...\n");
        return 2;
    }
    // The checker prints the problems itself; the loaders' own log lines would only repeat them.
    engine::Log::setLevel(engine::LogLevel::Error);
    engine::Log::setStderrEnabled(false);

    DataChecker checker(options);
    const std::vector<DataProblem>& problems = checker.run();
    for (const std::string& note : checker.notes())
        std::printf("note: %s\n", note.c_str());
    for (const DataProblem& p : problems)
        std::printf("%s: %s: %s\n", p.file.c_str(), p.key.empty() ? "-" : p.key.c_str(), p.message.c_str());
    std::printf("datacheck: %s: %zu problem(s)\n", options.resources.c_str(), problems.size());
    return problems.empty() ? 0 : 1;
}
