/*
 * Keeps a contact count for one owner and turns its edges into a begin event and an end event for
 * outside listeners. Physics callbacks enter through onBegin and onEnd, which filter by owner id,
 * update _count and the public flags, and then dispatch. When the count returns to zero a delayed
 * call is started that later lowers canCollision. The owner lookup is a free function that
 * CollisionObject uses as well.
 */
#include "game/collisions/CollisionWaterVs.h"

#include "Options.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"

namespace tristate {

using engine::physics::CbEvent;
using engine::physics::InteractionCallback;
using engine::physics::InteractionListener;

int ownerIdOf(const engine::physics::Interactor& interactor, bool castBody) {
    const engine::physics::UserData* data = nullptr;
    // There is no fallback from shape to body data: an id kept only on the body is found only with
    // castBody set. A missing shape or body gives -1.
    if (castBody) {
        if (interactor.body) data = &interactor.body->userData();
        else if (interactor.shape && interactor.shape->body()) data = &interactor.shape->body()->userData();
    } else if (interactor.shape) {
        data = &interactor.shape->userData();
    }
    return data ? data->value<int>("thisQuantity", -1) : -1;
}

CollisionWaterVs::CollisionWaterVs(int thisQuantity, engine::physics::Owner owner, engine::physics::CbType firstType,
                                   engine::physics::CbType otherType, std::string beginEvent, std::string endEvent, double,
                                   engine::physics::InteractionType kind)
    : _thisQuantity(thisQuantity), _beginEvent(std::move(beginEvent)), _endEvent(std::move(endEvent)) {
    _begin = InteractionListener::make(CbEvent::Begin, kind, {firstType}, {otherType}, {owner, nullptr},
                                       [this](const InteractionCallback& cb) { onBegin(cb); });
    _end = InteractionListener::make(CbEvent::End, kind, {firstType}, {otherType}, {owner, nullptr},
                                     [this](const InteractionCallback& cb) { onEnd(cb); });
    // With no level world at this moment the listeners are created but not added, and no later
    // step here adds them.
    if (Options::space) {
        Options::space->addListener(_begin);
        Options::space->addListener(_end);
    }
}

CollisionWaterVs::~CollisionWaterVs() { dispose(); }

bool CollisionWaterVs::isMine(const InteractionCallback& cb) const { return ownerIdOf(cb.int1) == _thisQuantity; }

void CollisionWaterVs::onBegin(const InteractionCallback& cb) {
    if (!isMine(cb)) return;
    const bool first = _count == 0;
    _count += 1;
    // Only the step from 0 to 1 reports. The flags are set before the event goes out, so its
    // listeners already read the new state.
    if (first) {
        isCollision = true;
        canCollision = true;
        if (hasEventListener(_beginEvent)) dispatchEventWith(_beginEvent);  // no copy of the name when none listens
    }
}

void CollisionWaterVs::onEnd(const InteractionCallback& cb) {
    if (!isMine(cb)) return;
    if (_count <= 0) return;  // an end without its begin (listener added mid-contact)
    _count -= 1;
    if (_count == 0) {
        isCollision = false;
        // A second end within the grace keeps the earlier deadline.
        if (!_outTween.active())
            _outTween = engine::tween::TweenManager::shared().delayedCall(this, OUT_TIME, [this] {
                // The handle is emptied once the call has run, so the next last contact can start
                // a new grace.
                _outTween = {};
                canCollision = false;
            });
        // isCollision is already false here, so a listener that checks several trackers sees this
        // one as ended.
        if (hasEventListener(_endEvent)) dispatchEventWith(_endEvent);
    }
}

void CollisionWaterVs::clearOutTween() {
    _outTween.stop();
    _outTween = {};
}

void CollisionWaterVs::dispose() {
    // The delayed call captures this, so it has to be stopped before the object goes away.
    clearOutTween();
    _count = 0;
    isCollision = canCollision = false;
    for (auto* l : {&_begin, &_end}) {
        // The pointers are reset after removal, so a second dispose, such as the destructor's,
        // finds nothing to remove.
        if (*l && (*l)->world()) (*l)->world()->removeListener(**l);
        l->reset();
    }
    removeEventListeners();
}

}  // namespace tristate
