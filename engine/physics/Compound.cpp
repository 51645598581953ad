/*
 * Keeps a tree of compounds whose members are shared, while the links back to parent, compound and
 * world are plain pointers that the add and remove calls keep in step with the lists. A world
 * change enters at the root through setWorld, which tells the worlds involved, and applyWorld then
 * carries it down to bodies, joints and children in that order.
 */
#include "engine/physics/Compound.h"

#include <algorithm>

#include "engine/physics/Body.h"
#include "engine/physics/Joint.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"

namespace engine::physics {

std::shared_ptr<Compound> Compound::make() { return std::shared_ptr<Compound>(new Compound()); }

Compound::~Compound() {
    // Members may outlive the compound through other shared pointers, so their back links are
    // cleared; the worlds they are in stay as they are.
    for (auto& b : bodies_) b->compound_ = nullptr;
    for (auto& j : joints_) j->compound_ = nullptr;
    for (auto& c : children_) c->parent_ = nullptr;
}

void Compound::addBody(std::shared_ptr<Body> body) {
    if (!body || body->compound_ == this) return;
    if (body->compound_) body->compound_->removeBody(*body);
    body->compound_ = this;
    bodies_.push_back(body);
    if (world_) body->setWorld(world_);
}

void Compound::removeBody(Body& body) {
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& b) { return b.get() == &body; });
    if (it == bodies_.end()) return;
    // The list may hold the last reference, and the body is still used after the erase.
    std::shared_ptr<Body> keep = *it;
    bodies_.erase(it);
    body.compound_ = nullptr;
    if (world_ && body.world() == world_) body.setWorld(nullptr);
}

void Compound::clearBodies() {
    while (!bodies_.empty()) removeBody(*bodies_.back());
}

void Compound::addJoint(std::shared_ptr<Joint> joint) {
    if (!joint || joint->compound_ == this) return;
    if (joint->compound_) joint->compound_->removeJoint(*joint);
    joint->compound_ = this;
    joints_.push_back(joint);
    if (world_) joint->setWorld(world_);
}

void Compound::removeJoint(Joint& joint) {
    auto it = std::find_if(joints_.begin(), joints_.end(), [&](const auto& j) { return j.get() == &joint; });
    if (it == joints_.end()) return;
    std::shared_ptr<Joint> keep = *it;
    joints_.erase(it);
    joint.compound_ = nullptr;
    if (world_ && joint.world() == world_) joint.setWorld(nullptr);
}

void Compound::clearJoints() {
    while (!joints_.empty()) removeJoint(*joints_.back());
}

void Compound::addCompound(std::shared_ptr<Compound> child) {
    if (!child || child.get() == this || child->parent_ == this) return;
    // A cycle would make applyWorld and visitBodies recurse without end. If A holds B,
    // B.addCompound(A) climbs from B to A, meets the child and is refused.
    for (Compound* p = this; p; p = p->parent_) {
        if (p == child.get()) {
            engine::logLine("physics: refused to put a compound inside itself");
            return;
        }
    }
    // This must come before parent_ is set, because setWorld refuses a compound that has a parent.
    if (child->parent_) child->parent_->removeCompound(*child);
    else if (child->world_) child->setWorld(nullptr);
    child->parent_ = this;
    children_.push_back(child);
    // setWorld would refuse here, now that the child has a parent; only roots are attached to a
    // world themselves.
    if (world_) child->applyWorld(world_);
}

void Compound::removeCompound(Compound& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return;
    std::shared_ptr<Compound> keep = *it;
    children_.erase(it);
    child.parent_ = nullptr;
    if (child.world_) child.applyWorld(nullptr);
}

void Compound::clearCompounds() {
    while (!children_.empty()) removeCompound(*children_.back());
}

void Compound::setWorld(World* world) {
    if (parent_) {
        engine::logLine("physics: refused to move a child compound on its own; move its parent");
        return;
    }
    if (world == world_) return;
    // Holds the compound alive in case detaching drops the last other reference.
    auto self = shared_from_this();
    if (world_) world_->detachCompound(*this);
    applyWorld(world);
    if (world) world->attachCompound(self);
}

void Compound::applyWorld(World* world) {
    world_ = world;
    // Loops over copies, so a list changed during the calls cannot invalidate the iteration.
    auto bodies = bodies_;
    for (auto& b : bodies) b->setWorld(world);
    auto joints = joints_;
    for (auto& j : joints) j->setWorld(world);
    auto children = children_;
    for (auto& c : children) c->applyWorld(world);
}

void Compound::visitBodies(const std::function<void(Body&)>& visit) const {
    // The callback may add or remove bodies: one removed midway is still visited, one added to
    // this compound is not.
    auto bodies = bodies_;
    for (auto& b : bodies) visit(*b);
    auto children = children_;
    for (auto& c : children) c->visitBodies(visit);
}

}  // namespace engine::physics
