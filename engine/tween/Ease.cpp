/*
 * Computes eased progress with one formula per curve and translates between curves and their text
 * names. Elastic and bounce derive their In form by mirroring the Out form, 1 - out(1 - t), and
 * their InOut form from a half-size In followed by a half-size Out. No state is kept between
 * calls, so results depend on the arguments alone.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine::tween {
namespace {

constexpr double kBack = 1.70158;

// Four parabolas joined end to end, each shifted to its own centre and lifted by its constant. For
// t = 0.5 the second applies: t becomes about -0.045 and the result is 0.015625 + 0.75 = 0.765625.
double bounceOut(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

double elasticOut(double t) {
    if (t <= 0) return 0;
    // Without this the formula would end at about 1.0005 instead of exactly 1.
    if (t >= 1) return 1;
    constexpr double c = 2 * std::numbers::pi / 3;
    return std::pow(2.0, -10 * t) * std::sin((t * 10 - 0.75) * c) + 1;
}

double elasticIn(double t) { return 1 - elasticOut(1 - t); }

struct Named {
    Ease ease;
    const char* name;
};
constexpr Named kNames[] = {
    {Ease::Linear, "linear"},
    {Ease::QuadIn, "quadIn"},
    {Ease::QuadOut, "quadOut"},
    {Ease::QuadInOut, "quadInOut"},
    {Ease::CubicIn, "cubicIn"},
    {Ease::CubicOut, "cubicOut"},
    {Ease::CubicInOut, "cubicInOut"},
    {Ease::BackIn, "backIn"},
    {Ease::BackOut, "backOut"},
    {Ease::BackInOut, "backInOut"},
    {Ease::ElasticIn, "elasticIn"},
    {Ease::ElasticOut, "elasticOut"},
    {Ease::ElasticInOut, "elasticInOut"},
    {Ease::BounceIn, "bounceIn"},
    {Ease::BounceOut, "bounceOut"},
    {Ease::BounceInOut, "bounceInOut"},
};

}  // namespace

double applyEase(Ease ease, double t) {
    // Progress outside the range is clamped here, so the formulas below need not handle it.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::QuadIn: return t * t;
        case Ease::QuadOut: return t * (2 - t);
        case Ease::QuadInOut: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::CubicIn: return t * t * t;
        case Ease::CubicOut: {
            const double u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::CubicInOut: {
            if (t < 0.5) return 4 * t * t * t;
            const double u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        // Negative while t is below kBack / (kBack + 1), about 0.63; t = 0.5 gives about -0.088.
        case Ease::BackIn: return t * t * ((kBack + 1) * t - kBack);
        case Ease::BackOut: {
            const double u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::BackInOut: {
            // Both halves give 0.5 at t = 0.5 whatever s is, so changing it cannot open a gap in
            // the middle.
            constexpr double s = kBack * 1.525;
            if (t < 0.5) {
                const double u = 2 * t;
                return 0.5 * u * u * ((s + 1) * u - s);
            }
            const double u = 2 * t - 2;
            return 0.5 * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::ElasticIn: return elasticIn(t);
        case Ease::ElasticOut: return elasticOut(t);
        case Ease::ElasticInOut: return t < 0.5 ? 0.5 * elasticIn(2 * t) : 0.5 + 0.5 * elasticOut(2 * t - 1);
        case Ease::BounceIn: return 1 - bounceOut(1 - t);
        case Ease::BounceOut: return bounceOut(t);
        case Ease::BounceInOut: return t < 0.5 ? 0.5 * (1 - bounceOut(1 - 2 * t)) : 0.5 + 0.5 * bounceOut(2 * t - 1);
    }
    // Reached only by a value that matches no case; it moves linearly, in line with easeName's
    // fallback.
    return t;
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& n : kNames)
        if (name == n.name) return n.ease;
    return std::nullopt;
}

const char* easeName(Ease ease) {
    for (const auto& n : kNames)
        if (n.ease == ease) return n.name;
    return "linear";
}

}  // namespace engine::tween
