#pragma once
// A hidden SDL window with an OpenGL 3.3 core context: the headless context of
// tests and tools (set SDL_VIDEODRIVER=offscreen where there is no display).
#include <string>

struct SDL_Window;

namespace engine::render {

class SdlGlContext {
public:
    SdlGlContext(int width, int height);
    ~SdlGlContext();
    SdlGlContext(const SdlGlContext&) = delete;
    SdlGlContext& operator=(const SdlGlContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    SDL_Window* window() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
};

}  // namespace engine::render
