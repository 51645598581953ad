#pragma once
// A compound groups bodies, joints and child compounds so that they enter and leave a
// world as one unit.
#include <functional>
#include <memory>
#include <vector>

namespace engine::physics {

class Body;
class Joint;
class World;

class Compound : public std::enable_shared_from_this<Compound> {
public:
    static std::shared_ptr<Compound> make();
    ~Compound();
    Compound(const Compound&) = delete;
    Compound& operator=(const Compound&) = delete;

    const std::vector<std::shared_ptr<Body>>& bodies() const { return bodies_; }
    const std::vector<std::shared_ptr<Joint>>& joints() const { return joints_; }
    const std::vector<std::shared_ptr<Compound>>& compounds() const { return children_; }
    Compound* parent() const { return parent_; }

    // Adding puts the member into the compound's world. Removing takes it out of the
    // compound and, when it is in the compound's world, out of that world too (its pairs end
    // as for any removal); a member that was moved to another world on its own keeps it.
    void addBody(std::shared_ptr<Body> body);
    void removeBody(Body& body);
    void addJoint(std::shared_ptr<Joint> joint);
    void removeJoint(Joint& joint);
    void clearJoints();
    void addCompound(std::shared_ptr<Compound> child);
    void removeCompound(Compound& child);
    void clearBodies();
    void clearCompounds();

    // Every member (bodies, joints, child compounds) follows.
    World* world() const { return world_; }
    void setWorld(World* world);

    // Every body of this compound and of its children, depth first.
    void visitBodies(const std::function<void(Body&)>& visit) const;

private:
    friend class Body;
    friend class Joint;
    friend class World;
    Compound() = default;
    void applyWorld(World* world);

    std::vector<std::shared_ptr<Body>> bodies_;
    std::vector<std::shared_ptr<Joint>> joints_;
    std::vector<std::shared_ptr<Compound>> children_;
    Compound* parent_ = nullptr;
    World* world_ = nullptr;
};

}  // namespace engine::physics
