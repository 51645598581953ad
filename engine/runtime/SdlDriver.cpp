/*
 * Opens an SDL window with an OpenGL context and drives the runtime from it in real time. In each
 * frame beginFrame measures the elapsed time, syncs the stage size and feeds queued SDL events,
 * then the script, into the Runtime. frameStepMs hands out the step measured there, so beginFrame
 * has to come first, and endFrame sleeps until the next deadline. The window and the script may
 * each be null.
 */
#include "engine/runtime/SdlDriver.h"

#include <SDL.h>

#include "engine/runtime/Log.h"

namespace engine::runtime {

// Failure is reported through error_, not thrown. Each early return skips the later steps, and the
// destructor tests each one before undoing it.
SdlWindow::SdlWindow(const std::string& title, int width, int height, bool headless) : headless_(headless) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start SDL: ") + SDL_GetError();
        return;
    }
    sdlStarted_ = true;
    // These attributes shape windows and contexts made afterwards, so they are set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | (headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // Frames are paced by the driver, not by the display's refresh.
    if (!headless) SDL_GL_SetSwapInterval(0);
}

// Undone in reverse order of creation: the context was made for the window, and both need SDL
// still running.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

void SdlWindow::swapBuffers() {
    if (context_) SDL_GL_SwapWindow(window_);
}

void SdlWindow::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

// Starts from the drawable size and 96 dpi. A visible window replaces each with the display's own
// value when SDL can report it; a failed query keeps the fallback.
DeviceFacts SdlWindow::deviceFacts(const std::string& versionLabel) const {
    int w = 0, h = 0;
    drawableSize(w, h);
    float dpi = 96;
    if (!headless_ && window_) {
        int display = SDL_GetWindowDisplayIndex(window_);
        SDL_DisplayMode mode;
        if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0) w = mode.w, h = mode.h;
        float ddpi = 0;
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
    }
    return detectDeviceFacts(versionLabel, w, h, static_cast<double>(dpi));
}

// Letters map to uppercase codes: SDLK_d is SDLK_a + 3, so it gives 'A' + 3 = 68. 0 means no code,
// and handleEvent drops such keys.
int runtimeKeyCode(std::int32_t sdlKey) {
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return 'A' + (sdlKey - SDLK_a);
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return '0' + (sdlKey - SDLK_0);
    switch (sdlKey) {
        case SDLK_SPACE: return keys::Space;
        case SDLK_BACKSLASH: return keys::Backslash;
        // Escape acts as the back key, so pressing it asks the runtime to exit unless a listener
        // prevents that.
        case SDLK_ESCAPE: return keys::Back;
        case SDLK_AC_BACK: return keys::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return keys::Enter;
        case SDLK_LEFT: return keys::Left;
        case SDLK_UP: return keys::Up;
        case SDLK_RIGHT: return keys::Right;
        case SDLK_DOWN: return keys::Down;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        default: return 0;
    }
}

// Has the signature of Runtime::LinkOpener, whose result openLink passes on to its caller.
bool openLinkWithSystem(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::logLine("[Runtime] cannot open link " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

// Both time marks start now, so the first step covers the time since construction.
SdlDriver::SdlDriver(SdlWindow* window, ScriptPlayer* script) : window_(window), script_(script) {
    lastCounter_ = SDL_GetPerformanceCounter();
    nextDeadline_ = lastCounter_;
}

void SdlDriver::updateStageSize(Runtime& runtime) {
    int w = 0, h = 0;
    SDL_Window* win = window_ ? window_->window() : nullptr;
    if (win) window_->drawableSize(w, h);
    // A minimised window counts as 0 by 0, whatever size SDL still reports.
    if (win && (SDL_GetWindowFlags(win) & SDL_WINDOW_MINIMIZED)) w = h = 0;
    runtime.stage().setSize(w, h);
}

void SdlDriver::handleEvent(Runtime& rt, const SDL_Event& ev) {
    // Mouse positions are window points; the stage counts drawable pixels.
    auto toStage = [&](int x, int y, float& sx, float& sy) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        if (SDL_Window* win = window_ ? window_->window() : nullptr) {
            SDL_GetWindowSize(win, &ww, &wh);
            window_->drawableSize(dw, dh);
        }
        // A window 800 points wide with 1600 drawable pixels has a factor of 2, so x = 100 becomes
        // 200. Without a window the factor is 1.
        sx = static_cast<float>(x) * (ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f);
        sy = static_cast<float>(y) * (wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f);
    };
    float x = 0, y = 0;
    switch (ev.type) {
        case SDL_QUIT: rt.exit(); break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: rt.deactivate(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: rt.activate(); break;
                case SDL_WINDOWEVENT_LEAVE: rt.pointerOut(); break;
                default: break;
            }
            // Runs for every window event, so a resize, which has no case above, is picked up
            // here.
            updateStageSize(rt);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int code = runtimeKeyCode(ev.key.keysym.sym);
            if (code == 0) break;
            bool ctrl = (ev.key.keysym.mod & KMOD_CTRL) != 0;
            KeyEvent e(ev.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up, code, ctrl, ev.key.repeat != 0);
            e.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
            e.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
            rt.key(e);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button != SDL_BUTTON_LEFT) break;
            toStage(ev.button.x, ev.button.y, x, y);
            rt.touch(TouchPhase::Began, x, y);
            break;
        case SDL_MOUSEMOTION:
            toStage(ev.motion.x, ev.motion.y, x, y);
            rt.touch(rt.touchDown() ? TouchPhase::Moved : TouchPhase::Hover, x, y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button != SDL_BUTTON_LEFT) break;
            toStage(ev.button.x, ev.button.y, x, y);
            rt.touch(TouchPhase::Ended, x, y);
            break;
        default: break;  // finger events arrive as mouse events too: one touch stream
    }
}

void SdlDriver::beginFrame(Runtime& runtime, long frame) {
    Uint64 now = SDL_GetPerformanceCounter();
    pendingStepMs_ = static_cast<double>(now - lastCounter_) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    if (pendingStepMs_ > 250) pendingStepMs_ = 250;  // after a stall the clock does not leap
    // The whole gap is used up even when the step was capped: after a 3 s stall the clock gets 250
    // ms and the rest is dropped.
    lastCounter_ = now;
    updateStageSize(runtime);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handleEvent(runtime, ev);
    // Script input follows real input and gets the same step that frameStepMs returns.
    if (script_) script_->apply(runtime, frame, pendingStepMs_);
}

double SdlDriver::frameStepMs(const Runtime&) { return pendingStepMs_; }

void SdlDriver::endFrame(const Runtime& runtime) {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const auto period = static_cast<Uint64>(static_cast<double>(freq) / runtime.stage().frameRate());
    // Deadlines advance from the last deadline, not from now, so small sleep errors do not add up.
    // At 30 frames and 1000000000 ticks per second a period is 33333333 ticks.
    nextDeadline_ += period;
    Uint64 now = SDL_GetPerformanceCounter();
    if (nextDeadline_ > now) {
        // Rounds down to whole milliseconds: with 5.7 ms left it asks for 5, and the fixed
        // deadlines absorb the difference.
        SDL_Delay(static_cast<Uint32>((nextDeadline_ - now) * 1000 / freq));
    } else {
        nextDeadline_ = now;  // fell behind: do not try to catch up
    }
}

}  // namespace engine::runtime
