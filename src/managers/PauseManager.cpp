/*
 * Spreads one pause state to the registered handlers through two events, with a flag that lets
 * each event out only on a real change of state. Registration comes in two forms: explicit add and
 * remove pairs, or a handle that removes both handlers when dropped. The static functions forward
 * to the registry in Options and do nothing when there is none.
 */
#include "managers/PauseManager.h"

#include "Options.h"
#include "engine/runtime/Trace.h"
#include "events/PauseEvent.h"

namespace tristate {

void PauseManager::addToPause(const EventCallback& onPause, const EventCallback& onResume) {
    addEventListener(PauseEvent::PAUSE, onPause);
    addEventListener(PauseEvent::RESUME, onResume);
}

void PauseManager::removeOfPause(const EventCallback& onPause, const EventCallback& onResume) {
    removeEventListener(PauseEvent::PAUSE, onPause);
    removeEventListener(PauseEvent::RESUME, onResume);
}

Subscription PauseManager::subscribe(const EventCallback& onPause, const EventCallback& onResume) {
    // With neither handler there is nothing to undo, so the handle is empty.
    if (!onPause && !onResume) return {};
    addToPause(onPause, onResume);
    // The action holds a raw pointer to the registry; tying it to life() keeps a handle dropped
    // after the registry's end from using that pointer.
    return Subscription(life(), [this, onPause, onResume] { removeOfPause(onPause, onResume); });
}

void PauseManager::pause() {
    if (isStop_) return;
    // Set before the dispatch, so handlers see isStop() as true and a nested pause() returns at
    // once. A handler registered later is not told of the pause already under way.
    isStop_ = true;
    engine::trace("pause", {{"level", Options::levelID.id()}});
    dispatchEvent(PauseEvent::PAUSE);
}

void PauseManager::resume() {
    if (!isStop_) return;
    isStop_ = false;
    engine::trace("resume", {{"level", Options::levelID.id()}});
    dispatchEvent(PauseEvent::RESUME);
}

void PauseManager::add(const EventCallback& onPause, const EventCallback& onResume) {
    if (Options::pauseManager) Options::pauseManager->addToPause(onPause, onResume);
}

void PauseManager::remove(const EventCallback& onPause, const EventCallback& onResume) {
    if (Options::pauseManager) Options::pauseManager->removeOfPause(onPause, onResume);
}

Subscription PauseManager::listen(const EventCallback& onPause, const EventCallback& onResume) {
    // The registry is checked at the time of the call; an object that got an empty handle is not
    // registered when a registry appears later.
    if (!Options::pauseManager) return {};
    return Options::pauseManager->subscribe(onPause, onResume);
}

}  // namespace tristate
