#pragma once
// A list of listeners called in the order they were added. Dispatch works as
// on a snapshot: a listener added during a dispatch is first called by the next
// one, a listener removed during a dispatch is not called again, and a
// listener may remove itself or clear the list while it runs. An emit does not
// allocate; add allocates once, remove is logarithmic.
//
// A listener that throws is the boundary between game content and the frame
// loop: the error is logged and the dispatch goes on with the next listener, so
// bad level content can't end the run.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Subscription.h"

namespace engine::runtime {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Returns a handle for remove(); handles are never reused.
    int add(Listener listener) {
        int handle = next_++;
        entries_.push_back({handle, std::make_shared<Listener>(std::move(listener))});
        ++live_;
        return handle;
    }

    // The listener while the returned subscription is held: dropping it removes exactly that
    // listener from this signal (also during a dispatch); after the signal is gone it does nothing.
    [[nodiscard]] Subscription subscribe(Listener listener) {
        const int handle = add(std::move(listener));
        return Subscription(life_.watch(), [this, handle] { remove(handle); });
    }

    // Handles grow with each add, so the entries stay sorted by handle.
    void remove(int handle) {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), handle, [](const Entry& e, int h) { return e.handle < h; });
        if (it == entries_.end() || it->handle != handle || it->removed) return;
        it->removed = true;
        --live_;
        if (depth_ == 0) entries_.erase(it);
    }

    void clear() {
        for (auto& e : entries_) e.removed = true;
        live_ = 0;
        if (depth_ == 0) entries_.clear();
    }
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    // Calls every listener; stop() is asked after each call and ends the dispatch when true.
    // Nothing is copied: entries are only marked while a dispatch runs and are
    // erased when the outermost one ends, so indices stay valid; a listener added
    // meanwhile lies past the end taken at the start.
    template <class Stop>
    void emitUntil(Stop&& stop, Args... args) {
        struct Depth {
            Signal& s;
            explicit Depth(Signal& sig) : s(sig) { ++s.depth_; }
            ~Depth() {
                if (--s.depth_ == 0 && s.entries_.size() != s.live_)
                    s.entries_.erase(
                        std::remove_if(s.entries_.begin(), s.entries_.end(), [](const Entry& e) { return e.removed; }),
                        s.entries_.end());
            }
        } depth(*this);
        const std::size_t end = entries_.size();
        for (std::size_t i = 0; i < end; ++i) {
            if (entries_[i].removed) continue;
            // Held by pointer: the entry may move if a listener adds another; the
            // listener itself stays where it is and alive until the dispatch ends.
            Listener* listener = entries_[i].listener.get();
            try {
                (*listener)(args...);
            } catch (const std::exception& error) {
                engine::logLine(std::string("[Runtime] a listener failed: ") + error.what());
            } catch (...) {
                engine::logLine("[Runtime] a listener failed");
            }
            if (stop()) return;
        }
    }

    void emit(Args... args) {
        emitUntil([] { return false; }, args...);
    }

private:
    struct Entry {
        int handle;
        std::shared_ptr<Listener> listener;  // its own allocation: it does not move when entries_ grows
        bool removed = false;
    };
    std::vector<Entry> entries_;
    std::size_t live_ = 0;
    int depth_ = 0;
    int next_ = 1;
    SourceLife life_;  // for the handles of subscribe()
};

}  // namespace engine::runtime
