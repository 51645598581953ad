#pragma once
// The drawing tests' offscreen GL target: the platform backend's hidden window
// with the program's GL context, a renderer, and a bound render target of the
// fixture's size. draw() renders a framework into it and reads the pixels back.
// Needs SDL_VIDEODRIVER=offscreen where there is no display (scripts/test sets it).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/GlRenderer.h"

namespace engine::runtime {
class SdlWindow;
}
namespace engine::display {
class Framework;
}

namespace testsupport {

struct Rgb {
    int r, g, b;
};

class GlFixture : public ::testing::Test {
protected:
    GlFixture(int width, int height);
    ~GlFixture() override;

    // Subclasses that override these call them first (and return on HasFatalFailure()).
    void SetUp() override;
    void TearDown() override;

    // Renders the framework into the target and reads the pixels back.
    void draw(engine::display::Framework& framework);
    // A pixel of the last draw(), rows top-down.
    Rgb at(int x, int y) const;

    const int width, height;
    std::unique_ptr<engine::runtime::SdlWindow> window;
    std::unique_ptr<engine::render::GlRenderer> renderer;
    engine::render::RenderTarget target;
    std::vector<std::uint8_t> pixels;
};

}  // namespace testsupport
