#pragma once
// Counter of outstanding loads. A waiting party listens for "complete" on the
// dispatcher, calls start(1) for the asset queue and starts the load; every
// synchronous read inside it is bracketed by add() and remove(), and the
// queue's final progress report calls remove() once. "complete" is raised once,
// by the remove() that brings the count to exactly 0 while a wait runs.
// Outside a wait, add() and remove() only move the count.
#include <memory>
#include <string_view>

#include "events/SimpleEventDispatcher.h"
#include "storage/LoadCounter.h"

namespace tristate {

class LoadManager : public LoadCounter {
public:
    static constexpr std::string_view COMPLETE = "complete";

    explicit LoadManager(int startCount = 0);

    // Begins a wait; a positive startCount replaces the count. Refused (with an
    // error line) while a wait runs: the earlier wait goes on.
    void start(int startCount = 0);
    void add(int addCount = 1) override;
    void remove(int removeCount = 1) override;

    // Count 0, no wait, every listener removed and the dispatcher dropped.
    void dispose();

    int count() const { return count_; }
    bool isPlaying() const { return playing_; }

    // The dispatcher of "complete"; null after dispose().
    SimpleEventDispatcher* dispatcher() const { return dispatcher_.get(); }

private:
    int count_;
    bool playing_ = false;
    std::shared_ptr<SimpleEventDispatcher> dispatcher_;
};

}  // namespace tristate
