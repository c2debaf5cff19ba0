// Helpers shared by the resource tests: a scratch folder per test, small generated pictures, and
// pumping the frame-loop queue until a condition holds.
#pragma once

#include "engine/FileUtils.h"
#include "engine/MainThreadQueue.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace restest {

// A fresh folder under the build tree, made the resource root; removed at the end.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
    {
        m_path = std::string(SHELVIO_BINARY_DIR) + "/test-scratch/" + name + "-" + std::to_string(::getpid());
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(m_path);
    }
    ~ScratchDir()
    {
        engine::FileUtils::getInstance().reset();
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const std::string& relative) const { return m_path + "/" + relative; }
    void write(const std::string& relative, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(file(relative)).parent_path());
        (void)engine::FileUtils::writeFileAtomic(file(relative), text);
    }

private:
    std::string m_path;
};

// A PNG of w x h whose pixel (x, y) is (x, y, 7, 255), so tests can tell rows and columns apart.
inline bool writePng(const std::string& path, int w, int h)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 7;
            p[3] = 255;
        }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

// Drains the frame-loop queue until `done` or a generous deadline (a hung worker fails the test
// instead of hanging it). Returns whether `done` became true.
inline bool pumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        engine::MainThreadQueue::getInstance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace restest
