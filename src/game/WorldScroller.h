#pragma once
// The level's scroller: the camera offset while the camera does not follow the hero.
// A pan (dragEnd) moves the view from where it stands to the offset that centres the
// hero over `time` seconds after `delay`, tracking a moving hero, and then hands the
// camera back to the hero (Options::cameraToHero). On desktop builds a drag with two
// fingers, or with the mouse while Ctrl is held, moves the view (see onTouch), and an
// upward drag of at least 75 units sends "swipeUpY" on the gameplay event bus.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/physics/Types.h"

namespace engine::display {
class Tween;
class TouchEvent;
}  // namespace engine::display

namespace tristate {

class IScroller {
public:
    virtual ~IScroller() = default;
    virtual double nowValueX() const = 0;
    virtual double nowValueY() const = 0;
    virtual void setNowValueX(double) = 0;
    virtual void setNowValueY(double) = 0;
    virtual double posX() const = 0;
    virtual double posY() const = 0;
    virtual void setPosX(double) = 0;
    virtual void setPosY(double) = 0;
    virtual void dispose() = 0;
};
// A scroller that keeps the world-layer offset itself in posX and posY.
class IDrag {
public:
    virtual ~IDrag() = default;
};

class WorldScroller : public IScroller, public IDrag {
public:
    static constexpr double CENTIMETERS_PER_INCH = 2.54;
    // The hero's centre, asked at each pan update; none while no hero exists.
    using HeroCentre = std::function<std::optional<engine::physics::Vec2>()>;

    explicit WorldScroller(HeroCentre heroCentre);
    ~WorldScroller() override;

    double nowValueX() const override { return 0; }
    double nowValueY() const override { return 0; }
    void setNowValueX(double) override {}
    void setNowValueY(double) override {}
    double posX() const override { return posX_; }
    double posY() const override { return posY_; }
    void setPosX(double v) override { posX_ = v; }
    void setPosY(double v) override { posY_ = v; }

    // Starts listening for touches on the root (and keys on desktop builds).
    void initTouch();
    void dragEnd(double time = 1, double delay = 0, std::function<void()> callback = nullptr);
    bool panning() const { return panTween_ != nullptr; }
    void dispose() override;

    // One touch event of the root with all its touches (stage coordinates).
    struct TouchPoint {
        double x = 0, y = 0;
        bool moved = false, ended = false;
    };
    void onTouch(const std::vector<TouchPoint>& touches);
    void onKey(bool down, bool ctrl);

    engine::physics::Vec2 startValue;

private:
    void stopPan();
    bool isDistanceLess(const std::vector<TouchPoint>& touches, double cm) const;

    HeroCentre heroCentre_;
    double posX_ = 0, posY_ = 0;
    int numTouch_ = 2;
    std::optional<engine::physics::Vec2> prevPoint_;
    engine::physics::Vec2 tweenValue_;
    std::shared_ptr<engine::display::Tween> panTween_;
    double progress_ = 0;
    engine::display::ListenerId touchListener_ = 0;
    int keyHandle_ = -1;
    bool listening_ = false;
};

}  // namespace tristate
