#pragma once
// Emitter settings of a particle-designer ".pex" document (XML, root element
// <particleEmitterConfig>, one element per setting with its numbers in
// attributes: value, or x/y, or red/green/blue/alpha). Element names are
// matched without regard to case, which also covers the files' known
// spellings (particleLifeSpan, particleLifespanVariance, FinishParticleSize...).
// Angles are degrees in the file and radians here.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::particles {

struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
};

enum class EmitterType { Gravity = 0, Radial = 1 };

struct ParticleConfig {
    EmitterType emitterType = EmitterType::Gravity;
    float sourceX = 0, sourceY = 0;  // emitter position given by the file
    float sourceVarianceX = 0, sourceVarianceY = 0;
    float speed = 0, speedVariance = 0;
    float lifespan = 1, lifespanVariance = 0;  // seconds, lifespan at least 0.01
    float angle = 0, angleVariance = 0;        // radians
    float gravityX = 0, gravityY = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    float startSize = 0, startSizeVariance = 0;
    float endSize = 0, endSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0;  // radians
    float rotationEnd = 0, rotationEndVariance = 0;
    // Radial emitters.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;  // radians per second
    ParticleColor startColor{}, startColorVariance{0, 0, 0, 0};
    ParticleColor endColor{}, endColorVariance{0, 0, 0, 0};
    int maxParticles = 0;
    float duration = -1;                      // seconds of emission; negative: endless
    std::uint32_t blendSource = 0x0001;       // GL_ONE
    std::uint32_t blendDestination = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    std::string textureName;                  // <texture name=...>, for reference only

    // Particles emitted per second: max particles / lifespan.
    float emissionRate() const { return lifespan > 0 ? static_cast<float>(maxParticles) / lifespan : 0.f; }
};

struct ParticleConfigResult {
    ParticleConfig config;
    std::string error;  // empty when the document was read
    bool ok() const { return error.empty(); }
};

// Reads a ".pex" document. Unknown elements are skipped with a log line; a
// document that is not XML or lacks the root element is an error.
ParticleConfigResult parsePex(std::string_view xml, std::string_view sourceName = "particles");
ParticleConfigResult loadPexFile(const std::string& path);

}  // namespace engine::particles
