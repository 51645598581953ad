/*
 * Checks applyEase against worked values inside the unit interval, then walks the whole enum for
 * the rules the curves share: exact ends, clamping, and a name that leads back to its curve.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace engine::tween {
namespace {

TEST(Ease, ValuesAtFixedPoints) {
    struct Case {
        Ease ease;
        double t;
        double expected;
    };
    // The values follow from the usual formulas. BounceIn mirrors BounceOut, so at 0.5 it gives 1
    // - 0.765625 = 0.234375; the Back curves leave the range 0 to 1 on purpose, which a clamp of
    // the result would break.
    const Case cases[] = {
        {Ease::Linear, 0.3, 0.3},          {Ease::QuadIn, 0.5, 0.25},        {Ease::QuadOut, 0.5, 0.75},
        {Ease::QuadInOut, 0.25, 0.125},    {Ease::QuadInOut, 0.75, 0.875},   {Ease::CubicIn, 0.5, 0.125},
        {Ease::CubicOut, 0.5, 0.875},      {Ease::CubicInOut, 0.25, 0.0625}, {Ease::CubicInOut, 0.75, 0.9375},
        {Ease::BackIn, 0.5, -0.0876975},   {Ease::BackOut, 0.5, 1.0876975},  {Ease::ElasticOut, 0.5, 1.015625},
        {Ease::ElasticIn, 0.5, -0.015625}, {Ease::BounceOut, 0.5, 0.765625}, {Ease::BounceIn, 0.5, 0.234375},
        {Ease::BounceOut, 0.9, 0.988125},  {Ease::BounceInOut, 0.5, 0.5},
    };
    for (const auto& c : cases) EXPECT_NEAR(applyEase(c.ease, c.t), c.expected, 1e-6) << easeName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside) {
    // Counts through the enum's numbers, so Linear has to stay first and BounceInOut last, without
    // gaps between them.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::BounceInOut); ++e) {
        const auto ease = static_cast<Ease>(e);
        EXPECT_DOUBLE_EQ(applyEase(ease, 0), 0) << easeName(ease);
        EXPECT_DOUBLE_EQ(applyEase(ease, 1), 1) << easeName(ease);
        EXPECT_DOUBLE_EQ(applyEase(ease, -2), 0) << easeName(ease);
        EXPECT_DOUBLE_EQ(applyEase(ease, 3), 1) << easeName(ease);
        // The in-out curves pass the middle at one half.
        if (ease == Ease::QuadInOut || ease == Ease::CubicInOut || ease == Ease::BackInOut || ease == Ease::ElasticInOut) {
            EXPECT_NEAR(applyEase(ease, 0.5), 0.5, 1e-9) << easeName(ease);
        }
        EXPECT_EQ(easeFromName(easeName(ease)), ease);
    }
    // An unknown name gives an empty optional, not some default curve.
    EXPECT_FALSE(easeFromName("Quad.easeOut").has_value());
}

}  // namespace
}  // namespace engine::tween
