#pragma once
// A particle system on the display list: the simulation of engine/particles
// drawn as one batch of quads from its texture, advanced by the framework's
// clock (it is an Animatable) or by hand.
//
// Particles live in this object's own space: the emitter position is given in
// it, and moving the object moves the whole system while moving the emitter
// leaves the live particles where they are. A particle is a quad of its size
// across the texture's width (the height follows the texture's aspect),
// turned by its rotation, coloured by its colour.
//
// Blend functions (GL enums of the file) map onto the renderer's modes; the
// renderer works with premultiplied colour, so:
//   ONE / ONE_MINUS_SRC_ALPHA and SRC_ALPHA / ONE_MINUS_SRC_ALPHA   -> normal (exact)
//   ONE / ONE and SRC_ALPHA / ONE                                   -> additive (exact for
//       SRC_ALPHA / ONE; ONE / ONE of an unpremultiplied texture adds its colour
//       unweighted by alpha, here weighted: approximated)
//   ONE / ZERO                                                      -> opaque
//   any other pair (multiply, screen, ...)                          -> normal, approximated,
//       with one log line
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/AssetQueue.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Juggler.h"
#include "engine/display/TextureAtlas.h"
#include "engine/particles/ParticleSystem.h"

namespace engine::particledisplay {

// The renderer's mode for a pair of GL blend factors; `exact` tells whether it
// draws what the pair would.
display::BlendMode blendModeFor(std::uint32_t source, std::uint32_t destination, bool* exact = nullptr);

// Reads a ".pex" document the asset queue holds as XML.
particles::ParticleConfigResult configFromXml(const display::XmlPtr& xml, std::string_view sourceName = "particles");

class ParticleDisplay : public display::DisplayObject, public display::Animatable {
public:
    // `atlas` (optional) is the atlas the texture was taken from, kept alive with it.
    ParticleDisplay(particles::ParticleConfig config, display::TexturePtr texture, std::uint64_t seed = 1,
                    display::TextureAtlasPtr atlas = nullptr);

    particles::ParticleSystem& system() { return system_; }
    const display::TexturePtr& texture() const { return texture_; }

    // Emits for `duration` seconds (negative: endless; the file's duration by default).
    void start() { system_.start(static_cast<double>(system_.config().duration)); }
    void start(double duration) { system_.start(duration); }
    // Stops emitting; live particles run out unless `clear` is set.
    void stop(bool clear = false) { system_.stop(clear); }
    void pause() { system_.pause(); }
    void resume() { system_.resume(); }
    bool paused() const { return system_.paused(); }
    bool emitting() const { return system_.emitting(); }
    std::size_t numParticles() const { return system_.count(); }

    void setEmitterPosition(float x, float y) { system_.setEmitterPosition(x, y); }
    float emitterX() const { return system_.emitterX(); }
    float emitterY() const { return system_.emitterY(); }

    void advanceTime(double seconds) override;
    // A disposed system leaves its juggler.
    bool finished() const override { return isDisposed(); }

    void render(display::Painter& painter, const display::Matrix& parentMatrix, float parentAlpha,
                display::BlendMode parentBlend) override;
    // Clears the particles and releases the texture and atlas.
    void dispose() override;

    // Numeric properties for tweens: emitterX, emitterY besides the display object's.
    bool getProperty(std::string_view name, double& out) const override;
    bool setProperty(std::string_view name, double value) override;

protected:
    display::Rect localBounds() const override;

private:
    particles::ParticleSystem system_;
    display::TexturePtr texture_;
    display::TextureAtlasPtr atlas_;
    display::BlendMode blend_;
    std::vector<display::Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

using ParticleDisplayPtr = std::shared_ptr<ParticleDisplay>;

}  // namespace engine::particledisplay
