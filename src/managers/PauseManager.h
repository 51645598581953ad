#pragma once
// The level's pause registry: objects with animations, tweens or timers register a
// pause and a resume handler; the level pauses them all at once (pause window, level
// end) and resumes them when the pause window closes. Handlers are called newest
// first; a second pause (or a resume of a running registry) calls nothing.
//
// One registry per level, in Options::pauseManager from just before the floor until
// the level's disposal. Objects hold the handle of their registration: dropping it in
// their dispose unregisters them, and does nothing once the level has disposed or
// destroyed the registry (which it does before most of its objects).
#include "events/BaseEventDispatcher.h"

namespace tristate {

class PauseManager : public BaseEventDispatcher {
public:
    PauseManager() = default;

    void addToPause(const EventCallback& onPause, const EventCallback& onResume);
    void removeOfPause(const EventCallback& onPause, const EventCallback& onResume);
    // Registers as addToPause does and returns the handle that unregisters both handlers.
    [[nodiscard]] Subscription subscribe(const EventCallback& onPause, const EventCallback& onResume);
    void pause();
    void resume();
    bool isStop() const { return isStop_; }

    // Registers with the level's registry when one exists (the protocol of the objects).
    static void add(const EventCallback& onPause, const EventCallback& onResume);
    static void remove(const EventCallback& onPause, const EventCallback& onResume);
    // Registers with the level's registry when one exists and returns the handle (empty
    // when there is no registry).
    [[nodiscard]] static Subscription listen(const EventCallback& onPause, const EventCallback& onResume);

private:
    bool isStop_ = false;
};

}  // namespace tristate
