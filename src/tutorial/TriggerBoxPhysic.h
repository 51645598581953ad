#pragma once
// An invisible sensor rectangle in the level's physics world, placed by a
// tutorial or hint step from its trigger rect. It reports droplets on the
// gameplay event bus: "triggerStep" (the box's name) once for each shape of the
// player's droplet that starts to overlap it, "beginTriggerStep" when the first
// of them enters and "endTriggerStep" when the last has left;
// "angryTriggerStep" (the box's name) for each shape of an enemy droplet that
// enters. Hanging droplets raise nothing.
//
// Every box's sensor carries the same callback type; each box tells its own
// interactions by the instance name written into its shape's user data.
#include <memory>
#include <string>

namespace engine::physics {
class World;
class Body;
class InteractionListener;
struct InteractionCallback;
}  // namespace engine::physics

namespace tristate {

class RectModelNew;

class TriggerBoxPhysic {
public:
    // The instance counter: box n after a reset is named "TriggerBoxPhysic" + n.
    inline static int ALL_THIS_QUANTITY = 0;
    static void setDefault() { ALL_THIS_QUANTITY = 0; }

    // Placed at once when a rect model is given and the level's physics world
    // exists; otherwise inert (no body, no listeners, name "").
    explicit TriggerBoxPhysic(const RectModelNew* rectModel = nullptr);
    ~TriggerBoxPhysic();
    TriggerBoxPhysic(const TriggerBoxPhysic&) = delete;
    TriggerBoxPhysic& operator=(const TriggerBoxPhysic&) = delete;

    // Leaves the world; a second call, or one on an inert box, does nothing.
    void dispose();

    const std::string& name() const { return name_; }
    const std::string& thisName() const { return thisName_; }
    const std::shared_ptr<engine::physics::Body>& body() const { return body_; }
    // Shapes of the player's droplet inside the box now.
    int count() const { return count_; }

private:
    void parseRectModel(const RectModelNew& rectModel);
    bool isMine(const engine::physics::InteractionCallback& cb) const;
    void sensorBeginHandler(const engine::physics::InteractionCallback& cb);
    void sensorEndHandler(const engine::physics::InteractionCallback& cb);

    std::string name_;
    std::string thisName_;
    std::shared_ptr<engine::physics::Body> body_;
    std::shared_ptr<engine::physics::InteractionListener> begin_, end_;
    engine::physics::World* world_ = nullptr;
    int count_ = 0;
};

}  // namespace tristate
