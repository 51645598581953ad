#pragma once
// The SDL2 desktop backend: the window, its events and frame pacing.
//
// SdlWindow starts SDL video, opens a window (hidden when headless, on SDL's
// offscreen driver) and makes the program's one OpenGL 3.3 core context on it,
// current on this thread: the binary, the GL tests and the tools all get their
// context here.
// SdlDriver translates SDL events into runtime input, measures the real time
// between frames for the clock and sleeps until the next frame is due (no busy
// waiting). Mouse input becomes the single-touch stream in stage coordinates
// (drawable pixels); focus loss and minimising deactivate, focus gain and
// restoring activate; Escape is the back key; closing the window exits.
#include <cstdint>
#include <string>

#include "engine/runtime/FrameDriver.h"

struct SDL_Window;
union SDL_Event;

namespace engine::runtime {

class SdlWindow {
public:
    // Starts SDL video, opens the window and makes its GL context; check ok() and error().
    SdlWindow(const std::string& title, int width, int height, bool headless);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    SDL_Window* window() const { return window_; }
    bool headless() const { return headless_; }

    // Shows the frame drawn into the context.
    void swapBuffers();
    // Drawable size in device pixels.
    void drawableSize(int& width, int& height) const;
    // Facts of the display the window is on (desktop resolution, dpi).
    DeviceFacts deviceFacts(const std::string& versionLabel) const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::string error_;
    bool headless_;
    bool sdlStarted_ = false;
};

// Maps an SDL key (SDL_Keycode) to the runtime's key code; 0 for keys the program does not use.
int runtimeKeyCode(std::int32_t sdlKey);

class SdlDriver : public FrameDriver {
public:
    // window may be null (tests): then sizes read as 0 and mouse positions pass unscaled.
    explicit SdlDriver(SdlWindow* window, ScriptPlayer* script = nullptr);

    void beginFrame(Runtime& runtime, long frame) override;
    double frameStepMs(const Runtime& runtime) override;
    void endFrame(const Runtime& runtime) override;

    // Applies one SDL event to the runtime (public for tests).
    void handleEvent(Runtime& runtime, const SDL_Event& event);

private:
    void updateStageSize(Runtime& runtime);

    SdlWindow* window_;
    ScriptPlayer* script_;
    std::uint64_t lastCounter_ = 0;
    std::uint64_t nextDeadline_ = 0;
    double pendingStepMs_ = 0;
};

// Opens a link with the system opener (SDL_OpenURL); false when it fails.
bool openLinkWithSystem(const std::string& url);

}  // namespace engine::runtime
