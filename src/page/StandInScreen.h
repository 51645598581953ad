#pragma once
// A minimal screen that shows its class name and obeys the screens' load and
// close protocol: on construction it waits on the root's shared load counter
// while its asset group loads, then builds (its name as a text), hides the
// loading overlay and reports itself open; dispose() releases its group.
// The real screens replace these one by one; callers see the same names.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "events/EventCallback.h"

namespace tristate {

class StandInScreen : public engine::display::Sprite {
public:
    using Action = std::function<void()>;

    explicit StandInScreen(std::string name) : name_(std::move(name)) {}
    ~StandInScreen() override;

    // Second phase of construction: loads the group (through `load`, counted
    // on the root's load counter) and builds once it is complete. Without a
    // group the screen builds at once.
    void open(Action load = nullptr, Action release = nullptr);

    const std::string& screenName() const { return name_; }
    bool built() const { return built_; }
    void dispose() override;

protected:
    // Runs after the build; the overlay is already hidden.
    virtual void onBuilt() {}

private:
    void build();

    std::string name_;
    Action release_;
    EventCallback onComplete_;
    bool built_ = false, closed_ = false;
};

}  // namespace tristate
