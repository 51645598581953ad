/*
 * Gives each drawing test a hidden window, a renderer and a bound framebuffer, built in that order
 * because each needs the one before.
 */
#include "tests/common/GlFixture.h"

#include "engine/runtime/SdlDriver.h"

namespace testsupport {

GlFixture::GlFixture(int w, int h) : width(w), height(h) {}

GlFixture::~GlFixture() = default;

void GlFixture::SetUp() {
    window = std::make_unique<engine::runtime::SdlWindow>("Tristate test", width, height, /*headless=*/true);
    ASSERT_TRUE(window->ok()) << window->error();
    renderer = std::make_unique<engine::render::GlRenderer>();
    ASSERT_TRUE(renderer->ok()) << renderer->error();
    target = renderer->createTarget(width, height);
    ASSERT_NE(target.framebuffer, 0u);
    renderer->bindTarget(&target);
}

void GlFixture::TearDown() {
    // The target goes while its GL context still exists; the check covers a SetUp() that stopped
    // early.
    if (renderer) renderer->destroyTarget(target);
    renderer.reset();
    window.reset();
}

void GlFixture::draw(engine::display::Framework& framework) {
    renderer->renderFrame(framework, width, height);
    pixels = renderer->readPixels(width, height);
}

Rgb GlFixture::at(int x, int y) const {
    // Four bytes per pixel: at width 10, pixel (2, 1) starts at (1 * 10 + 2) * 4 = 48.
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

}  // namespace testsupport
