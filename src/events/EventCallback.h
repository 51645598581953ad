#pragma once
// A named-event callback with identity. Listener lists compare callbacks by
// identity, so an owner keeps the EventCallback it registered and passes the
// same object (or a copy of it) to remove it again. Arguments travel as a list
// of std::any: texts as std::string, numbers and flags as they were given.
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tristate {

using EventArgs = std::vector<std::any>;

class EventCallback {
public:
    using Function = std::function<void(const EventArgs&)>;

    EventCallback() = default;

    // Wraps a callable taking (const EventArgs&) or no arguments at all.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, EventCallback>>>
    explicit EventCallback(F&& f) {
        if constexpr (std::is_invocable_v<F&, const EventArgs&>) {
            fn_ = std::make_shared<const Function>(std::forward<F>(f));
        } else {
            static_assert(std::is_invocable_v<F&>, "an event callback takes (const EventArgs&) or nothing");
            fn_ = std::make_shared<const Function>([g = std::forward<F>(f)](const EventArgs&) mutable { g(); });
        }
    }

    void operator()(const EventArgs& args) const {
        if (fn_ && *fn_) (*fn_)(args);
    }
    explicit operator bool() const { return fn_ != nullptr; }
    bool operator==(const EventCallback& other) const { return fn_ == other.fn_; }

private:
    std::shared_ptr<const Function> fn_;
};

// Argument i as T, or null when it is missing or of another type.
template <class T>
const T* eventArg(const EventArgs& args, std::size_t i) {
    return i < args.size() ? std::any_cast<T>(&args[i]) : nullptr;
}

// Argument i as T, or the fallback when it is missing or of another type.
template <class T>
T eventArgOr(const EventArgs& args, std::size_t i, T fallback) {
    const T* value = eventArg<T>(args, i);
    return value ? *value : fallback;
}

namespace detail {
template <class A>
std::any toEventArg(A&& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*> || std::is_same_v<D, std::string_view>)
        return std::string(a);
    else return D(std::forward<A>(a));
}
}  // namespace detail

// Builds an argument list; text literals and views become std::string.
template <class... A>
EventArgs makeEventArgs(A&&... args) {
    EventArgs out;
    out.reserve(sizeof...(A));
    (out.push_back(detail::toEventArg(std::forward<A>(args))), ...);
    return out;
}

}  // namespace tristate
