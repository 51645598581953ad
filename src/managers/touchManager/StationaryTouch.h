#pragma once
// A tap that tolerates a small drag: "touch" when the finger is released near
// where it went down (within the tolerance) or never strayed beyond it; "began"
// on the press and "end" on every movement beyond the tolerance. Every event
// carries the target (a DisplayObject*) as its data.
#include <memory>

#include "engine/display/DisplayObject.h"
#include "engine/display/EventDispatcher.h"

namespace tristate {

class StationaryTouch : public engine::display::EventDispatcher {
public:
    static constexpr const char* TOUCH = "touch";
    static constexpr const char* BEGAN = "began";
    static constexpr const char* END = "end";

    explicit StationaryTouch(std::shared_ptr<engine::display::DisplayObject> target, int sensitivity = 20);
    ~StationaryTouch() override;
    void destroy();

private:
    void onTouch(engine::display::Event& event);

    std::weak_ptr<engine::display::DisplayObject> _target;
    engine::display::ListenerId _listener = 0;
    bool _isStart = false, _isMove = false;
    int _sensitivity;
    double _beganX = 0, _beganY = 0;
};

}  // namespace tristate
