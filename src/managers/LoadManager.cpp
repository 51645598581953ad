/*
 * Keeps a signed count of outstanding loads and tells listeners when a running wait brings it to
 * zero. The count and the playing flag are separate state, so loads may be added before start()
 * opens the wait.
 */
#include "managers/LoadManager.h"

#include <string>

#include "engine/runtime/Log.h"

namespace tristate {

LoadManager::LoadManager(int startCount) : count_(startCount), dispatcher_(std::make_shared<SimpleEventDispatcher>()) {}

void LoadManager::start(int startCount) {
    if (playing_) {
        engine::logLine("[LoadManager][Error] load manager is start");
        return;
    }
    // With 0 or less, the count built up by earlier add() calls stays. Zero is tested in remove()
    // alone, so starting at 0 completes nothing yet.
    if (startCount > 0) count_ = startCount;
    playing_ = true;
    engine::logLine("[LoadManager] Start loader (allCount: " + std::to_string(count_) + ")");
}

void LoadManager::add(int addCount) {
    engine::logLine("[LoadManager] Add count");
    count_ += addCount;
}

void LoadManager::remove(int removeCount) {
    count_ -= removeCount;
    engine::logLine("[LoadManager] Remove (allCount: " + std::to_string(count_) + ")");
    if (!playing_) return;
    if (count_ == 0) {
        engine::logLine("[LoadManager] Complete loader");
        // Cleared before the dispatch, so that a listener may call start() for its next wait
        // without being refused.
        playing_ = false;
        // Held locally: a listener may dispose this counter while it is being told.
        if (auto dispatcher = dispatcher_) dispatcher->dispatchEventWith(COMPLETE);
    } else if (count_ < 0) {
        engine::logLine("[LoadManager][Error] complete count loader = " + std::to_string(count_));
    }
}

void LoadManager::dispose() {
    count_ = 0;
    playing_ = false;
    if (dispatcher_) dispatcher_->removeEventListeners();
    dispatcher_.reset();
}

}  // namespace tristate
