/*
 * Reads particle settings from XML into a ParticleConfig. parsePex checks the root element, then
 * passes each child element with its lower-cased name to apply, which stores the numbers and
 * converts angles to radians. Limits are enforced only after the loop, since the elements may come
 * in any order. Settings whose element is absent keep the defaults of ParticleConfig. loadPexFile
 * puts a file read in front of the same path.
 */
#include "engine/particles/ParticleConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include <pugixml.hpp>

#include "engine/formats/TextPosition.h"
#include "engine/runtime/Log.h"

namespace engine::particles {
namespace {

// More particles than this in one emitter is a broken file, not an effect.
constexpr int kMaxParticlesLimit = 65536;
// Keeps the lifespan above zero, because the emission rate divides by it.
constexpr float kMinLifespan = 0.01f;
// Factor from degrees to radians: 90 in the file becomes about 1.5708.
constexpr float kDegrees = static_cast<float>(std::numbers::pi / 180.0);

// The cast to unsigned char is required: tolower is undefined for negative values, which bytes
// above 127 would be where char is signed.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads one numeric attribute and gives 0 when it is missing, is not a number, or is infinite or
// NaN. Callers can therefore rely on a finite result, which the range checks and integer
// conversions further down need.
float number(const pugi::xml_node& node, const char* attribute) {
    const pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return 0;
    // strtof takes the leading number and ignores what follows, so "12px" reads as 12.
    const float v = std::strtof(a.value(), nullptr);
    return std::isfinite(v) ? v : 0.f;
}

float value(const pugi::xml_node& n) { return number(n, "value"); }

// An element that is present but lacks a channel gets 0 for it, alpha included; the default of 1
// survives only when the whole element is absent.
ParticleColor color(const pugi::xml_node& n) {
    return {number(n, "red"), number(n, "green"), number(n, "blue"), number(n, "alpha")};
}

// Blend factors are small GL enums; anything else is kept inside 16 bits.
std::uint32_t glEnum(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.f, 65535.f)); }

// Applies one element; false when its name is unknown.
bool apply(ParticleConfig& c, const std::string& name, const pugi::xml_node& n) {
    // Any value other than exactly 1 selects the gravity emitter. The names compared in this chain
    // must be written in lower case, since parsePex lowers the element name before the call.
    if (name == "emittertype") c.emitterType = value(n) == 1 ? EmitterType::Radial : EmitterType::Gravity;
    else if (name == "sourceposition") {
        c.sourceX = number(n, "x");
        c.sourceY = number(n, "y");
    } else if (name == "sourcepositionvariance") {
        c.sourceVarianceX = number(n, "x");
        c.sourceVarianceY = number(n, "y");
    } else if (name == "speed") c.speed = value(n);
    else if (name == "speedvariance") c.speedVariance = value(n);
    else if (name == "particlelifespan") c.lifespan = value(n);
    else if (name == "particlelifespanvariance") c.lifespanVariance = value(n);
    else if (name == "angle") c.angle = value(n) * kDegrees;
    else if (name == "anglevariance") c.angleVariance = value(n) * kDegrees;
    else if (name == "gravity") {
        c.gravityX = number(n, "x");
        c.gravityY = number(n, "y");
    } else if (name == "radialacceleration") c.radialAcceleration = value(n);
    else if (name == "radialaccelvariance" || name == "radialaccelerationvariance") c.radialAccelerationVariance = value(n);
    else if (name == "tangentialacceleration") c.tangentialAcceleration = value(n);
    else if (name == "tangentialaccelvariance" || name == "tangentialaccelerationvariance")
        c.tangentialAccelerationVariance = value(n);
    else if (name == "startparticlesize") c.startSize = value(n);
    else if (name == "startparticlesizevariance") c.startSizeVariance = value(n);
    else if (name == "finishparticlesize") c.endSize = value(n);
    else if (name == "finishparticlesizevariance") c.endSizeVariance = value(n);
    else if (name == "rotationstart") c.rotationStart = value(n) * kDegrees;
    else if (name == "rotationstartvariance") c.rotationStartVariance = value(n) * kDegrees;
    else if (name == "rotationend") c.rotationEnd = value(n) * kDegrees;
    else if (name == "rotationendvariance") c.rotationEndVariance = value(n) * kDegrees;
    else if (name == "maxradius") c.maxRadius = value(n);
    else if (name == "maxradiusvariance") c.maxRadiusVariance = value(n);
    else if (name == "minradius") c.minRadius = value(n);
    else if (name == "minradiusvariance") c.minRadiusVariance = value(n);
    else if (name == "rotatepersecond") c.rotatePerSecond = value(n) * kDegrees;
    else if (name == "rotatepersecondvariance") c.rotatePerSecondVariance = value(n) * kDegrees;
    else if (name == "startcolor") c.startColor = color(n);
    else if (name == "startcolorvariance") c.startColorVariance = color(n);
    else if (name == "finishcolor") c.endColor = color(n);
    else if (name == "finishcolorvariance") c.endColorVariance = color(n);
    else if (name == "maxparticles") {
        const float v = value(n);
        // The range is tested before the cast because converting a float too large for int is
        // undefined. A value of 100000 becomes 65537, one above the limit, which tells parsePex to
        // log the cut and store 65536; a negative value becomes 0.
        c.maxParticles = v <= 0 ? 0 : v >= kMaxParticlesLimit ? kMaxParticlesLimit + 1 : static_cast<int>(v);
    } else if (name == "duration") c.duration = value(n);
    else if (name == "blendfuncsource") c.blendSource = glEnum(value(n));
    else if (name == "blendfuncdestination") c.blendDestination = glEnum(value(n));
    else if (name == "texture") c.textureName = n.attribute("name").value();
    else return false;
    // Reached by every recognised name, even if its attributes were missing or unreadable and gave
    // 0.
    return true;
}

}  // namespace

// On error the result still holds a default config, so callers must test ok() before using it.
ParticleConfigResult parsePex(std::string_view xml, std::string_view sourceName) {
    ParticleConfigResult result;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        result.error = std::string(sourceName) + ": not a particle file (" + parsed.description() + ")";
        return result;
    }
    pugi::xml_node root = doc.document_element();
    // An empty root name, as from a document without elements, fails here too.
    if (lower(root.name()) != "particleemitterconfig") {
        result.error = std::string(sourceName) + ": not a particle file (root element <" + root.name() + ">)";
        return result;
    }
    ParticleConfig& c = result.config;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        // Text between the elements is passed over silently; only unknown elements are logged.
        if (n.type() != pugi::node_element) continue;
        // A repeated element simply overwrites the earlier one, so the last wins.
        if (!apply(c, lower(n.name()), n))
            logLine("[ParticleConfig] " + std::string(sourceName) + ": skipped unknown element <" + n.name() + ">");
    }
    if (c.maxParticles > kMaxParticlesLimit) {
        logLine("[ParticleConfig] " + std::string(sourceName) + ": maxParticles limited to " +
                std::to_string(kMaxParticlesLimit));
        c.maxParticles = kMaxParticlesLimit;
    }
    // Applied to the base value only. A large variance can still pull a single particle's life
    // down, which ParticleSystem::emit bounds for itself.
    c.lifespan = std::max(kMinLifespan, c.lifespan);
    return result;
}

ParticleConfigResult loadPexFile(const std::string& path) {
    std::string text, error;
    // The path also serves as the source name below, so read errors, parse errors and log lines
    // all name the file.
    if (!engine::formats::readWholeFile(path, text, error)) {
        ParticleConfigResult r;
        r.error = path + ": cannot be read (" + error + ")";
        return r;
    }
    return parsePex(text, path);
}

}  // namespace engine::particles
