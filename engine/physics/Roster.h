#pragma once
// Internal: an ordered list of shared members with removal in constant time. A removed
// member leaves a hole that is closed, keeping the order, the next time the list is read,
// so taking many members out one by one costs one pass. Only the members behind the first
// hole move, and only their places are written again: a member that leaves near the end
// of a long list (a short-lived body) costs little.
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace engine::physics {

template <class T, bool Pooled = false>
class Roster {
public:
    const std::vector<std::shared_ptr<T>>& items() const {
        if (holes_ != 0) compact();
        return items_;
    }
    std::size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }
    bool contains(const T& item) const { return index_.count(&item) != 0; }

    void add(std::shared_ptr<T> item) {
        if (!item || contains(*item)) return;
        // Holes are closed before the list would grow: members that come and go while nobody
        // reads the list neither grow it nor make it take memory.
        if (holes_ != 0 && items_.size() == items_.capacity()) compact();
        index_[item.get()] = items_.size();
        items_.push_back(std::move(item));
    }
    // The member, kept alive for the caller, or null when it was not in the list.
    std::shared_ptr<T> remove(const T& item) {
        auto it = index_.find(&item);
        if (it == index_.end()) return nullptr;
        std::shared_ptr<T> keep = std::move(items_[it->second]);
        index_.erase(it);
        ++holes_;
        return keep;
    }
    void clear() {
        items_.clear();
        index_.clear();
        holes_ = 0;
    }

private:
    void compact() const {
        std::size_t out = 0;
        while (out < items_.size() && items_[out]) ++out;
        for (std::size_t in = out; in < items_.size(); ++in) {
            if (!items_[in]) continue;
            if (auto it = index_.find(items_[in].get()); it != index_.end()) it->second = out;
            items_[out++] = std::move(items_[in]);
        }
        items_.resize(out);
        holes_ = 0;
    }

    mutable std::vector<std::shared_ptr<T>> items_;
    // A pooled roster's index takes its nodes from a pool of its own, to which they come
    // back when members leave: members that come and go (pooled bodies entering and
    // leaving the world) allocate nothing once it holds enough of them.
    std::unique_ptr<std::pmr::unsynchronized_pool_resource> nodes_ =
        Pooled ? std::make_unique<std::pmr::unsynchronized_pool_resource>() : nullptr;
    mutable std::pmr::unordered_map<const T*, std::size_t> index_{nodes_ ? nodes_.get() : std::pmr::get_default_resource()};
    mutable std::size_t holes_ = 0;
};

}  // namespace engine::physics
