// The desktop client's entry point: reads the command line, sets up the director and runs frames.
#include "CommandLine.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    const CommandLine line = CommandLine::parse(argc, argv);
    if (!line.error.empty() || line.help) {
        if (!line.error.empty())
            std::fprintf(stderr, "shelvio: %s\n", line.error.c_str());
        std::fprintf(stderr, "%s\n", CommandLine::usage());
        return line.error.empty() ? 0 : 2;
    }
    engine::logInfo("shelvio: starting%s", line.headless ? " headless" : "");

    engine::Director& director = engine::Director::getInstance();
    director.runWithScene(engine::Scene::create());
    const float step = static_cast<float>(director.getAnimationInterval());
    for (long frame = 0; line.frames < 0 || frame < line.frames; ++frame) {
        if (director.isEnded())
            break;
        if (line.headless || line.fixedStep) {
            director.mainLoop(step);
            continue;
        }
        director.mainLoop();
        std::this_thread::sleep_for(std::chrono::duration<double>(director.getAnimationInterval()));
    }
    engine::logInfo("shelvio: %llu frames", director.getTotalFrames());
    return 0;
}
