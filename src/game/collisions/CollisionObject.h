#pragma once
// Forwards one owner's begin, ongoing and end callbacks between two sets of
// callback types, counting contacts: the begin handler runs for the first
// contact, the end handler when the last one ends. The owner is recognised by
// its id "thisQuantity" in the first interactor's shape user data (or body user
// data after changeToCastBody). offListener takes the listeners out of the
// world (no handler runs), onListener puts them back.
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/World.h"

namespace tristate {

class CollisionObject {
public:
    using Handler = std::function<void(const engine::physics::InteractionCallback&)>;

    // The listeners hear only the first set's shapes (or bodies) that carry the owner.
    CollisionObject(int thisQuantity, engine::physics::Owner owner, engine::physics::InteractionType kind,
                    engine::physics::OptionType types1, engine::physics::OptionType types2, Handler begin = {}, Handler end = {},
                    Handler ongoing = {});
    ~CollisionObject();
    CollisionObject(const CollisionObject&) = delete;
    CollisionObject& operator=(const CollisionObject&) = delete;

    bool isCollision = false;
    int contactCount() const { return _count; }
    bool listening() const { return _on; }

    void changeToCastBody() { _castBody = true; }
    void changeToCastShape() { _castBody = false; }
    void offListener();
    void onListener();
    void dispose();

private:
    bool isMine(const engine::physics::InteractionCallback& cb) const;

    int _thisQuantity;
    Handler _begin, _end, _ongoing;
    std::vector<std::shared_ptr<engine::physics::InteractionListener>> _listeners;
    int _count = 0;
    bool _castBody = false;
    bool _on = false;
};

}  // namespace tristate
