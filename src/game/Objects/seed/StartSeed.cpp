/*
 * Shows three skeletons at one shifted point, held until changeState(START) plays them together.
 * Only the flower's track is listened to: its timeline events send "complete" to the seed's
 * listeners, and its completion moves the state on to IDLE. When the flower could not be made,
 * neither signal comes.
 */
#include "game/Objects/seed/StartSeed.h"

#include <cmath>

#include "managers/PauseManager.h"

namespace tristate {

StartSeed::StartSeed(double x, double y, double rotation) : _x(x), _y(y), _rotation(rotation) {
    visual = SeedSkeleton::make("SeedFlower", 0.75, START);
    visual2 = SeedSkeleton::make("LensFlareSeed", 0.5625, START);
    visual3 = SeedSkeleton::make("Seed", 0.75, START);
    const auto at = drawPoint(_x, _y, _rotation);
    for (auto* s : {&visual, &visual2, &visual3})
        if (*s) {
            (*s)->setX(static_cast<float>(at.x));
            (*s)->setY(static_cast<float>(at.y));
            (*s)->setRotation(static_cast<float>(_rotation));
        }
    if (visual) {
        using engine::skeleton::TrackEventType;
        _flowerDone = visual->state().subscribe(
            TrackEventType::Complete, [this](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) { onComplete(); });
        _flowerEvent = visual->state().subscribe(
            TrackEventType::Event,
            [this](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) { dispatchEvent("complete"); });
    }
    _pause = EventCallback([this] {
        for (auto* s : {&visual, &visual2, &visual3}) SeedSkeleton::setPaused(*s, true);
    });
    _resume = EventCallback([this] {
        for (auto* s : {&visual, &visual2, &visual3}) SeedSkeleton::setPaused(*s, false);
    });
    PauseManager::add(_pause, _resume);
}

StartSeed::~StartSeed() { dispose(); }

engine::physics::Vec2 StartSeed::drawPoint(double x, double y, double r) {
    // With OFFSET_X 0 and OFFSET_Y 40, rotation 0 gives (x, y + 40) and a quarter turn gives (x -
    // 40, y); the absolute values make a turn of the opposite sign give the same point.
    return {x - std::abs(OFFSET_X * std::cos(r)) - std::abs(OFFSET_Y * std::sin(r)),
            y + std::abs(OFFSET_X * std::sin(r)) + std::abs(OFFSET_Y * std::cos(r))};
}

void StartSeed::changeState(const std::string& stateType) {
    for (auto* s : {&visual, &visual2, &visual3})
        if (*s) (*s)->state().timeScale = 1;
    // START alone sets an animation. The later move to IDLE just records the state, with no new
    // track on the skeletons.
    if (stateType == START) {
        _nextState = IDLE;
        for (auto* s : {&visual, &visual2, &visual3}) SeedSkeleton::play(*s, START);
    }
    _nowState = stateType;
}

void StartSeed::onComplete() {
    if (!_nextState.empty()) changeState(_nextState);
}

void StartSeed::dispose() {
    if (_disposed) return;
    _disposed = true;
    // The subscriptions end before the skeletons are disposed, so no flower callback reaches a
    // seed that is being taken down.
    _flowerDone.reset();
    _flowerEvent.reset();
    PauseManager::remove(_pause, _resume);
    for (auto* s : {&visual, &visual2, &visual3}) SeedSkeleton::dispose(*s);
    BaseEventDispatcher::dispose();
}

}  // namespace tristate
