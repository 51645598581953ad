/*
 * Keeps the live pose of a skeleton: local bone values, slot contents, skin and draw order. The
 * constructor links bones and slots by pointer, applies the setup pose and computes world
 * transforms, so a new skeleton can be drawn at once. Later changes to local values reach the
 * world matrices only through updateWorldTransform. Attachments are looked up in the current skin
 * and then in the default one.
 */
#include "engine/skeleton/Skeleton.h"

#include <cmath>
#include <numbers>

namespace engine::skeleton {
namespace {
constexpr float kDegRad = std::numbers::pi_v<float> / 180.f;
}

void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

void Bone::updateWorldTransform(const Skeleton& skeleton) {
    const float rx = (rotation + shearX) * kDegRad;
    // The y axis is turned separately from the x axis, which is how shear arises. With rotation
    // and both shears 0, ry is 90 degrees, so lb is about 0 and ld equals scaleY.
    const float ry = (rotation + 90 + shearY) * kDegRad;
    const float la = std::cos(rx) * scaleX, lb = std::cos(ry) * scaleY;
    const float lc = std::sin(rx) * scaleX, ld = std::sin(ry) * scaleY;
    if (!parent) {
        // The skeleton's scale multiplies whole rows, so it acts along world axes after the bone's
        // own rotation. A scaleX of -1 negates a, b and the x position, mirroring the figure about
        // skeleton.x.
        const float sx = skeleton.scaleX, sy = skeleton.scaleY;
        a = la * sx;
        b = lb * sx;
        c = lc * sy;
        d = ld * sy;
        worldX = x * sx + skeleton.x;
        worldY = y * sy + skeleton.y;
        return;
    }
    // Reads the parent's finished matrix, so the parent must have been updated earlier in the same
    // pass.
    const Bone& p = *parent;
    a = p.a * la + p.b * lc;
    b = p.a * lb + p.b * ld;
    c = p.c * la + p.d * lc;
    d = p.c * lb + p.d * ld;
    worldX = p.a * x + p.b * y + p.worldX;
    worldY = p.c * x + p.d * y + p.worldY;
}

// The bone's x axis points along (a, c) in world space; the result lies between -180 and 180.
float Bone::worldRotationX() const { return std::atan2(c, a) / kDegRad; }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Sized once, before any address is taken: parents, slots and the draw order point into these
    // vectors, and resizing them later would leave those pointers dangling.
    bones_.resize(data_->bones.size());
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& bd = data_->bones[i];
        bones_[i].data = &bd;
        bones_[i].parent = bd.parent >= 0 ? &bones_[static_cast<std::size_t>(bd.parent)] : nullptr;
    }
    slots_.resize(data_->slots.size());
    drawOrder_.resize(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &data_->slots[i];
        slots_[i].bone = &bones_[static_cast<std::size_t>(data_->slots[i].bone)];
    }
    setToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(std::string_view name) {
    const int i = data_->findBone(name);
    return i < 0 ? nullptr : &bones_[static_cast<std::size_t>(i)];
}

Bone* Skeleton::boneAt(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= bones_.size()) return nullptr;
    return &bones_[static_cast<std::size_t>(index)];
}

Slot* Skeleton::findSlot(std::string_view name) {
    const int i = data_->findSlot(name);
    return i < 0 ? nullptr : &slots_[static_cast<std::size_t>(i)];
}

void Skeleton::setBonesToSetupPose() {
    for (auto& b : bones_) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        drawOrder_[i] = &s;
        s.color = s.data->color;
        s.setAttachment(s.data->attachmentName.empty() ? nullptr : getAttachment(static_cast<int>(i), s.data->attachmentName));
        // setAttachment drops the deform only when the attachment changes, so a slot already
        // showing its setup attachment needs this explicit clear.
        s.deform.clear();
    }
}

bool Skeleton::setSkin(std::string_view name) {
    const Skin* s = data_->findSkin(name);
    if (!s) return false;
    setSkin(s);
    return true;
}

void Skeleton::setSkin(const Skin* skin) {
    if (skin == skin_) return;
    if (skin) {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            Slot& s = slots_[i];
            const int index = static_cast<int>(i);
            if (skin_) {
                if (s.attachment) {
                    // Only the new skin is searched, without the default as fallback; a slot with
                    // no match keeps what it shows.
                    if (const Attachment* a = skin->find(index, s.attachment->name)) s.setAttachment(a);
                }
            } else if (!s.data->attachmentName.empty()) {
                if (const Attachment* a = skin->find(index, s.data->attachmentName)) s.setAttachment(a);
            }
        }
    }
    // Assigned last because the loop tests the old skin_. Passing null only drops the skin and
    // leaves attached attachments in place.
    skin_ = skin;
}

const Attachment* Skeleton::getAttachment(int slot, std::string_view name) const {
    if (skin_) {
        if (const Attachment* a = skin_->find(slot, name)) return a;
    }
    return data_->defaultSkin ? data_->defaultSkin->find(slot, name) : nullptr;
}

bool Skeleton::setAttachment(std::string_view slot, std::string_view name) {
    Slot* s = findSlot(slot);
    if (!s) return false;
    if (name.empty()) {
        s->setAttachment(nullptr);
        return true;
    }
    const Attachment* a = getAttachment(s->data->index, name);
    if (!a) return false;
    s->setAttachment(a);
    return true;
}

void Skeleton::updateWorldTransform() {
    // Runs in storage order, so the data must list parents before their children.
    for (auto& b : bones_) b.updateWorldTransform(*this);
}

}  // namespace engine::skeleton
