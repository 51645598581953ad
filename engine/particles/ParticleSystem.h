#pragma once
// The particle simulation of one emitter. It knows nothing of drawing: after
// each advance, particles() lists every live particle with its position, size,
// rotation and colour, which a batch renderer draws as one batch of the
// emitter's texture with the configuration's blend functions.
//
// Emission: rate = max particles / lifespan; an accumulator emits one particle
// per 1/rate seconds of emitting time, never more than max particles alive.
// Particles live in world coordinates: moving the emitter moves where new
// particles appear (radial emitters keep circling the emitter's position).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/particles/ParticleConfig.h"

namespace engine::particles {

struct Particle {
    float x = 0, y = 0;
    float size = 0;
    float rotation = 0;  // radians
    ParticleColor color{};
    // Simulation state.
    float age = 0, lifespan = 1;
    float startX = 0, startY = 0;
    float velocityX = 0, velocityY = 0;
    float radialAcceleration = 0, tangentialAcceleration = 0;
    float emitRadius = 0, emitRadiusDelta = 0, emitRotation = 0, emitRotationDelta = 0;
    float sizeDelta = 0, rotationDelta = 0;
    ParticleColor colorDelta{0, 0, 0, 0};
};

// Run-wide settings of the particle pool, set once at start-up: the initial
// pool of each emitter, whether it may grow beyond it, and the renderer's vertex
// buffers (particles per buffer, number of buffers), kept for the batch renderer.
struct ParticlePoolSettings {
    std::size_t initialPool = 1024;
    bool growable = true;
    std::size_t bufferParticles = 512;
    int bufferCount = 4;
};
void initParticlePool(const ParticlePoolSettings& settings);
const ParticlePoolSettings& particlePoolSettings();
void resetParticlePool();  // back to the defaults (tests)

// Small deterministic random source; same seed, same sequence on every platform.
class ParticleRandom {
public:
    explicit ParticleRandom(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed) { state_ = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull; }
    float unit();                                   // [0, 1)
    float signed1() { return unit() * 2.f - 1.f; }  // [-1, 1)

private:
    std::uint64_t state_ = 0;
};

class ParticleSystem {
public:
    explicit ParticleSystem(ParticleConfig config, std::uint64_t seed = 1);

    // Starts emitting for duration seconds; negative is endless.
    void start(double duration = -1);
    // Stops emitting; live particles run out unless clear is set.
    void stop(bool clear = false);
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool paused() const { return paused_; }
    bool emitting() const { return emitTimeLeft_ != 0; }

    void setEmitterPosition(float x, float y) {
        emitterX_ = x;
        emitterY_ = y;
    }
    float emitterX() const { return emitterX_; }
    float emitterY() const { return emitterY_; }

    // One step of the simulation; does nothing while paused.
    void advance(double seconds);

    std::span<const Particle> particles() const { return {particles_.data(), count_}; }
    std::size_t count() const { return count_; }
    std::size_t capacity() const { return particles_.size(); }
    std::size_t emittedTotal() const { return emittedTotal_; }
    const ParticleConfig& config() const { return config_; }

    void reseed(std::uint64_t seed) { random_.reseed(seed); }
    // Called once when emission has ended and the last particle has died.
    void setOnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }

private:
    void emit();
    void update(Particle& p, float dt);

    ParticleConfig config_;
    ParticleRandom random_;
    std::vector<Particle> particles_;
    std::size_t count_ = 0;
    std::size_t emittedTotal_ = 0;
    float emitterX_ = 0, emitterY_ = 0;
    double emitTimeLeft_ = 0;  // seconds; negative: endless; 0: not emitting
    double accumulator_ = 0;
    bool paused_ = false;
    bool completePending_ = false;
    std::function<void()> onComplete_;
};

}  // namespace engine::particles
