#pragma once
// Easing curves: each maps the linear progress t in [0, 1] to the eased progress
// (0 at t = 0 and 1 at t = 1; back and elastic overshoot in between).
#include <optional>
#include <string_view>

namespace engine::tween {

enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

double applyEase(Ease ease, double t);

// "quadOut", "cubicInOut", "linear", ... (case-sensitive); nullopt when unknown.
std::optional<Ease> easeFromName(std::string_view name);
const char* easeName(Ease ease);

}  // namespace engine::tween
