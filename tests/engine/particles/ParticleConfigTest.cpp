/*
 * Feeds particle XML through parsePex and loadPexFile and checks the resulting configuration, its
 * units and what gets logged. Unreadable documents and a wrong root element fail with an error,
 * while unknown elements and out-of-range numbers are tolerated: the former are logged and
 * skipped, the latter replaced by usable values. Log echo is a global switch, so the tests that
 * turn it off must turn it on again.
 */
#include "engine/particles/ParticleConfig.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine/runtime/Log.h"

namespace engine::particles {
namespace {

// The spellings are deliberately uneven, such as particleLifeSpan beside FinishParticleSize, and
// sparkle stands for an element the reader does not know.
constexpr const char* kPex = R"(<?xml version="1.0"?>
<particleEmitterConfig>
  <texture name="cloud.png"/>
  <sourcePosition x="10.5" y="-4"/>
  <sourcePositionVariance x="7" y="3"/>
  <speed value="120"/>
  <speedVariance value="15"/>
  <particleLifeSpan value="2.5"/>
  <particleLifeSpanVariance value="0.5"/>
  <angle value="90"/>
  <angleVariance value="45"/>
  <gravity x="0" y="-50"/>
  <radialAcceleration value="3"/>
  <radialAccelVariance value="1"/>
  <tangentialAcceleration value="-2"/>
  <tangentialAccelVariance value="4"/>
  <startColor red="1" green="0.5" blue="0.25" alpha="1"/>
  <startColorVariance red="0.1" green="0" blue="0" alpha="0"/>
  <finishColor red="0" green="0" blue="1" alpha="0"/>
  <finishColorVariance red="0" green="0" blue="0" alpha="0.2"/>
  <maxParticles value="200"/>
  <startParticleSize value="32"/>
  <startParticleSizeVariance value="8"/>
  <FinishParticleSize value="4"/>
  <FinishParticleSizeVariance value="2"/>
  <duration value="-1.00"/>
  <emitterType value="0"/>
  <maxRadius value="100"/>
  <minRadius value="0"/>
  <rotatePerSecond value="180"/>
  <rotationStart value="0"/>
  <rotationEnd value="360"/>
  <blendFuncSource value="770"/>
  <blendFuncDestination value="1"/>
  <sparkle value="1"/>
</particleEmitterConfig>)";

TEST(ParticleConfig, ReadsEverySettingAndItsSpellingVariants) {
    LogCapture log;
    setLogEcho(false);
    const auto r = parsePex(kPex, "cloud");
    // Echo comes back before the first ASSERT, since a failing ASSERT leaves the function at once
    // and would keep later tests silent. The capture still records lines while echo is off.
    setLogEcho(true);
    ASSERT_TRUE(r.ok()) << r.error;
    const ParticleConfig& c = r.config;
    // The document gives angles in degrees and the configuration holds radians, so 90 is read as
    // about 1.571. The rotation speed is converted the same way.
    constexpr float deg = static_cast<float>(std::numbers::pi / 180);
    EXPECT_EQ(c.emitterType, EmitterType::Gravity);
    EXPECT_FLOAT_EQ(c.sourceX, 10.5f);
    EXPECT_FLOAT_EQ(c.sourceVarianceY, 3);
    EXPECT_FLOAT_EQ(c.speedVariance, 15);
    EXPECT_FLOAT_EQ(c.lifespan, 2.5f);
    EXPECT_FLOAT_EQ(c.lifespanVariance, 0.5f);
    EXPECT_FLOAT_EQ(c.angle, 90 * deg);
    EXPECT_FLOAT_EQ(c.gravityY, -50);
    EXPECT_FLOAT_EQ(c.radialAccelerationVariance, 1);
    EXPECT_FLOAT_EQ(c.tangentialAccelerationVariance, 4);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.endColorVariance.a, 0.2f);
    EXPECT_FLOAT_EQ(c.endSize, 4);
    EXPECT_FLOAT_EQ(c.endSizeVariance, 2);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, 180 * deg);
    EXPECT_FLOAT_EQ(c.rotationEnd, 360 * deg);
    EXPECT_EQ(c.maxParticles, 200);
    // A negative duration passes through unchanged; it is not raised to zero like the negative
    // blend factor in the next test.
    EXPECT_FLOAT_EQ(c.duration, -1);
    EXPECT_EQ(c.blendSource, 770u);
    EXPECT_EQ(c.blendDestination, 1u);
    EXPECT_EQ(c.textureName, "cloud.png");
    EXPECT_FLOAT_EQ(c.emissionRate(), 80);  // 200 / 2.5
    EXPECT_TRUE(log.contains("skipped unknown element <sparkle>"));

    // The other spelling of the lifespan variance.
    const auto other = parsePex(R"(<particleEmitterConfig><particleLifespanVariance value="0.75"/>
        <particleLifespan value="1"/><finishParticleSizeVariance value="6"/></particleEmitterConfig>)");
    // Three elements are enough for a valid document, so settings that are absent do not make the
    // parse fail.
    ASSERT_TRUE(other.ok());
    EXPECT_FLOAT_EQ(other.config.lifespanVariance, 0.75f);
    EXPECT_FLOAT_EQ(other.config.lifespan, 1);
    EXPECT_FLOAT_EQ(other.config.endSizeVariance, 6);
}

TEST(ParticleConfig, BadDocumentsAndOutOfRangeValues) {
    setLogEcho(false);
    EXPECT_FALSE(parsePex("not xml <<<").ok());
    EXPECT_FALSE(parsePex("").ok());
    const auto wrongRoot = parsePex("<TextureAtlas/>", "x.pex");
    // This text is well-formed XML, so the refusal comes from the root's name, and the message
    // starts with the name given by the caller.
    EXPECT_EQ(wrongRoot.error, "x.pex: not a particle file (root element <TextureAtlas>)");
    EXPECT_FALSE(loadPexFile("/nonexistent/cloud.pex").ok());

    const auto odd = parsePex(R"(<particleEmitterConfig><particleLifeSpan value="0"/>
        <maxParticles value="1e12"/><speed value="nan"/><emitterType value="1"/>
        <blendFuncSource value="1e22"/><blendFuncDestination value="-3"/></particleEmitterConfig>)");
    setLogEcho(true);
    // Bad numbers do not reject the document. Each is brought into range: 1e12 particles become
    // 65536, a blend factor of 1e22 becomes 65535 and -3 becomes 0, while nan, which has no
    // nearest bound, becomes 0. Limiting has to precede the conversion to an integer, as
    // converting a floating-point value that does not fit is undefined in C++.
    ASSERT_TRUE(odd.ok());
    // The emission rate divides by the lifespan, so zero must not get through.
    EXPECT_FLOAT_EQ(odd.config.lifespan, 0.01f);  // at least 0.01 s
    EXPECT_EQ(odd.config.maxParticles, 65536);
    EXPECT_FLOAT_EQ(odd.config.speed, 0);
    EXPECT_EQ(odd.config.emitterType, EmitterType::Radial);
    EXPECT_EQ(odd.config.blendSource, 65535u);
    EXPECT_EQ(odd.config.blendDestination, 0u);
}

}  // namespace
}  // namespace engine::particles

namespace engine::particles {
namespace {

TEST(ParticleConfig, TheSamplePackEmitterReadsCleanly) {
    LogCapture log;
    const auto r = loadPexFile(std::string(TRISTATE_SOURCE_DIR) + "/assets-src/assets/animation/demo_sparks.pex");
    ASSERT_TRUE(r.ok()) << r.error;
    // An element the reader did not know would leave a line here, as sparkle does above.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(r.config.maxParticles, 64);
    // With 64 particles, a rate of 40 means a lifespan of 64 / 40 = 1.6 s.
    EXPECT_FLOAT_EQ(r.config.emissionRate(), 40);
}

}  // namespace
}  // namespace engine::particles
