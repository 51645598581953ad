/*
 * Pans the view by dragging and then eases it back to the hero. Touch events become plain points
 * for onTouch, which moves the offset while every required touch is moving and hands over to
 * dragEnd when they lift or their number changes. Options::cameraToHero is cleared when a drag
 * begins and set again only when the return tween completes. The listeners and the tween capture
 * this object, so dispose must take them off before it dies.
 */
#include "game/WorldScroller.h"

#include <cmath>
#include <cstring>

#include "Options.h"
#include "engine/display/Framework.h"
#include "engine/display/TouchEvent.h"
#include "engine/display/Tween.h"
#include "engine/runtime/Runtime.h"
#include "game/Game.h"
#include "managers/EventStatisticManager.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace {
bool desktopBuild() {
    const char* p = engine::display::Framework::platform();
    return p && (!std::strcmp(p, "WIN") || !std::strcmp(p, "MAC") || !std::strcmp(p, "LNX"));
}
}  // namespace

WorldScroller::WorldScroller(HeroCentre heroCentre) : heroCentre_(std::move(heroCentre)) {}

WorldScroller::~WorldScroller() { dispose(); }

// The flag is set even when no framework or runtime exists, so a later call does nothing until
// dispose has cleared it.
void WorldScroller::initTouch() {
    if (listening_) return;
    listening_ = true;
    if (auto* fw = engine::display::Framework::current())
        if (auto root = fw->root())
            touchListener_ = root->addEventListener(engine::display::events::kTouch, [this](engine::display::Event& e) {
                auto* touch = dynamic_cast<engine::display::TouchEvent*>(&e);
                if (!touch) return;
                std::vector<TouchPoint> points;
                for (const auto& t : touch->touches())
                    points.push_back({static_cast<double>(t.globalX), static_cast<double>(t.globalY),
                                      t.phase == engine::display::TouchPhase::Moved,
                                      t.phase == engine::display::TouchPhase::Ended});
                onTouch(points);
            });
    if (desktopBuild() && engine::runtime::Runtime::hasCurrent())
        keyHandle_ = engine::runtime::Runtime::current().stage().key.add(
            [this](engine::runtime::KeyEvent& e) { onKey(e.phase == engine::runtime::KeyPhase::Down, e.ctrl); });
}

// Pressing a key with Ctrl switches to one-touch dragging, and a release without Ctrl goes back to
// two touches. Other combinations, such as a release while Ctrl is still held, leave the mode as
// it is.
void WorldScroller::onKey(bool down, bool ctrl) {
    if (down && ctrl) {
        numTouch_ = 1;
        Options::isDebugScroller = true;
    } else if (!down && !ctrl) {
        numTouch_ = 2;
        Options::isDebugScroller = false;
    }
}

// False on every platform but the three desktop ones, so a pan can start only there. In the debug
// mode the distance is not checked, as a single touch has none.
bool WorldScroller::isDistanceLess(const std::vector<TouchPoint>& touches, double cm) const {
    if (!desktopBuild()) return false;
    if (Options::isDebugScroller) return true;
    if (touches.size() < 2) return false;
    const double d = std::hypot(touches[0].x - touches[1].x, touches[0].y - touches[1].y) / ScreenMetrics::statScale();
    double dpi = 96;
    if (engine::runtime::Runtime::hasCurrent() && engine::runtime::Runtime::current().device().dpi > 0)
        dpi = engine::runtime::Runtime::current().device().dpi;
    // At 96 dpi and a scale of 1, touches 96 pixels apart are one inch or 2.54 cm apart, which
    // passes a limit of 3.5.
    return d * CENTIMETERS_PER_INCH / dpi < cm;
}

void WorldScroller::onTouch(const std::vector<TouchPoint>& touches) {
    if (int(touches.size()) == numTouch_ && isDistanceLess(touches, 3.5)) {
        int moving = 0, ended = 0;
        for (const auto& t : touches) moving += t.moved, ended += t.ended;
        // All required touches must be moving; if one rests, the offset stays put and the anchor
        // is kept.
        if (moving >= numTouch_) {
            // A new drag takes over from a return still under way, which would otherwise keep
            // overwriting the offset.
            stopPan();
            const engine::physics::Vec2 point =
                touches.size() == 1 ? engine::physics::Vec2{touches[0].x, touches[0].y}
                                    : engine::physics::Vec2{(touches[0].x + touches[1].x) / 2, (touches[0].y + touches[1].y) / 2};
            // The first move only sets the anchor, so the view does not jump. If the drag
            // interrupts a return, cameraToHero is still false and startValue keeps the target
            // dragEnd last gave it.
            if (!prevPoint_) {
                prevPoint_ = point;
                if (Options::cameraToHero) startValue = {posX_, posY_};
                Options::cameraToHero = false;
            } else {
                const double w = ScreenMetrics::width(), h = ScreenMetrics::height();
                // The gain grows with the part of the world beyond the screen. For a world 1900
                // wide on a 1000 by 500 screen it is 900 / 450 = 2, so 10 pixels of drag move the
                // view by 20; a world as wide as the screen does not move.
                const double kx = (Game::worldWidth - w) / (0.9 * h);
                const double ky = (Game::worldHeight - h) / (0.9 * w);
                posX_ += (point.x - prevPoint_->x) * kx;
                posY_ += (point.y - prevPoint_->y) * ky;
                const double sx = posX_ - startValue.x, sy = posY_ - startValue.y;
                const double angle = std::atan2(sy, sx) * 180 / M_PI;
                // The angle window is a quarter turn around straight up, with y pointing down: an
                // offset of (0, -80) from startValue is -90 degrees and 80 long, so it counts. The
                // event is sent on each further move while this holds.
                if (std::hypot(sx, sy) >= 75 && angle >= -135 && angle <= -45 && Options::eventStatisticManager)
                    Options::eventStatisticManager->dispatchEventStatistic("swipeUpY");
                prevPoint_ = point;
            }
            return;
        }
        if (ended == numTouch_) dragEnd();
    } else if (prevPoint_) {
        dragEnd();
    }
}

// Eases from the current offset to the one that centres the hero. With no framework it only stops
// the pan and clears the anchor; the callback is not run and cameraToHero stays as it was.
void WorldScroller::dragEnd(double time, double delay, std::function<void()> callback) {
    tweenValue_ = {posX_, posY_};
    auto centreTarget = [this]() -> std::optional<engine::physics::Vec2> {
        auto c = heroCentre_ ? heroCentre_() : std::nullopt;
        if (!c) return std::nullopt;
        // The offset that brings the hero to the middle: with halfW = 500 and the hero at x = 300
        // it is 200.
        return engine::physics::Vec2{ScreenMetrics::halfW() - c->x, ScreenMetrics::halfH() - c->y};
    };
    if (auto t = centreTarget()) startValue = *t;
    stopPan();
    auto* fw = engine::display::Framework::current();
    prevPoint_.reset();
    if (!fw) return;
    progress_ = 0;
    auto tween = std::make_shared<engine::display::Tween>(this, time, engine::display::Transition::EaseInOutQuad);
    tween->setDelay(delay);
    // The target is read afresh on each update, so a hero that moves meanwhile is still centred at
    // the end. From -100 to 200, a progress of 0.5 gives 50; with no hero centre the offset is
    // left alone.
    auto apply = [this, centreTarget] {
        if (auto t = centreTarget()) {
            startValue = *t;
            posX_ = tweenValue_.x * (1 - progress_) + startValue.x * progress_;
            posY_ = tweenValue_.y * (1 - progress_) + startValue.y * progress_;
        }
    };
    tween->animate([this] { return progress_; }, [this](double v) { progress_ = v; }, 1);
    tween->onUpdate(apply);
    tween->onComplete([this, apply, callback] {
        apply();
        // The finished tween is let go before the callback, so a callback that starts another
        // return does not have its new tween cleared here.
        panTween_.reset();
        Options::cameraToHero = true;
        if (callback) callback();
    });
    panTween_ = tween;
    fw->juggler().add(tween);
}

void WorldScroller::stopPan() {
    if (!panTween_) return;
    if (auto* fw = engine::display::Framework::current()) fw->juggler().remove(panTween_.get());
    panTween_.reset();
}

// May be called repeatedly, as each handle is reset to its empty value (0 for touch, -1 for keys).
// Clearing listening_ lets initTouch register again.
void WorldScroller::dispose() {
    stopPan();
    if (touchListener_)
        if (auto* fw = engine::display::Framework::current())
            if (auto root = fw->root()) root->removeEventListener(touchListener_);
    touchListener_ = 0;
    if (keyHandle_ >= 0 && engine::runtime::Runtime::hasCurrent())
        engine::runtime::Runtime::current().stage().key.remove(keyHandle_);
    keyHandle_ = -1;
    listening_ = false;
}

}  // namespace tristate
