/*
 * Turns SDL key codes and hand-filled SDL events into runtime input and checks the outcome. A
 * table covers the key codes, while the other test passes events to handleEvent and reads the
 * effect from a sink, a key listener, the active state and the exit flag. Its events share one
 * driver and one runtime, so their order matters: a mouse motion is reported by whether a press
 * came before it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/SdlDriver.h"

namespace rt = engine::runtime;

TEST(SdlDriver, KeyCodesMapOntoTheRuntimes) {
    // SDL letter codes are lower-case ASCII, so SDLK_a is 97 and must become 65, while space,
    // return and digits keep their values. Escape and the back key share one code, and 0 means
    // that the key has no mapping.
    struct Case {
        SDL_Keycode sdl;
        int code;
    } cases[] = {{SDLK_a, 65},
                 {SDLK_d, 68},
                 {SDLK_s, 83},
                 {SDLK_z, 90},
                 {SDLK_SPACE, 32},
                 {SDLK_BACKSLASH, 220},
                 {SDLK_ESCAPE, 16777238},
                 {SDLK_AC_BACK, 16777238},
                 {SDLK_RETURN, 13},
                 {SDLK_5, 53},
                 {SDLK_F7, 0}};
    for (const auto& c : cases) EXPECT_EQ(rt::runtimeKeyCode(c.sdl), c.code) << c.sdl;
}

// Events are translated without a window (SDL is not started): keys, the mouse
// as the single touch, focus and quit.
TEST(SdlDriver, EventsBecomeRuntimeInput) {
    rt::RuntimeScope scope;
    auto& runtime = scope.runtime();
    struct Sink : rt::TouchSink {
        std::vector<std::string> got;
        void onTouch(rt::TouchPhase p, float x, float y) override {
            got.push_back(std::string(rt::touchPhaseName(p)) + " " + std::to_string(static_cast<int>(x)) + "," +
                          std::to_string(static_cast<int>(y)));
        }
    } sink;
    runtime.stage().setTouchSink(&sink);
    std::vector<std::string> keys;
    runtime.stage().key.add([&](rt::KeyEvent& e) {
        keys.push_back(std::to_string(e.keyCode) + (e.repeat ? " repeat" : "") + (e.ctrl ? " ctrl" : ""));
        // Escape arrives as Back. Without this call it would request an exit, and the last check
        // could not tell whether SDL_QUIT did so.
        if (e.keyCode == rt::keys::Back) e.preventDefault();
    });
    rt::SdlDriver driver(nullptr);

    auto key = [&](Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
        // Zeroing the event gives the fields left unset below a defined value.
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        driver.handleEvent(runtime, e);
    };
    key(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL);
    key(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL, 1);  // auto-repeat: another key-down
    key(SDL_KEYUP, SDLK_a);
    key(SDL_KEYDOWN, SDLK_F7);  // not a key the program uses
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    // Five events give four entries, because F7 maps to 0 and reaches no listener. The key-up
    // shows no ctrl since its modifier argument is left at 0.
    EXPECT_EQ(keys, (std::vector<std::string>{"65 ctrl", "65 repeat ctrl", "65", "16777238"}));
    EXPECT_FALSE(runtime.exitRequested());  // prevented

    auto mouse = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the coordinates must go into the member that belongs to the
        // event type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        driver.handleEvent(runtime, e);
    };
    mouse(SDL_MOUSEMOTION, 1, 2);
    mouse(SDL_MOUSEBUTTONDOWN, 3, 4);
    mouse(SDL_MOUSEMOTION, 5, 6);
    mouse(SDL_MOUSEBUTTONUP, 7, 8);
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    driver.handleEvent(runtime, leave);  // the mouse left the window: "out" where it was last
    EXPECT_EQ(sink.got, (std::vector<std::string>{"hover 1,2", "began 3,4", "moved 5,6", "ended 7,8", "out 7,8"}));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    driver.handleEvent(runtime, focus);
    EXPECT_FALSE(runtime.active());
    // The same event is sent again with only its window code changed, so the active state must
    // follow that code.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    driver.handleEvent(runtime, focus);
    EXPECT_TRUE(runtime.active());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The key listener still prevents Back, yet this exit goes through: quitting does not pass
    // through the back key's default action.
    driver.handleEvent(runtime, quit);
    EXPECT_TRUE(runtime.exitRequested());
}
