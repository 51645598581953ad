#pragma once
// Base of the stand-in level windows and side menus: a sprite that shows its
// name, is put on a layer by its opener and closes by leaving the display.
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "page/StandInFace.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"

namespace tristate {

class StandInWindow : public engine::display::Sprite {
public:
    explicit StandInWindow(std::string name) : name_(std::move(name)) {
        addChild(makeStandInFace(name_, 400.f, 160.f, 32.f, 0x6B4F8F));
    }
    const std::string& windowName() const { return name_; }
    // Leaves the display and disposes itself.
    void closeWindow() {
        if (closed_) return;
        closed_ = true;
        engine::trace("windowClose", {{"window", name_}});
        auto keep = weak_from_this().lock();
        removeFromParent(true);
    }
    bool closed() const { return closed_; }
    bool isOpen() const { return !closed_ && parent() != nullptr; }

protected:
    void traceOpen() { engine::trace("windowOpen", {{"window", name_}}); }

private:
    std::string name_;
    bool closed_ = false;
};

}  // namespace tristate
