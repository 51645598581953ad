/*
 * Draws the fixture skeleton through drawWithFilter and checks how a filter's key, shader snippet
 * and constants reach the draws. The key from ID() selects a cached program, compiled with the
 * filter's snippet on first use, and prepareContext uploads the constants before each submit. The
 * recording context counts uploads and the submit callback writes that count down, which makes the
 * order of uploads and draws visible. Keys come from a static counter, so it is reset before
 * filters whose keys are checked.
 */
#include "engine/skeleton/TintHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"

namespace engine::skeleton {
namespace {

// A filter with the droplet tint's rules: key (n << 1) + active, the snippet
// only while active, constants 0-2 uploaded before each draw while active.
class TintFilter : public SkeletonFilter {
public:
    static inline int count = 0;
    static void setDefault() { count = 0; }

    // Numbering starts at 1 after a reset, so the first filter has the keys 2 and 3 and the second
    // 4 and 5. The low bit is the active state, so toggling one filter never lands on another's
    // key.
    TintFilter(std::uint32_t rgb, float alpha, float offset = 1) : n_(++count) {
        // The offset replaces the fourth value of register 0, which the snippet reads as fc0.w and
        // prepareContext uses as a scale.
        ones_[3] = offset;
        color_[0] = static_cast<float>((rgb >> 16) & 0xFF) / 255.f;
        color_[1] = static_cast<float>((rgb >> 8) & 0xFF) / 255.f;
        color_[2] = static_cast<float>(rgb & 0xFF) / 255.f;
        color_[3] = alpha;
    }
    bool active = true;
    int ID() const override { return (n_ << 1) + (active ? 1 : 0); }
    std::string getFilterCode() const override {
        // vTexel is in texels and fc2.y is half the texture height at offset 1. For a height of
        // 64, row 16 gives 16 / 32 + 0.5 = 1, so the tint there is mixed in at exactly its alpha.
        return active ? "float w = fc1.a * (vTexel.y / fc2.y + 0.5 * fc0.w);\n"
                        "color.rgb = fc1.rgb * w + color.rgb * (1.0 - w);"
                      : "";
    }
    void prepareContext(FilterContext& context, const FilterTexture& t) override {
        if (!active) return;
        const float s = ones_[3];
        const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
        // The offset divides the first pair and multiplies the second. Width and height are
        // already floats, so 128 / 1024 gives 0.125 and not 0.
        const float size[4] = {w * 0.5f / s, h * 0.5f / s, w / 1024.f * s, h / 640.f * s};
        context.setFragmentConstants(0, ones_);
        context.setFragmentConstants(1, color_);
        context.setFragmentConstants(2, size);
    }
    const float* color() const { return color_; }

private:
    int n_;
    float ones_[4] = {1, 0.5f, 2, 1};
    float color_[4] = {1, 1, 1, 1};
};

struct RecordingContext : FilterContext {
    std::vector<std::string> calls;
    std::vector<std::vector<float>> values;
    void setFragmentConstants(int first, std::span<const float> v) override {
        calls.push_back("constants " + std::to_string(first));
        // The values are copied because the span may view an array local to prepareContext, which
        // is gone once that call returns.
        values.emplace_back(v.begin(), v.end());
    }
};

TEST(TintHook, KeysProgramsAndConstants) {
    TintFilter::setDefault();
    TintFilter white(0xFFFFFF, 1);
    EXPECT_EQ(std::vector<float>(white.color(), white.color() + 4), (std::vector<float>{1, 1, 1, 1}));
    TintFilter water(0x8EFEFF, 0.5f);
    EXPECT_EQ(white.ID(), 3);
    EXPECT_EQ(water.ID(), 5);
    white.active = water.active = false;
    EXPECT_EQ(white.ID(), 2);
    EXPECT_EQ(water.ID(), 4);
    // Resetting the counter leaves existing filters alone, as each keeps the number it took when
    // constructed. The next filter gets key 3 again.
    TintFilter::setDefault();
    EXPECT_EQ(TintFilter(0xFFFFFF, 1).ID(), 3);

    // Programs: compiled once per key; the inactive key gets the plain fragment.
    std::vector<std::string> compiled;
    SkeletonProgramCache programs([&](const std::string& vertex, const std::string& fragment) {
        EXPECT_NE(vertex.find("vTexel = aTexCoord * uTextureSize"), std::string::npos);
        compiled.push_back(fragment);
        // Handles are the compile count after the push, so they run 1, 2, 3 in order of
        // compilation.
        return static_cast<ProgramHandle>(compiled.size());
    });
    test::FakeAtlas atlas;
    auto data = test::readFixture(atlas);
    ASSERT_TRUE(data);
    Skeleton sk(data);
    DrawList list;
    buildDrawList(sk, list);
    ASSERT_EQ(list.items.size(), 2u);

    RecordingContext context;
    std::vector<std::string> order;
    auto submit = [&](const DrawItem&, ProgramHandle p) {
        order.push_back("draw " + std::to_string(p) + " after " + std::to_string(context.calls.size()));
    };
    // Four passes over two items: active compiles program 1 and uploads three constants per draw,
    // inactive compiles program 2 and uploads none, active again reuses program 1, and no filter
    // compiles program 3.
    water.active = true;
    drawWithFilter(list, &water, programs, context, submit);
    water.active = false;
    drawWithFilter(list, &water, programs, context, submit);
    water.active = true;
    drawWithFilter(list, &water, programs, context, submit);
    drawWithFilter(list, nullptr, programs, context, submit);
    ASSERT_EQ(compiled.size(), 3u);  // key 5, key 4, plain
    EXPECT_NE(compiled[0].find("color.rgb = fc1.rgb * w"), std::string::npos);
    EXPECT_EQ(compiled[1], shader::fragment(""));
    // The inactive filter and the missing filter have the same source but are cached apart, so the
    // text is compiled twice.
    EXPECT_EQ(compiled[2], shader::fragment(""));
    EXPECT_EQ(programs.compiledCount(), 3u);
    // prepareContext runs before every draw while active; inactive uploads nothing.
    EXPECT_EQ(order, (std::vector<std::string>{"draw 1 after 3", "draw 1 after 6", "draw 2 after 6", "draw 2 after 6",
                                               "draw 1 after 9", "draw 1 after 12", "draw 3 after 12", "draw 3 after 12"}));
    // Register 1 = (142/255, 254/255, 1, 0.5); register 2 from the 128 × 64 texture.
    EXPECT_NEAR(context.values[1][0], 0.5569f, 1e-4);
    EXPECT_NEAR(context.values[1][1], 0.9961f, 1e-4);
    EXPECT_FLOAT_EQ(context.values[1][3], 0.5f);
    EXPECT_EQ(context.values[2], (std::vector<float>{64, 32, 128 / 1024.f, 64 / 640.f}));
    programs.clear();
    EXPECT_EQ(programs.compiledCount(), 0u);
}

}  // namespace
}  // namespace engine::skeleton
