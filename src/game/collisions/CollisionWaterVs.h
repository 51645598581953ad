#pragma once
// Counts one owner's contacts between two callback types in the level's world
// (Options::space) and reports the first one starting and the last one ending as
// named events. canCollision stays true for OUT_TIME after the last contact ends
// (the grace), on the tweening library's clock: pauses do not stop it. Only
// callbacks whose first interactor's shape carries the owner's id in its user
// data "thisQuantity" count.
#include <memory>
#include <string>

#include "engine/display/EventDispatcher.h"
#include "engine/physics/World.h"
#include "engine/tween/TweenManager.h"

namespace tristate {

class CollisionWaterVs : public engine::display::EventDispatcher {
public:
    static constexpr double OUT_TIME = 0.2;

    // outTime is accepted for the callers' sake; the grace is always OUT_TIME.
    // The listeners hear only the first type's shapes that carry the owner (the droplet).
    CollisionWaterVs(int thisQuantity, engine::physics::Owner owner, engine::physics::CbType firstType,
                     engine::physics::CbType otherType, std::string beginEvent, std::string endEvent, double outTime = -1,
                     engine::physics::InteractionType kind = engine::physics::InteractionType::Sensor);
    ~CollisionWaterVs() override;

    bool isCollision = false;
    bool canCollision = false;
    int contactCount() const { return _count; }

    void clearOutTween();
    void dispose();

private:
    void onBegin(const engine::physics::InteractionCallback& cb);
    void onEnd(const engine::physics::InteractionCallback& cb);
    bool isMine(const engine::physics::InteractionCallback& cb) const;

    int _thisQuantity;
    std::string _beginEvent, _endEvent;
    int _count = 0;
    engine::tween::TweenHandle _outTween;
    std::shared_ptr<engine::physics::InteractionListener> _begin, _end;
};

// Shapes' (or bodies') owner id as written by every droplet and level object; -1 when absent.
int ownerIdOf(const engine::physics::Interactor& interactor, bool castBody = false);

}  // namespace tristate
