/*
 * Draws a particle simulation as one batch of textured quads. The constructor hands the settings
 * to the system and picks the blend mode once; advanceTime then moves the simulation, and render
 * turns whatever is live at that moment into vertices and indices. Those two buffers are members,
 * so their storage is reused from frame to frame. After dispose, both advancing and drawing do
 * nothing.
 */
#include "engine/particledisplay/ParticleDisplay.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/display/Texture.h"
#include "engine/runtime/Log.h"

namespace engine::particledisplay {
namespace {

constexpr std::uint32_t kZero = 0, kOne = 1, kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303;

std::uint8_t channel(float v) {
    // Written as a negated test so that NaN also becomes 0 instead of reaching the cast.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(v * 255.f + 0.5f);
}

// Fades the colour by its own alpha times the display alpha, then packs red in the lowest byte and
// alpha in the highest. White at alpha 0.5 gives 128 in all four bytes (0.5 * 255 + 0.5). Particle
// colours may drift outside 0..1 through their variances, hence the clamping.
std::uint32_t premultiplied(const particles::ParticleColor& c, float alpha) {
    const float a = std::clamp(c.a * alpha, 0.f, 1.f);
    return static_cast<std::uint32_t>(channel(c.r * a)) | static_cast<std::uint32_t>(channel(c.g * a)) << 8 |
           static_cast<std::uint32_t>(channel(c.b * a)) << 16 | static_cast<std::uint32_t>(channel(a)) << 24;
}

}  // namespace

display::BlendMode blendModeFor(std::uint32_t src, std::uint32_t dst, bool* exact) {
    bool e = true;
    display::BlendMode mode = display::BlendMode::Normal;
    // Both source factors lead to the same mode because premultiplied() has already weighted the
    // vertex colour by alpha.
    if ((src == kOne || src == kSrcAlpha) && dst == kOneMinusSrcAlpha) {
        mode = display::BlendMode::Normal;
    } else if (src == kSrcAlpha && dst == kOne) {
        mode = display::BlendMode::Add;
    } else if (src == kOne && dst == kOne) {
        mode = display::BlendMode::Add;
        e = false;
    } else if (src == kOne && dst == kZero) {
        mode = display::BlendMode::None;
    } else {
        // The mode stays Normal from its initial value; only the exact flag records that the pair
        // was not matched.
        e = false;
    }
    if (exact) *exact = e;
    return mode;
}

particles::ParticleConfigResult configFromXml(const display::XmlPtr& xml, std::string_view sourceName) {
    if (!xml) {
        particles::ParticleConfigResult r;
        r.error = std::string(sourceName) + ": no particle document";
        return r;
    }
    // The document is written back to text so that parsePex stays the only reader of the settings,
    // with the same checks and limits as for files.
    std::ostringstream text;
    xml->save(text, "", pugi::format_raw);
    return particles::parsePex(text.str(), sourceName);
}

ParticleDisplay::ParticleDisplay(particles::ParticleConfig config, display::TexturePtr texture, std::uint64_t seed,
                                 display::TextureAtlasPtr atlas)
    : system_(std::move(config), seed), texture_(std::move(texture)), atlas_(std::move(atlas)) {
    // Read from the system, not from the parameter: config was moved away, and the system has
    // corrected its limits.
    const auto& c = system_.config();
    bool exact = true;
    blend_ = blendModeFor(c.blendSource, c.blendDestination, &exact);
    if (!exact)
        engine::logLine("[Particles] blend functions " + std::to_string(c.blendSource) + "/" +
                        std::to_string(c.blendDestination) + " are approximated");
    // One quad per particle: the vertex arrays grow with the pool, not per frame.
    const std::size_t pool = std::max<std::size_t>(system_.capacity(), static_cast<std::size_t>(std::max(c.maxParticles, 0)));
    // Four corners and six indices per particle: a pool of 100 reserves 400 vertices and 600
    // indices.
    vertices_.reserve(pool * 4);
    indices_.reserve(pool * 6);
}

void ParticleDisplay::advanceTime(double seconds) {
    if (isDisposed()) return;
    system_.advance(seconds);
}

display::Rect ParticleDisplay::localBounds() const {
    display::BoundsBuilder b;
    for (const auto& p : system_.particles()) {
        // Half the diagonal of a square is about 0.707 of its side, so a particle of size 10
        // reaches 7.1 from its centre at any rotation.
        const float h = p.size * 0.71f;  // covers the turned quad of a square texture
        b.add(display::Point{p.x - h, p.y - h});
        b.add(display::Point{p.x + h, p.y + h});
    }
    return b.rect();
}

void ParticleDisplay::render(display::Painter& painter, const display::Matrix& parentMatrix, float parentAlpha,
                             display::BlendMode) {
    if (isDisposed() || !texture_ || !texture_->root()) return;
    const auto live = system_.particles();
    if (live.empty()) return;
    // Corners are worked out in this object's space first; this matrix then takes them through the
    // object's own transformation and the parent's.
    const display::Matrix m = display::Matrix::concat(transformationMatrix(), parentMatrix);
    const float alpha = parentAlpha * this->alpha();
    float uv[8];
    texture_->cornerUvs(uv);
    const float tw = texture_->width(), th = texture_->height();
    // Size is the quad's width: with a 64 by 32 texture the aspect is 0.5, and size 10 draws 10
    // wide and 5 high. A zero width falls back to a square.
    const float aspect = tw > 0 ? th / tw : 1;
    vertices_.resize(live.size() * 4);
    indices_.resize(live.size() * 6);
    std::size_t n = 0;
    for (const auto& p : live) {
        const float hw = p.size * 0.5f, hh = hw * aspect;
        const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        const std::uint32_t color = premultiplied(p.color, alpha);
        // Corners top-left, top-right, bottom-left, bottom-right.
        const float cx[4] = {-hw, hw, -hw, hw}, cy[4] = {-hh, -hh, hh, hh};
        const auto base = static_cast<std::uint32_t>(n * 4);
        for (int k = 0; k < 4; ++k) {
            // The corner is turned about the particle's centre before the position is added, so
            // rotation never shifts the particle. The untransformed point also goes into the
            // vertex.
            const float lx = p.x + cx[k] * cs - cy[k] * sn, ly = p.y + cx[k] * sn + cy[k] * cs;
            const display::Point s = m.apply(lx, ly);
            vertices_[base + k] = display::Vertex{s.x, s.y, uv[k * 2], uv[k * 2 + 1], color, lx, ly};
        }
        std::uint32_t* idx = &indices_[n * 6];
        // Two triangles share the diagonal from top-right to bottom-left. The second particle has
        // base 4 and gets 4, 5, 6 and 5, 7, 6.
        idx[0] = base, idx[1] = base + 1, idx[2] = base + 2, idx[3] = base + 1, idx[4] = base + 3, idx[5] = base + 2;
        ++n;
    }
    // The file's blend functions decide, not the parent's mode.
    painter.drawTriangles(vertices_.data(), n * 4, indices_.data(), n * 6, texture_->root().get(), tw, th, blend_);
}

void ParticleDisplay::dispose() {
    if (isDisposed()) return;
    // Clearing here also makes the live count zero at once, without waiting for another advance.
    system_.stop(true);
    texture_.reset();
    atlas_.reset();
    vertices_ = {};
    indices_ = {};
    DisplayObject::dispose();
}

bool ParticleDisplay::getProperty(std::string_view name, double& out) const {
    if (name == "emitterX") return out = static_cast<double>(system_.emitterX()), true;
    if (name == "emitterY") return out = static_cast<double>(system_.emitterY()), true;
    return DisplayObject::getProperty(name, out);
}

bool ParticleDisplay::setProperty(std::string_view name, double value) {
    // The system takes both coordinates together, so the one not being set is passed back
    // unchanged. This lets two tweens drive x and y independently.
    if (name == "emitterX") return system_.setEmitterPosition(static_cast<float>(value), system_.emitterY()), true;
    if (name == "emitterY") return system_.setEmitterPosition(system_.emitterX(), static_cast<float>(value)), true;
    return DisplayObject::setProperty(name, value);
}

}  // namespace engine::particledisplay
