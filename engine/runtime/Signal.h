#pragma once
// A list of listeners called in the order they were added. Dispatch works on
// a snapshot: a listener added during a dispatch is first called by the next
// one, a listener removed during a dispatch is not called again, and a
// listener may remove itself or clear the list while it runs.
//
// A listener that throws is the boundary between game content and the frame
// loop: the error is logged and the dispatch goes on with the next listener, so
// bad level content can't end the run.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/Log.h"

namespace engine::runtime {

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    // Returns a handle for remove(); handles are never reused.
    int add(Listener listener) {
        int handle = next_++;
        entries_.push_back({handle, std::make_shared<Listener>(std::move(listener))});
        return handle;
    }

    void remove(int handle) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->handle == handle) {
                entries_.erase(it);
                return;
            }
    }

    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Calls every listener; stop() is asked after each call and ends the dispatch when true.
    template <class Stop>
    void emitUntil(Stop&& stop, Args... args) {
        auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (!contains(e.handle)) continue;
            try {
                (*e.listener)(args...);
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
        std::shared_ptr<Listener> listener;  // shared: the snapshot keeps a removed listener alive while it runs
    };
    bool contains(int handle) const {
        for (const auto& e : entries_)
            if (e.handle == handle) return true;
        return false;
    }
    std::vector<Entry> entries_;
    int next_ = 1;
};

}  // namespace engine::runtime
