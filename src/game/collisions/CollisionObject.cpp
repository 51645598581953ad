/*
 * Registers physics listeners for whichever begin, ongoing and end handlers are given, and turns
 * raw contact callbacks into one start and one finish. Each callback first passes isMine, then
 * moves the shared _count, and the handlers run only as that count leaves or returns to zero. The
 * listeners stay in _listeners while out of the world, so offListener and onListener can be
 * alternated until dispose drops them.
 */
#include "game/collisions/CollisionObject.h"

#include "Options.h"
#include "game/collisions/CollisionWaterVs.h"

namespace tristate {

using engine::physics::CbEvent;
using engine::physics::InteractionCallback;
using engine::physics::InteractionListener;

CollisionObject::CollisionObject(int thisQuantity, engine::physics::Owner owner, engine::physics::InteractionType kind,
                                 engine::physics::OptionType types1, engine::physics::OptionType types2, Handler begin,
                                 Handler end, Handler ongoing)
    : _thisQuantity(thisQuantity), _begin(std::move(begin)), _end(std::move(end)), _ongoing(std::move(ongoing)) {
    // A listener exists only for a handler that was passed in. _count rises only in the begin
    // listener, so an end handler can run only when a begin handler was given too.
    if (_begin)
        _listeners.push_back(InteractionListener::make(CbEvent::Begin, kind, types1, types2, {owner, nullptr},
                                                       [this](const InteractionCallback& cb) {
                                                           if (!isMine(cb)) return;
                                                           const bool first = _count == 0;
                                                           // Two overlapping contacts take the count 1, 2, 1,
                                                           // 0: _begin runs on the first step and _end on the
                                                           // last.
                                                           _count += 1;
                                                           if (first) {
                                                               isCollision = true;
                                                               _begin(cb);
                                                           }
                                                       }));
    if (_ongoing)
        _listeners.push_back(InteractionListener::make(CbEvent::Ongoing, kind, types1, types2, {owner, nullptr},
                                                       [this](const InteractionCallback& cb) {
                                                           if (isMine(cb)) _ongoing(cb);
                                                       }));
    if (_end)
        _listeners.push_back(InteractionListener::make(CbEvent::End, kind, types1, types2, {owner, nullptr},
                                                       [this](const InteractionCallback& cb) {
                                                           // An end with no counted begin is dropped, for
                                                           // example when a contact started before offListener
                                                           // zeroed the count and ends after onListener.
                                                           if (!isMine(cb) || _count <= 0) return;
                                                           _count -= 1;
                                                           if (_count == 0) {
                                                               isCollision = false;
                                                               _end(cb);
                                                           }
                                                       }));
    onListener();
}

CollisionObject::~CollisionObject() { dispose(); }

bool CollisionObject::isMine(const InteractionCallback& cb) const { return ownerIdOf(cb.int1, _castBody) == _thisQuantity; }

void CollisionObject::offListener() {
    for (auto& l : _listeners)
        if (l->world()) l->world()->removeListener(*l);
    _on = false;
    // Ends that happen while the listeners are out are not heard, so a kept count could never get
    // back to zero.
    _count = 0;
    isCollision = false;
}

void CollisionObject::onListener() {
    if (!Options::space) return;
    // Listeners already in a world are skipped, so calling this twice does not add them twice.
    for (auto& l : _listeners)
        if (!l->world()) Options::space->addListener(l);
    _on = true;
}

void CollisionObject::dispose() {
    isCollision = false;
    for (auto& l : _listeners)
        if (l->world()) l->world()->removeListener(*l);
    _listeners.clear();
    // Dropping the handlers also frees whatever they captured.
    _begin = _end = _ongoing = nullptr;
    _on = false;
}

}  // namespace tristate
