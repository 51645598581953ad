// The registry's display, GPU and release helpers: placing pictures on level
// objects, refreshing a texture from a bitmap, and taking bodies, compounds,
// joints, pictures, frame clips and skeletons out of the running level.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Options.h"

#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Framework.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Texture.h"
#include "engine/physics/Body.h"
#include "engine/physics/Compound.h"
#include "engine/physics/Joint.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/tween/PropertyTarget.h"
#include "engine/tween/TweenManager.h"

namespace tristate {
namespace {

using engine::physics::Body;
using engine::physics::Compound;
using engine::physics::Joint;
using engine::physics::PivotJoint;

// Stops the tweens of both tweening systems whose target or holder is `key`.
void stopTweensOf(const void* key) {
    // Callers pass adapter slots that may never have been filled, so null is an accepted key and
    // stops nothing.
    if (!key) return;
    engine::tween::TweenManager::shared().killTweensOf(key);
    if (auto* framework = engine::display::Framework::current()) framework->juggler().removeTweens(key);
}

// "frequency" and "damping" of a joint.
class JointTarget : public engine::tween::PropertyTarget {
public:
    // The adapter holds the joint weakly, so a running tween does not keep a released joint alive.
    // Once the joint is gone, getProperty and setProperty return false and change nothing.
    explicit JointTarget(std::weak_ptr<Joint> joint) : joint_(std::move(joint)) {}
    bool getProperty(std::string_view name, double& value) const override {
        auto j = joint_.lock();
        if (!j) return false;
        // The comma expression stores the value first and then yields true as the result. An
        // unknown name falls through to false and leaves `value` untouched.
        if (name == "frequency") return value = j->frequency(), true;
        if (name == "damping") return value = j->damping(), true;
        return false;
    }
    bool setProperty(std::string_view name, double value) override {
        auto j = joint_.lock();
        if (!j) return false;
        if (name == "frequency") return j->setFrequency(value), true;
        if (name == "damping") return j->setDamping(value), true;
        return false;
    }

private:
    std::weak_ptr<Joint> joint_;
};

// "x" and "y" of one anchor of a pivot joint.
class AnchorTarget : public engine::tween::PropertyTarget {
public:
    // An anchor of 1 selects anchor1 and any other number anchor2; anchorTweenTarget lets only 1
    // and 2 through.
    AnchorTarget(std::weak_ptr<PivotJoint> joint, int anchor) : joint_(std::move(joint)), anchor_(anchor) {}
    bool getProperty(std::string_view name, double& value) const override {
        auto j = joint_.lock();
        if (!j || (name != "x" && name != "y")) return false;
        const engine::physics::Vec2 a = anchor_ == 1 ? j->anchor1() : j->anchor2();
        value = name == "x" ? a.x : a.y;
        return true;
    }
    bool setProperty(std::string_view name, double value) override {
        auto j = joint_.lock();
        if (!j || (name != "x" && name != "y")) return false;
        // The whole point is read, one coordinate is changed and the point is written back, so
        // tweens of x and y can run side by side. Setting "x" to 8 on an anchor at (3, 5) gives
        // (8, 5).
        engine::physics::Vec2 a = anchor_ == 1 ? j->anchor1() : j->anchor2();
        (name == "x" ? a.x : a.y) = value;
        anchor_ == 1 ? j->setAnchor1(a) : j->setAnchor2(a);
        return true;
    }

private:
    std::weak_ptr<PivotJoint> joint_;
    int anchor_;
};

// The tween adapters made so far for one joint. They are created on demand, and their addresses
// serve as tween keys, so each sits on the heap behind its own pointer and does not move when the
// entry does.
struct JointTargets {
    std::weak_ptr<Joint> joint;
    std::unique_ptr<JointTarget> target;
    std::unique_ptr<AnchorTarget> anchors[2];
};

// The joint's address is used only to look entries up and is not dereferenced through the map,
// because the joint may already be gone. The weak pointer in the entry tells whether it still
// lives.
std::map<const Joint*, JointTargets>& jointTargets() {
    static std::map<const Joint*, JointTargets> targets;
    return targets;
}

// The entry of a living joint; an entry left by a released joint at the same address is replaced.
JointTargets& targetsOf(const std::shared_ptr<Joint>& joint) {
    auto& targets = jointTargets();
    if (targets.find(joint.get()) == targets.end()) {
        // Entries of joints released without a removal helper are dropped as new ones come.
        std::erase_if(targets, [](const auto& item) { return item.second.joint.expired(); });
    }
    JointTargets& entry = targets[joint.get()];
    // A freshly inserted entry has an empty weak pointer, so it fails this test too and is filled
    // here. Without the test, a new joint at a reused address would get adapters whose joint has
    // expired and which ignore every write.
    if (entry.joint.lock() != joint) entry = JointTargets{joint, nullptr, {}};
    return entry;
}

// Stops the tweens of the joint and of its adapters, and drops the adapters.
void stopJointTweens(Joint& joint) {
    stopTweensOf(&joint);
    auto& targets = jointTargets();
    auto it = targets.find(&joint);
    if (it == targets.end()) return;
    // The adapters' tweens must be stopped before the erase below, which destroys the adapters
    // those tweens write to.
    stopTweensOf(it->second.target.get());
    stopTweensOf(it->second.anchors[0].get());
    stopTweensOf(it->second.anchors[1].get());
    targets.erase(it);
}

// removeBody for each body of a snapshot: removing a compound's body changes the
// compound's own list while it is walked.
void removeBodies(std::vector<std::shared_ptr<Body>> bodies) {
    // The by-value parameter is the snapshot, and its shared pointers also keep the bodies alive
    // through the loop. Null entries are harmless, since removeBody returns on null.
    for (const auto& body : bodies) Options::removeBody(body.get());
}

}  // namespace

// ---- display and GPU ---------------------------------------------------------

void Options::applyTransform(engine::display::DisplayObject* image, double w, double h, Vector& offset, const Matrix& matrix,
                             double scaleX, double scaleY, engine::display::DisplayObject* animation) {
    if (!image && !animation) return;
    // Position, rotation and mirroring signs come from one placement, so a picture and an
    // animation given the same input land in the same spot.
    const Placement p = placeOnObject(w, h, offset, matrix);
    const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    if (!animation) {
        // The bounds are taken in the picture's own space, and the pivot goes to their centre, so
        // position and rotation apply to the middle. With local.x at -10 and a width of 40, the
        // pivot's x is 10.
        const engine::display::Rect local = image->bounds(image);
        image->setPivot(local.x + local.width / 2, local.y + local.height / 2);
        image->setWidth(static_cast<float>(w));
        image->setHeight(static_cast<float>(h));
        image->setPosition(x, y);
        // A scale argument of 0 means "keep the scale the picture has now", so this must be read
        // after the width and height are set. Any other value replaces that scale: 0.5 with a
        // signX of -1 ends as -0.5.
        const double sx = scaleX == 0 ? static_cast<double>(image->scaleX()) : scaleX;
        const double sy = scaleY == 0 ? static_cast<double>(image->scaleY()) : scaleY;
        image->setScaleX(static_cast<float>(sx * p.signX));
        image->setScaleY(static_cast<float>(sy * p.signY));
        image->setRotation(static_cast<float>(p.rotation));
        return;
    }
    // When an animation is given, it alone is moved, scaled and rotated; the picture only supplies
    // its size for the scale factor below.
    animation->setPosition(x, y);
    double sx = scaleX == 0 ? static_cast<double>(animation->scaleX()) : scaleX;
    double sy = scaleY == 0 ? static_cast<double>(animation->scaleY()) : scaleY;
    if (image) {
        // A picture without size would give an infinite scale: its factor is left out.
        const auto pw = static_cast<double>(image->width()), ph = static_cast<double>(image->height());
        // The animation is scaled by the ratio of wanted to present picture size. With w at 120, a
        // picture 60 wide and sx at 1, the result is 2.
        if (pw != 0) sx *= w / pw;
        if (ph != 0) sy *= h / ph;
    }
    animation->setScaleX(static_cast<float>(sx * p.signX));
    animation->setScaleY(static_cast<float>(sy * p.signY));
    animation->setRotation(static_cast<float>(p.rotation));
}

void Options::updateTextureFromBitmapData(engine::display::Texture* texture, const engine::display::Bitmap* bitmap) {
    if (!texture || !bitmap) return;
    const auto& store = texture->root();
    if (!store) return;
    // The upload replaces the pixels of the root texture, so the bitmap must match its pixel size
    // exactly. A mismatch is logged and the texture keeps its old content.
    if (store->pixelWidth() != bitmap->width() || store->pixelHeight() != bitmap->height()) {
        engine::logLine("updateTextureFromBitmapData: bitmap " + std::to_string(bitmap->width()) + "x" +
                        std::to_string(bitmap->height()) + " does not fit texture " + std::to_string(store->pixelWidth()) + "x" +
                        std::to_string(store->pixelHeight()));
        return;
    }
    const auto& argb = bitmap->pixels();
    std::vector<std::uint8_t> rgba(argb.size() * 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t p = argb[i];
        // Each pixel is a packed ARGB number and is spread into R, G, B, A bytes; the casts keep
        // the low eight bits. 0x80FF4020 becomes FF, 40, 20, 80.
        rgba[i * 4] = static_cast<std::uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(p);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
    }
    // Premultiplying expects the alpha byte in its final place, so it follows the reordering and
    // precedes the handover of the buffer.
    engine::display::premultiplyRgba(rgba);
    store->updatePixels(std::move(rgba));
}

// ---- pictures, clips and skeletons ---------------------------------------------

void Options::removeImage(engine::display::DisplayObject* image, bool dispose) {
    if (!image) return;
    auto keep = image->weak_from_this().lock();  // the parent may hold the last reference
    image->removeFromParent(dispose);
}

void Options::removeFrameClip(engine::display::MovieClip* clip, bool dispose) {
    if (!clip) return;
    auto keep = clip->weak_from_this().lock();
    // Listeners go first, so nothing raised by the stop or the removal below can call back into
    // level code.
    clip->removeEventListeners();
    clip->stop();
    if (auto* framework = engine::display::Framework::current()) framework->juggler().remove(clip);
    clip->removeFromParent(dispose);
}

void Options::removeSkeleton(engine::skeletondisplay::SkeletonDisplay* skeleton) {
    if (!skeleton) return;
    // The display's own animation state is passed on, so both overloads share one teardown.
    removeSkeleton(skeleton, &skeleton->state());
}

void Options::removeSkeleton(engine::display::DisplayObject* skeleton, engine::skeleton::AnimationState* animation) {
    if (!skeleton) return;
    // The reference must last to the end, because the animation state used below may belong to the
    // skeleton.
    auto keep = skeleton->weak_from_this().lock();
    stopTweensOf(skeleton);
    if (auto* framework = engine::display::Framework::current()) {
        // Not every display object is driven by the juggler, so the cast decides whether there is
        // anything to take out of it.
        if (auto* clocked = dynamic_cast<engine::display::Animatable*>(skeleton)) framework->juggler().remove(clocked);
    }
    skeleton->removeEventListeners();
    if (animation) {
        // The tracks are cleared while the state's listeners are still attached, so whatever this
        // call raises still reaches them.
        animation->clearTracks();
        using engine::skeleton::TrackEventType;
        for (TrackEventType type : {TrackEventType::Start, TrackEventType::End, TrackEventType::Complete, TrackEventType::Event})
            removeListeners(animation, type);
    }
    skeleton->removeFromParent(true);
}

void Options::removeListeners(engine::skeleton::AnimationState* animation, engine::skeleton::TrackEventType type) {
    if (!animation) return;
    animation->clearListeners(type);
}

// ---- physics ------------------------------------------------------------------

namespace {
// One body serves both listener kinds; each listener is taken out of the world it reports, and
// null entries or those without a world are skipped.
template <class Listener>
void removePhysicsListeners(std::vector<std::shared_ptr<Listener>>* listeners) {
    if (!listeners || !Options::space) return;
    const auto snapshot = *listeners;  // a removal may run code that changes the list
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (*it && (*it)->world()) (*it)->world()->removeListener(**it);
    listeners->clear();
}
}  // namespace

void Options::removeListeners(std::vector<std::shared_ptr<engine::physics::InteractionListener>>* listeners) {
    removePhysicsListeners(listeners);
}

void Options::removeListeners(std::vector<std::shared_ptr<engine::physics::PreListener>>* listeners) {
    removePhysicsListeners(listeners);
}

void Options::removeBody(Body* body) {
    if (!body || !space) return;
    auto keep = body->weak_from_this().lock();  // its compound or world may hold the last reference
    body->setCompound(nullptr);
    body->setWorld(nullptr);
    // The body is emptied only after it has left its compound and world. Callers that need its
    // user data must read it before the removal.
    body->clearShapes();
    body->cbTypes().clear();
    body->userData().clear();
}

void Options::removeBodyList(std::vector<std::shared_ptr<Body>>* bodies) {
    if (!bodies || !space) return;
    removeBodies(*bodies);
    bodies->clear();
}

void Options::removeCompoundList(std::vector<std::shared_ptr<Compound>>* compounds) {
    if (!compounds || !space) return;
    const auto snapshot = *compounds;
    for (const auto& compound : snapshot) {
        if (!compound) continue;
        // Only the bodies are taken out here; unlike removeCompound, this makes no call on the
        // compounds' joints, children, parent or world.
        removeBodies(compound->bodies());
        compound->clearBodies();
    }
    compounds->clear();
}

void Options::removeCompound(Compound* compound) {
    if (!compound || !space) return;
    auto keep = compound->weak_from_this().lock();  // its parent may hold the last reference
    removeBodies(compound->bodies());
    compound->clearBodies();
    // Removal climbs to the topmost compound, so removing a child also takes down its parents. For
    // B inside A, B's bodies go first, then A is emptied and leaves the world, and then the call
    // for B finishes.
    if (Compound* parent = compound->parent()) removeCompound(parent);
    // The copied list keeps the children alive and the loop valid while their bodies are removed.
    for (const auto& child : std::vector<std::shared_ptr<Compound>>(compound->compounds())) {
        removeBodies(child->bodies());
        child->clearBodies();
    }
    compound->clearCompounds();
    compound->clearJoints();
    // The parent is asked for again because the recursive call above may have detached this
    // compound. One that still has a parent does not have its world set here.
    if (!compound->parent()) compound->setWorld(nullptr);
}

void Options::removeJoint(Joint* joint) {
    if (!joint || !space) return;
    auto keep = joint->weak_from_this().lock();  // its compound may hold the last reference
    // Tweens stop before the joint is taken apart, so none writes to it or to its adapters
    // afterwards.
    stopJointTweens(*joint);
    if (joint->compound()) joint->setCompound(nullptr);
    joint->setWorld(nullptr);
    joint->setBody1(nullptr);
    joint->setBody2(nullptr);
}

void Options::removePivotJoint(engine::physics::PivotJoint* joint) { removeJoint(joint); }
void Options::removeDistanceJoint(engine::physics::DistanceJoint* joint) { removeJoint(joint); }
void Options::removeLineJoint(engine::physics::LineJoint* joint) { removeJoint(joint); }
void Options::removeWeldJoint(engine::physics::WeldJoint* joint) { removeJoint(joint); }

engine::tween::PropertyTarget& Options::jointTweenTarget(const std::shared_ptr<Joint>& joint) {
    static JointTarget none{std::weak_ptr<Joint>{}};
    if (!joint) return none;
    JointTargets& entry = targetsOf(joint);
    // The same adapter is returned for a joint until its entry is dropped, which lets
    // stopJointTweens find the tweens by its address. The reference must not be kept past
    // removeJoint or resetJointTweenTargets.
    if (!entry.target) entry.target = std::make_unique<JointTarget>(joint);
    return *entry.target;
}

engine::tween::PropertyTarget& Options::anchorTweenTarget(const std::shared_ptr<PivotJoint>& joint, int anchor) {
    static AnchorTarget none{std::weak_ptr<PivotJoint>{}, 1};
    if (!joint || (anchor != 1 && anchor != 2)) return none;
    JointTargets& entry = targetsOf(joint);
    // Anchors are numbered from 1 and slots from 0, so anchor 2 uses slot 1.
    auto& slot = entry.anchors[anchor - 1];
    if (!slot) slot = std::make_unique<AnchorTarget>(joint, anchor);
    return *slot;
}

void Options::resetJointTweenTargets() {
    for (auto& [joint, entry] : jointTargets()) {
        // Only tweens on the adapters are stopped, not those started on a joint itself. This has
        // to precede the clear, which destroys the adapters.
        stopTweensOf(entry.target.get());
        stopTweensOf(entry.anchors[0].get());
        stopTweensOf(entry.anchors[1].get());
    }
    jointTargets().clear();
}

void Options::applyVelocityToBalls(const std::vector<std::shared_ptr<Body>>& balls, Body* sensor,
                                   engine::physics::Vec2 velocity) {
    for (auto it = balls.rbegin(); it != balls.rend(); ++it)
        if (*it) (*it)->setVelocity(velocity);
    // The sensor gets the same velocity as the balls, so it starts off moving along with them.
    if (sensor) sensor->setVelocity(velocity);
}

}  // namespace tristate
