#pragma once
// Owners that tie an object of the running level to its slot of Options. A slot names its
// object from the moment the object is made until the moment it is released, and is empty
// otherwise: the level clears no slot by hand, and no slot outlives the object it names.
//
// - SlotOwner owns the object (a unique or a shared pointer). release() takes the object
//   out, disposes it (when its class has a dispose()), then empties the slot, then drops it:
//   the slot names the object while it disposes and is empty while it is destroyed, and a
//   release reached from within that dispose finds nothing left to release.
// - SlotLink names an object that something else owns (the builder's drawing layers, the
//   droplet's thermometer); reset() empties the slot.
// - SlotList owns a list of objects that Options mirrors as a list of plain pointers and a
//   count (the sensor tile rows); release() disposes them last first, then empties both.
//
// SlotOwner and SlotLink empty a slot only while it still names their object, so a slot
// that another owner has filled since is left alone. Destruction releases.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace tristate {

template <class Slot>
class SlotLink {
public:
    explicit SlotLink(Slot*& slot) : slot_(&slot) {}
    SlotLink(SlotLink&& other) noexcept : slot_(other.slot_), object_(std::exchange(other.object_, nullptr)) {}
    SlotLink& operator=(SlotLink&&) = delete;
    SlotLink(const SlotLink&) = delete;
    SlotLink& operator=(const SlotLink&) = delete;
    ~SlotLink() { reset(); }

    // Points the slot at the object (a null object empties it).
    template <class T>
    T* set(T* object) {
        reset();
        object_ = object;
        *slot_ = object;
        return object;
    }
    void reset() {
        if (object_ && *slot_ == object_) *slot_ = nullptr;
        object_ = nullptr;
    }
    Slot* get() const { return object_; }

private:
    Slot** slot_;
    Slot* object_ = nullptr;
};

namespace slot_detail {
template <class T>
void dispose(T& object) {
    if constexpr (requires { object.dispose(); }) object.dispose();
}
template <class Ptr>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
}  // namespace slot_detail

template <class T, class Slot = T, class Ptr = std::unique_ptr<T>>
class SlotOwner {
public:
    explicit SlotOwner(Slot*& slot) : link_(slot) {}
    SlotOwner(const SlotOwner&) = delete;
    SlotOwner& operator=(const SlotOwner&) = delete;
    ~SlotOwner() { release(); }

    // Takes the object and fills the slot with it; an object held before is released first.
    T* fill(Ptr object) {
        release();
        object_ = std::move(object);
        return link_.set(object_.get());
    }
    template <class... Args>
    T* make(Args&&... args) {
        if constexpr (slot_detail::IsShared<Ptr>::value) return fill(std::make_shared<T>(std::forward<Args>(args)...));
        else return fill(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Disposes the object, empties the slot, then drops the object. Nothing when empty.
    void release() {
        Ptr held = std::move(object_);
        object_ = nullptr;
        if (held) slot_detail::dispose(*held);
        link_.reset();
        held.reset();
    }

    T* get() const { return object_.get(); }
    const Ptr& ptr() const { return object_; }
    T* operator->() const { return object_.get(); }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    SlotLink<Slot> link_;
    Ptr object_;
};

template <class T>
class SlotList {
public:
    SlotList(std::vector<T*>& slot, std::int32_t& count) : slot_(&slot), count_(&count) {}
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;
    ~SlotList() { release(); }

    // Appends the object to the list and to the slot, and counts it.
    T* add(std::unique_ptr<T> object) {
        T* raw = object.get();
        objects_.push_back(std::move(object));
        slot_->push_back(raw);
        *count_ = std::int32_t(slot_->size());
        return raw;
    }
    // Disposes every object, last first, then empties the slot and its count and drops them.
    void release() {
        auto held = std::move(objects_);
        objects_.clear();
        for (auto it = held.rbegin(); it != held.rend(); ++it) slot_detail::dispose(**it);
        slot_->clear();
        *count_ = 0;
        held.clear();
    }
    const std::vector<std::unique_ptr<T>>& objects() const { return objects_; }

private:
    std::vector<T*>* slot_;
    std::int32_t* count_;
    std::vector<std::unique_ptr<T>> objects_;
};

}  // namespace tristate
