/*
 * Looks up skeleton parts by name, derives attachment geometry and turns animation keys into
 * poses. Animation::apply runs its timelines in stored order; each finds its key by time and
 * writes to the skeleton. Continuous timelines ease towards the next key through a Curve and move
 * the present value towards the result by alpha, which lets several animations be layered. They
 * change local bone values, slots and draw order, not world transforms. The attachment updates
 * cache corners and texture coordinates for buildDrawList.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Timelines.h"

namespace engine::skeleton {
namespace {

constexpr float kDegRad = std::numbers::pi_v<float> / 180.f;

// One coordinate of a cubic Bezier whose end values are fixed at 0 and 1; p1 and p2 are the inner
// control values.
float bezier(float t, float p1, float p2) {
    const float u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// Index of the last key at or before time (0 before the first).
int keyIndex(const float* times, int count, int stride, float time) {
    int lo = 0, hi = count - 1;
    // times[stride] is the second key's time, so the count has to be tested first. Every time
    // before that key belongs to key 0.
    if (count <= 1 || time < times[stride]) return 0;
    while (lo < hi) {
        // Rounds up because lo takes the value of mid: with lo 2 and hi 3, rounding down would
        // give 2 again and never finish. For key times 0, 1, 2, 3 and time 2.5, mid is 2 (lo
        // becomes 2), then 3 (hi becomes 2), giving key 2.
        const int mid = (lo + hi + 1) / 2;
        if (times[mid * stride] <= time) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// Key index and the eased fraction towards the next key.
int locate(const std::vector<float>& frames, int stride, const std::vector<Curve>& curves, float time, float& fraction) {
    const int count = static_cast<int>(frames.size()) / stride;
    const int i = keyIndex(frames.data(), count, stride, time);
    fraction = 0;
    // Before the first key and from the last key on, the fraction stays 0 and the key's value is
    // held. This also means curves needs no entry for the last key.
    if (i + 1 < count && time > frames[static_cast<std::size_t>(i * stride)]) {
        const float t0 = frames[static_cast<std::size_t>(i * stride)];
        const float t1 = frames[static_cast<std::size_t>((i + 1) * stride)];
        const float p = t1 > t0 ? std::clamp((time - t0) / (t1 - t0), 0.f, 1.f) : 1.f;
        fraction = curves[static_cast<std::size_t>(i)].apply(p);
    }
    return i;
}

// Maps an angle to its equivalent between -180 and 180, so a difference becomes the shorter turn:
// 350 gives -10 and -270 gives 90.
float wrapDegrees(float deg) {
    deg = std::fmod(deg, 360.f);
    if (deg > 180) deg -= 360;
    else if (deg < -180) deg += 360;
    return deg;
}

int discreteIndex(const std::vector<float>& times, float time) {
    // Only an empty list gives -1, which callers take as nothing to apply; a time before the first
    // key selects key 0.
    if (times.empty()) return -1;
    return keyIndex(times.data(), static_cast<int>(times.size()), 1, time);
}

}  // namespace

float Curve::apply(float t) const {
    switch (kind) {
        case Kind::Linear: return t;
        // Holds the earlier key's value for the whole interval and jumps at its end.
        case Kind::Stepped: return t >= 1 ? 1.f : 0.f;
        case Kind::Bezier: {
            // The curve gives x and y as functions of a hidden parameter, while t is an x value.
            // Bisection narrows the parameter 24 times until its x matches t, then y is read
            // there. This relies on x rising along the curve, as it does with cx1 and cx2 between
            // 0 and 1. The y result may leave that range if cy1 or cy2 do.
            float lo = 0, hi = 1, mid = t;
            for (int i = 0; i < 24; ++i) {
                mid = 0.5f * (lo + hi);
                if (bezier(mid, cx1, cx2) < t) lo = mid;
                else hi = mid;
            }
            return bezier(mid, cy1, cy2);
        }
    }
    return t;
}

const Attachment* Skin::find(int slot, std::string_view n) const {
    // Null for an unknown pair of slot and name, which Skeleton::getAttachment takes as the cue to
    // try the default skin.
    auto it = attachments.find(SkinKeyView{slot, n});
    return it == attachments.end() ? nullptr : it->second.get();
}

void Animation::apply(Skeleton& skeleton, float time, float alpha) const {
    for (const auto& t : timelines) t->apply(skeleton, time, alpha);
}

void Animation::collectEvents(float from, float to, bool includeFrom, std::vector<const Event*>& out) const {
    for (const Event& e : events) {
        // Stopping at the first later event requires events sorted by time.
        if (e.time > to) break;
        // The window excludes from and includes to, so adjoining steps report an event once: at
        // 0.5 it belongs to the step 0 to 0.5, not to 0.5 to 1. includeFrom lets a first step
        // catch an event lying exactly on its start.
        if (e.time > from || (includeFrom && e.time >= from)) out.push_back(&e);
    }
}

int SkeletonData::findBone(std::string_view n) const {
    // Returns the stored index, which Skeleton uses as a position in its own bones, so each bone's
    // index must equal its place in this list.
    for (const auto& b : bones)
        if (b.name == n) return b.index;
    return -1;
}

int SkeletonData::findSlot(std::string_view n) const {
    for (const auto& s : slots)
        if (s.name == n) return s.index;
    return -1;
}

const Skin* SkeletonData::findSkin(std::string_view n) const {
    for (const auto& s : skins)
        if (s->name == n) return s.get();
    return nullptr;
}

const EventData* SkeletonData::findEvent(std::string_view n) const {
    for (const auto& e : events)
        if (e->name == n) return e.get();
    return nullptr;
}

const Animation* SkeletonData::findAnimation(std::string_view n) const {
    for (const auto& a : animations)
        if (a->name == n) return a.get();
    return nullptr;
}

float SkeletonData::animationDuration(std::string_view n) const {
    const Animation* a = findAnimation(n);
    // An unknown name also gives 0, the same as an animation of zero length.
    return a ? a->duration : 0.f;
}

// Recomputes the cached corners and texture coordinates, so it has to run again after the region,
// size, offset, rotation or scale changes.
void RegionAttachment::update() {
    const TextureRegion r = region.value_or(TextureRegion{});
    // Falls back from the untrimmed size to the stored size and then to the attachment's own size,
    // which makes width / ow equal 1.
    const float ow = r.originalWidth > 0 ? r.originalWidth : (r.width > 0 ? r.width : width);
    const float oh = r.originalHeight > 0 ? r.originalHeight : (r.height > 0 ? r.height : height);
    const float pw = r.width > 0 ? r.width : ow;
    const float ph = r.height > 0 ? r.height : oh;
    const float sx = ow > 0 ? width / ow * scaleX : scaleX;
    const float sy = oh > 0 ? height / oh * scaleY : scaleY;
    // Corners of the stored pixels inside the untrimmed picture, y up, centred.
    float left = -width / 2 * scaleX + r.offsetX * sx;
    // offsetX counts from the left but offsetY from the top, hence the subtraction. With height
    // 50, oh 100, offsetY 10, ph 60 and scaleY 1, sy is 0.5, bottom is -25 + 15 = -10 and top is
    // 20, which is 5 units below the full picture's top edge.
    float bottom = -height / 2 * scaleY + (oh - r.offsetY - ph) * sy;
    float right = left + pw * sx;
    float top = bottom + ph * sy;
    const float cosR = std::cos(rotation * kDegRad), sinR = std::sin(rotation * kDegRad);
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    for (int i = 0; i < 4; ++i) {
        const float px = corners[i * 2], py = corners[i * 2 + 1];
        offsets[i * 2] = px * cosR - py * sinR + x;
        offsets[i * 2 + 1] = px * sinR + py * cosR + y;
    }
    if (r.rotated) {
        // Upright BL, TL, TR, BR stored at (u2, v2), (u, v2), (u, v), (u2, v).
        const float uv[8] = {r.u2, r.v2, r.u, r.v2, r.u, r.v, r.u2, r.v};
        std::copy(uv, uv + 8, uvs);
    } else {
        // The bottom corners take v2 because y points up here while v grows downwards in the
        // picture.
        const float uv[8] = {r.u, r.v2, r.u, r.v, r.u2, r.v, r.u2, r.v2};
        std::copy(uv, uv + 8, uvs);
    }
}

// Maps coordinates relative to the picture into its rectangle in the texture: with u 0.2 and u2
// 0.6, a relative 0.5 becomes 0.4. Call it again whenever region or regionUVs change.
void MeshAttachment::updateUVs() {
    const TextureRegion r = region.value_or(TextureRegion{});
    uvs.resize(regionUVs.size());
    const float du = r.u2 - r.u, dv = r.v2 - r.v;
    for (std::size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        const float ru = regionUVs[i], rv = regionUVs[i + 1];
        if (r.rotated) {
            // In a rotated region the axes swap: the picture's vertical runs along u and its
            // horizontal backwards along v, so its top-left corner (0, 0) lands at (u, v2).
            uvs[i] = r.u + rv * du;
            uvs[i + 1] = r.v2 - ru * dv;
        } else {
            uvs[i] = r.u + ru * du;
            uvs[i + 1] = r.v + rv * dv;
        }
    }
}

// --- timelines -------------------------------------------------------------

float CurveTimeline::valueAt(float time, int channel) const {
    float f = 0;
    const int i = locate(frames, stride, curves, time, f);
    const float v0 = frames[static_cast<std::size_t>(i * stride + channel)];
    // Returning early also keeps the read of the next key in bounds, since the fraction is 0 at
    // the last key. Channel 0 of a key is its time, so values start at channel 1.
    if (f == 0) return v0;
    const float v1 = frames[static_cast<std::size_t>((i + 1) * stride + channel)];
    return v0 + (v1 - v0) * f;
}

void RotateTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (frames.empty()) return;
    Bone& bone = skeleton.bones()[static_cast<std::size_t>(this->bone)];
    float f = 0;
    const int i = locate(frames, stride, curves, time, f);
    float angle = frames[static_cast<std::size_t>(i * 2 + 1)];
    // Turns the shorter way between keys: from 170 to -170 the difference wraps to 20, so halfway
    // is 180, not 0.
    if (f != 0) angle += wrapDegrees(frames[static_cast<std::size_t>(i * 2 + 3)] - angle) * f;
    const float target = bone.data->rotation + angle;
    // Keys are relative to the setup rotation, and the blend from the present rotation also takes
    // the shorter way. At alpha 1 the result may differ from target by a full turn, which poses
    // the bone the same.
    bone.rotation += wrapDegrees(target - bone.rotation) * alpha;
}

void TranslateTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (frames.empty()) return;
    Bone& bone = skeleton.bones()[static_cast<std::size_t>(this->bone)];
    const float vx = valueAt(time, 1), vy = valueAt(time, 2);
    const BoneData& s = *bone.data;
    // Translate and shear keys add to the setup value, while scale keys multiply it. With setup x
    // 0, key 20, present x 10 and alpha 0.25, x becomes 12.5.
    switch (kind) {
        case Kind::Translate:
            bone.x += (s.x + vx - bone.x) * alpha;
            bone.y += (s.y + vy - bone.y) * alpha;
            break;
        case Kind::Scale:
            bone.scaleX += (s.scaleX * vx - bone.scaleX) * alpha;
            bone.scaleY += (s.scaleY * vy - bone.scaleY) * alpha;
            break;
        case Kind::Shear:
            bone.shearX += (s.shearX + vx - bone.shearX) * alpha;
            bone.shearY += (s.shearY + vy - bone.shearY) * alpha;
            break;
    }
}

void ColorTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (frames.empty()) return;
    Color& c = skeleton.slots()[static_cast<std::size_t>(slot)].color;
    // Colour keys are absolute and replace the setup colour at alpha 1 instead of tinting it.
    c.r += (valueAt(time, 1) - c.r) * alpha;
    c.g += (valueAt(time, 2) - c.g) * alpha;
    c.b += (valueAt(time, 3) - c.b) * alpha;
    c.a += (valueAt(time, 4) - c.a) * alpha;
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (alpha < 0.5f) return;
    const int i = discreteIndex(times, time);
    if (i < 0) return;
    const std::string& n = names[static_cast<std::size_t>(i)];
    Slot& s = skeleton.slots()[static_cast<std::size_t>(slot)];
    // The name is resolved through the current skin at each call, so one key can show different
    // attachments under different skins. An empty name clears the slot.
    s.setAttachment(n.empty() ? nullptr : skeleton.getAttachment(slot, n));
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    if (alpha < 0.5f) return;
    const int i = discreteIndex(times, time);
    if (i < 0) return;
    auto& order = skeleton.drawOrder();
    auto& slots = skeleton.slots();
    const auto& keyed = orders[static_cast<std::size_t>(i)];
    // An empty key stands for the setup order. Otherwise it needs an entry for every slot: with
    // three slots, 2, 0, 1 draws slot 2 first, at the back.
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = &slots[keyed.empty() ? k : static_cast<std::size_t>(keyed[k])];
}

void DeformTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    Slot& s = skeleton.slots()[static_cast<std::size_t>(slot)];
    // Offsets fit one particular mesh, so nothing happens while the slot shows another attachment.
    // Attachment keys applied earlier in the same pass therefore decide whether this runs.
    if (s.attachment != attachment || times.empty()) return;
    const std::size_t n = offsets.front().size();
    // The blend below starts from the present deform, so a missing one must first be filled with
    // neutral values: zero offsets for weighted meshes, setup positions for unweighted ones.
    // Otherwise a partial alpha would pull vertices from the wrong place.
    if (s.deform.size() != n) {
        // Unweighted keys hold whole vertex positions; start from the setup ones.
        const auto& mesh = static_cast<const MeshAttachment&>(*attachment);
        if (mesh.weighted || mesh.vertices.size() != n) s.deform.assign(n, 0.f);
        else s.deform = mesh.vertices;
    }
    const int count = static_cast<int>(times.size());
    const int i = keyIndex(times.data(), count, 1, time);
    float f = 0;
    if (i + 1 < count && time > times[static_cast<std::size_t>(i)]) {
        const float t0 = times[static_cast<std::size_t>(i)], t1 = times[static_cast<std::size_t>(i + 1)];
        f = curves[static_cast<std::size_t>(i)].apply(t1 > t0 ? std::clamp((time - t0) / (t1 - t0), 0.f, 1.f) : 1.f);
    }
    const auto& a = offsets[static_cast<std::size_t>(i)];
    // At the last key b is the same key as a, which holds the final shape. All keys must have the
    // length of the first, as n is used to index both.
    const auto& b = offsets[static_cast<std::size_t>(std::min(i + 1, count - 1))];
    for (std::size_t k = 0; k < n; ++k) {
        const float target = a[k] + (b[k] - a[k]) * f;
        s.deform[k] += (target - s.deform[k]) * alpha;
    }
}

}  // namespace engine::skeleton
