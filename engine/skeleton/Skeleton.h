#pragma once
// A posed instance of skeleton data: bones with local and world transforms,
// slots with their colour, attachment and deform, the skin and draw order.
//
// Bone transforms: local x, y, rotation (degrees, counter-clockwise), scaleX,
// scaleY, shearX, shearY relative to the parent; the world transform is the
// matrix (a b; c d) and the position (worldX, worldY), mapping a point (px, py)
// of the bone's frame to (a px + b py + worldX, c px + d py + worldY). The
// skeleton's own x, y, scaleX and scaleY (mirroring) apply to the root.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Skeleton;

struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    void setToSetupPose();
    void updateWorldTransform(const Skeleton& skeleton);
    // World rotation of the bone's x axis, degrees.
    float worldRotationX() const;
    void localToWorld(float lx, float ly, float& wx, float& wy) const {
        wx = a * lx + b * ly + worldX;
        wy = c * lx + d * ly + worldY;
    }
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    Color color{};
    const Attachment* attachment = nullptr;
    std::vector<float> deform;  // empty: no deform

    void setAttachment(const Attachment* a) {
        if (a != attachment) deform.clear();
        attachment = a;
    }
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }

    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    // Slots in drawing order, back to front.
    std::vector<Slot*>& drawOrder() { return drawOrder_; }
    const std::vector<Slot*>& drawOrder() const { return drawOrder_; }

    Bone* findBone(std::string_view name);
    Bone* boneAt(int index);  // nullptr outside the range
    Slot* findSlot(std::string_view name);
    Bone* rootBone() { return bones_.empty() ? nullptr : &bones_[0]; }

    void setToSetupPose() {
        setBonesToSetupPose();
        setSlotsToSetupPose();
    }
    void setBonesToSetupPose();
    // Colours, setup attachments (through the current skin, then the default
    // skin) and the setup draw order.
    void setSlotsToSetupPose();

    // Switches skins. Attached attachments of the old skin are replaced by the
    // new skin's attachment of the same name; with no skin before, every slot
    // takes the new skin's setup attachment. False when the name is unknown (the
    // skin is left as it was).
    bool setSkin(std::string_view name);
    void setSkin(const Skin* skin);
    const Skin* skin() const { return skin_; }
    // The named attachment of a slot: current skin first, then the default skin.
    const Attachment* getAttachment(int slot, std::string_view name) const;
    // False when the slot or the attachment is unknown; an empty name clears.
    bool setAttachment(std::string_view slot, std::string_view name);

    void updateWorldTransform();

    Color color{};
    float x = 0, y = 0, scaleX = 1, scaleY = 1;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Slot*> drawOrder_;
    const Skin* skin_ = nullptr;
};

}  // namespace engine::skeleton
