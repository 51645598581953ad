#pragma once
// Read-only skeleton data: the setup pose of bones and slots, skins with their
// attachments, event definitions and animations. Built by SkeletonJson, shared
// by every Skeleton made from it (std::shared_ptr), never changed afterwards.
//
// Axes: y points up and rotations are counter-clockwise degrees, as in the
// JSON files; the display object flips y when it draws.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/TextureRegion.h"

namespace engine::skeleton {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color color{};
    std::string attachmentName;  // setup attachment, empty for none
    BlendMode blend = BlendMode::Normal;
};

enum class AttachmentType { Region, Mesh, BoundingBox };

struct Attachment {
    virtual ~Attachment() = default;
    AttachmentType type = AttachmentType::Region;
    std::string name;
    std::string path;                     // region name below the loader's prefix
    std::optional<TextureRegion> region;  // none when the picture was not found
    Color color{};
};

struct RegionAttachment : Attachment {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    float offsets[8] = {};  // corners in the bone's frame: BL, TL, TR, BR (x, y each)
    float uvs[8] = {};
    void update();  // computes offsets and uvs from the fields and the region
};

struct MeshAttachment : Attachment {
    // Unweighted: vertices are (x, y) pairs in the slot bone's frame.
    // Weighted: per vertex, a bone count n, then n times (bone index, x, y, weight).
    bool weighted = false;
    std::vector<float> vertices;
    std::vector<int> bones;      // weighted only: n, then n bone indices, per vertex
    std::vector<float> weights;  // weighted only: (x, y, weight) per bone entry
    int vertexCount = 0;
    std::vector<float> regionUVs;  // 0..1 within the picture
    std::vector<float> uvs;        // in the texture, from regionUVs and the region
    std::vector<std::uint16_t> triangles;
    int hullLength = 0;
    float width = 0, height = 0;
    void updateUVs();
    // Number of deform values: 2 per vertex unweighted, 2 per bone entry weighted.
    std::size_t deformLength() const { return weighted ? weights.size() / 3 * 2 : vertices.size(); }
};

struct SkinKey {
    int slot = 0;
    std::string name;
};
struct SkinKeyView {
    int slot = 0;
    std::string_view name;
};
struct SkinKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        if (a.slot != b.slot) return a.slot < b.slot;
        return std::string_view(a.name) < std::string_view(b.name);
    }
};

struct Skin {
    std::string name;
    // (slot index, attachment name) → attachment.
    std::map<SkinKey, std::shared_ptr<Attachment>, SkinKeyLess> attachments;
    const Attachment* find(int slot, std::string_view name) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// Interpolation between one key frame and the next.
struct Curve {
    enum class Kind : std::uint8_t { Linear, Stepped, Bezier } kind = Kind::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;  // normalised control points
    float apply(float t) const;                // t in [0, 1] → eased fraction
};

class Skeleton;

struct Timeline {
    virtual ~Timeline() = default;
    // Poses the skeleton at time (seconds into the animation) with weight alpha:
    // every keyed value moves from its current value towards the keyed one.
    virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;
    virtual float duration() const = 0;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<std::unique_ptr<Timeline>> timelines;
    // Event keys, sorted by time.
    std::vector<Event> events;
    void apply(Skeleton& skeleton, float time, float alpha) const;
    // Appends the events of one pass between from and to (to included; from
    // included only with includeFrom, for the start of a pass).
    void collectEvents(float from, float to, bool includeFrom, std::vector<const Event*>& out) const;
};

class SkeletonData {
public:
    std::string name;
    std::string version;
    float width = 0, height = 0;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    const Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;

    int findBone(std::string_view name) const;  // -1 when missing
    int findSlot(std::string_view name) const;
    const Skin* findSkin(std::string_view name) const;
    const EventData* findEvent(std::string_view name) const;
    const Animation* findAnimation(std::string_view name) const;
    bool hasAnimation(std::string_view name) const { return findAnimation(name) != nullptr; }
    // Seconds; 0 for a missing animation.
    float animationDuration(std::string_view name) const;
};

}  // namespace engine::skeleton
