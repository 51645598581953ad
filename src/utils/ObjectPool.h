#pragma once
// A free list of instances of one class. Taking reuses the instance given back
// last; giving back appends to the free list. Instances are never destroyed while
// the program runs: the pool keeps every instance it ever built, so it only grows.
#include <cstddef>
#include <memory>
#include <vector>

namespace tristate {

template <class T>
class ObjectPool {
public:
    // The last instance given back, or a new one when the free list is empty.
    // The caller marks it live and sets its values.
    T* take() {
        T* item = nullptr;
        if (!free_.empty()) {
            item = free_.back();
            free_.pop_back();
        } else {
            storage_.push_back(std::unique_ptr<T>(new T()));
            item = storage_.back().get();
        }
        ++live_;
        return item;
    }

    // Appends a live instance to the free list; the caller has reset it.
    void giveBack(T* item) {
        free_.push_back(item);
        --live_;
    }

    // Instances in the free list.
    std::size_t pullCount() const { return free_.size(); }
    // Instances handed out and not yet given back.
    std::size_t allCount() const { return live_; }
    // Every instance the pool has built.
    std::size_t builtCount() const { return storage_.size(); }
    const std::vector<T*>& pull() const { return free_; }

private:
    std::vector<std::unique_ptr<T>> storage_;
    std::vector<T*> free_;
    std::size_t live_ = 0;
};

// The pool of one class lives for the whole run and is never torn down, so an
// instance given back during static destruction still finds its pool.
template <class T>
ObjectPool<T>& poolOf() {
    static ObjectPool<T>* pool = new ObjectPool<T>();
    return *pool;
}

}  // namespace tristate
