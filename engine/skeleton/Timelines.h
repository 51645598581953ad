#pragma once
// The key-frame timelines of an animation. Before its first key a timeline
// holds the first key's value and after its last key the last key's value.
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

// Frames of a fixed stride: time, then (stride - 1) values; one curve per frame.
struct CurveTimeline : Timeline {
    explicit CurveTimeline(int s) : stride(s) {}
    int stride;
    std::vector<float> frames;
    std::vector<Curve> curves;
    int frameCount() const { return static_cast<int>(frames.size()) / stride; }
    float duration() const override { return frames.empty() ? 0 : frames[frames.size() - static_cast<std::size_t>(stride)]; }
    // Value `channel` (1-based within the stride) at time.
    float valueAt(float time, int channel) const;
};

struct RotateTimeline : CurveTimeline {
    RotateTimeline() : CurveTimeline(2) {}
    int bone = 0;
    void apply(Skeleton& skeleton, float time, float alpha) const override;
};

// Translate and shear add to the setup values; scale multiplies them.
struct TranslateTimeline : CurveTimeline {
    enum class Kind { Translate, Scale, Shear };
    explicit TranslateTimeline(Kind k) : CurveTimeline(3), kind(k) {}
    Kind kind;
    int bone = 0;
    void apply(Skeleton& skeleton, float time, float alpha) const override;
};

struct ColorTimeline : CurveTimeline {
    ColorTimeline() : CurveTimeline(5) {}
    int slot = 0;
    void apply(Skeleton& skeleton, float time, float alpha) const override;
};

// Discrete timelines switch at their keys, and only with weight ≥ 0.5, so a
// crossfade swaps attachments and draw order halfway through.
struct AttachmentTimeline : Timeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names;  // empty: no attachment
    float duration() const override { return times.empty() ? 0 : times.back(); }
    void apply(Skeleton& skeleton, float time, float alpha) const override;
};

struct DrawOrderTimeline : Timeline {
    std::vector<float> times;
    std::vector<std::vector<int>> orders;  // slot indices back to front; empty: setup order
    float duration() const override { return times.empty() ? 0 : times.back(); }
    void apply(Skeleton& skeleton, float time, float alpha) const override;
};

// Vertex offsets of one mesh attachment of one slot.
struct DeformTimeline : Timeline {
    int slot = 0;
    const Attachment* attachment = nullptr;
    std::vector<float> times;
    std::vector<Curve> curves;
    std::vector<std::vector<float>> offsets;  // deformLength() values per key
    float duration() const override { return times.empty() ? 0 : times.back(); }
    void apply(Skeleton& skeleton, float time, float alpha) const override;
};

}  // namespace engine::skeleton
