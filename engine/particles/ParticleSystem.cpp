/*
 * Simulates one emitter over a pool in which the first count_ entries are the live particles and
 * the rest are spare. Each advance first ages, moves and removes live particles, then emits new
 * ones from a fractional accumulator, and last reports completion. emit fixes a particle's random
 * values and its rates of change at birth, so update only has to add them up. The pool settings
 * are shared by all systems, while the random state belongs to each system.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace engine::particles {
namespace {

// A function-local static is built on first use, so it is ready even for a system created during
// static initialisation.
ParticlePoolSettings& settings() {
    static ParticlePoolSettings s;
    return s;
}

float varied(ParticleRandom& r, float base, float variance) { return base + variance * r.signed1(); }

ParticleColor variedColor(ParticleRandom& r, const ParticleColor& base, const ParticleColor& var) {
    // Braces evaluate left to right, so the channels take their random values in a fixed order and
    // a seed reproduces the same colours.
    return {varied(r, base.r, var.r), varied(r, base.g, var.g), varied(r, base.b, var.b), varied(r, base.a, var.a)};
}

}  // namespace

// Existing systems notice a changed growable flag at their next full pool, but initialPool counts
// only when a system is constructed.
void initParticlePool(const ParticlePoolSettings& s) { settings() = s; }
const ParticlePoolSettings& particlePoolSettings() { return settings(); }
void resetParticlePool() { settings() = ParticlePoolSettings{}; }

float ParticleRandom::unit() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly. The result is at least 0 and below 1,
    // never rounded up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

ParticleSystem::ParticleSystem(ParticleConfig config, std::uint64_t seed)
    : config_(std::move(config)), random_(seed), emitterX_(config_.sourceX), emitterY_(config_.sourceY) {
    // Repeats the lifespan limit of parsePex because a config can also be filled in by hand.
    config_.lifespan = std::max(0.01f, config_.lifespan);
    config_.maxParticles = std::max(0, config_.maxParticles);
    particles_.resize(settings().initialPool);
}

void ParticleSystem::start(double duration) {
    // Any negative duration is stored as -1, meaning endless; 0 means not emitting. Live particles
    // are left alone, so a restart adds to them.
    emitTimeLeft_ = duration < 0 ? -1.0 : duration;
    completePending_ = emitTimeLeft_ != 0;
}

void ParticleSystem::stop(bool clear) {
    // completePending_ is left set: the completion call still comes, from the advance that finds
    // no particle alive.
    emitTimeLeft_ = 0;
    accumulator_ = 0;
    if (clear) count_ = 0;
}

void ParticleSystem::emit() {
    if (count_ == particles_.size()) {
        if (!settings().growable) return;
        // Doubles the pool with a floor of 16, so an empty pool grows to 16, then 32. Resizing
        // moves the particles, so the reference below must be taken afterwards.
        particles_.resize(std::max<std::size_t>(16, particles_.size() * 2));
    }
    Particle& p = particles_[count_++];
    ++emittedTotal_;
    const ParticleConfig& c = config_;
    ParticleRandom& r = random_;
    // The slot may hold a dead particle's data, so it is reset before use. The order of the random
    // draws that follow is part of what a seed reproduces; moving one changes every later value.
    p = Particle{};
    p.lifespan = std::max(0.01f, varied(r, c.lifespan, c.lifespanVariance));
    p.x = varied(r, emitterX_, c.sourceVarianceX);
    p.y = varied(r, emitterY_, c.sourceVarianceY);
    p.startX = emitterX_;
    p.startY = emitterY_;
    const float angle = varied(r, c.angle, c.angleVariance);
    const float speed = varied(r, c.speed, c.speedVariance);
    p.velocityX = speed * std::cos(angle);
    p.velocityY = speed * std::sin(angle);
    p.radialAcceleration = varied(r, c.radialAcceleration, c.radialAccelerationVariance);
    p.tangentialAcceleration = varied(r, c.tangentialAcceleration, c.tangentialAccelerationVariance);
    p.emitRadius = varied(r, c.maxRadius, c.maxRadiusVariance);
    p.emitRadiusDelta = (varied(r, c.minRadius, c.minRadiusVariance) - p.emitRadius) / p.lifespan;
    p.emitRotation = angle;
    p.emitRotationDelta = varied(r, c.rotatePerSecond, c.rotatePerSecondVariance);
    p.size = std::max(0.f, varied(r, c.startSize, c.startSizeVariance));
    const float endSize = std::max(0.f, varied(r, c.endSize, c.endSizeVariance));
    // Rates are per second of this particle's own life: from size 10 to 30 over 2 seconds gives 10
    // per second. The lifespan must be set before these divisions.
    p.sizeDelta = (endSize - p.size) / p.lifespan;
    p.rotation = varied(r, c.rotationStart, c.rotationStartVariance);
    p.rotationDelta = (varied(r, c.rotationEnd, c.rotationEndVariance) - p.rotation) / p.lifespan;
    p.color = variedColor(r, c.startColor, c.startColorVariance);
    const ParticleColor end = variedColor(r, c.endColor, c.endColorVariance);
    p.colorDelta = {(end.r - p.color.r) / p.lifespan, (end.g - p.color.g) / p.lifespan, (end.b - p.color.b) / p.lifespan,
                    (end.a - p.color.a) / p.lifespan};
    if (c.emitterType == EmitterType::Radial) {
        // Replaces the position drawn above, so the source variance has no effect on radial
        // emitters.
        p.x = emitterX_ - std::cos(p.emitRotation) * p.emitRadius;
        p.y = emitterY_ - std::sin(p.emitRotation) * p.emitRadius;
    }
}

void ParticleSystem::update(Particle& p, float dt) {
    dt = std::min(dt, p.lifespan - p.age);
    p.age += dt;
    if (config_.emitterType == EmitterType::Radial) {
        p.emitRotation += p.emitRotationDelta * dt;
        p.emitRadius += p.emitRadiusDelta * dt;
        // Computed from the emitter's current position, so radial particles follow a moved
        // emitter, whereas the gravity branch works from the stored emission point.
        p.x = emitterX_ - std::cos(p.emitRotation) * p.emitRadius;
        p.y = emitterY_ - std::sin(p.emitRotation) * p.emitRadius;
    } else {
        const float dx = p.x - p.startX, dy = p.y - p.startY;
        // The floor avoids dividing by zero for a particle still on its emission point; its
        // direction is then zero and gravity alone acts.
        const float dist = std::max(0.01f, std::sqrt(dx * dx + dy * dy));
        const float rx = dx / dist, ry = dy / dist;
        // Radial pushes away from the emission point, tangential turns about it.
        const float ax = config_.gravityX + rx * p.radialAcceleration - ry * p.tangentialAcceleration;
        const float ay = config_.gravityY + ry * p.radialAcceleration + rx * p.tangentialAcceleration;
        // Velocity changes before position, so the new speed already counts in this step.
        p.velocityX += ax * dt;
        p.velocityY += ay * dt;
        p.x += p.velocityX * dt;
        p.y += p.velocityY * dt;
    }
    p.size = std::max(0.f, p.size + p.sizeDelta * dt);
    p.rotation += p.rotationDelta * dt;
    p.color.r += p.colorDelta.r * dt;
    p.color.g += p.colorDelta.g * dt;
    p.color.b += p.colorDelta.b * dt;
    p.color.a += p.colorDelta.a * dt;
}

void ParticleSystem::advance(double seconds) {
    // The negated test turns away NaN as well as zero and negative steps.
    if (paused_ || !(seconds > 0)) return;
    const float dt = static_cast<float>(seconds);
    // Age and move the live particles; the dead are replaced by the last one.
    for (std::size_t i = 0; i < count_;) {
        Particle& p = particles_[i];
        if (p.age + dt >= p.lifespan) {
            // The index is not advanced, so the particle moved into this slot is still updated in
            // this step. Pool order is therefore not birth order.
            p = particles_[--count_];
            continue;
        }
        update(p, dt);
        ++i;
    }
    // Emission follows the ageing loop, so new particles are first moved by the next advance.
    if (emitTimeLeft_ != 0) {
        double emitting = seconds;
        if (emitTimeLeft_ > 0) {
            // Only the time left counts: with 0.1 seconds left, a step of 0.5 emits for 0.1.
            emitting = std::min(seconds, emitTimeLeft_);
            emitTimeLeft_ -= emitting;
            if (emitTimeLeft_ <= 0) emitTimeLeft_ = 0;
        }
        // The fraction carries over between steps. With 100 particles and a lifespan of 2 the rate
        // is 50 per second; a step of 0.25 adds 12.5, emits 12 and keeps 0.5.
        accumulator_ += emitting * static_cast<double>(config_.emissionRate());
        const std::size_t max = static_cast<std::size_t>(config_.maxParticles);
        while (accumulator_ >= 1.0) {
            if (count_ >= max) {
                // The backlog is dropped, otherwise it would burst out as soon as particles die.
                accumulator_ = 0;
                break;
            }
            const std::size_t before = count_;
            emit();
            if (count_ == before) {
                accumulator_ = 0;
                break;
            }  // a full pool that may not grow
            accumulator_ -= 1.0;
        }
        if (emitTimeLeft_ == 0) accumulator_ = 0;
    }
    if (completePending_ && emitTimeLeft_ == 0 && count_ == 0) {
        // Cleared before the call, so a callback that starts the system again keeps its new
        // pending flag.
        completePending_ = false;
        if (onComplete_) onComplete_();
    }
}

}  // namespace engine::particles
