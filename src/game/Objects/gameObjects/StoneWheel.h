#pragma once
// A pushable object that rolls: it plays "run" once when made and then one "run" after
// another for as long as the droplet touches it; a "run" under way plays to its end.
#include <functional>
#include <memory>

#include "game/Objects/gameObjects/SampleObj.h"

namespace tristate {

// Plays the wheel's one-shot animations. The level's skeleton (data "StoneWheel", atlas
// "SomeAll", region prefix "stone_wheel", mixes run/stop 0.2 s) implements it.
class WheelAnimator {
public:
    virtual ~WheelAnimator() = default;
    // Plays "run" once on track 0; onComplete runs when it completes.
    virtual void playRun(std::function<void()> onComplete) = 0;
    // Drops the running entry's callbacks.
    virtual void clear() = 0;
    // The skeleton's display object (the wheel's visualAnim), or null.
    virtual engine::display::DisplayObjectPtr display() { return nullptr; }
};

class StoneWheel : public SampleObj {
public:
    explicit StoneWheel(std::shared_ptr<WheelAnimator> animator = nullptr);

    void initGraphics() override;
    void dispose() override;

    bool isRun() const { return _isRun; }
    bool runPlaying() const { return runPlaying_; }

protected:
    void initCbType() override;
    void beginInteractionHandler(const engine::physics::InteractionCallback& cb) override;
    void endInteractionHandler(const engine::physics::InteractionCallback& cb) override;

private:
    void askRun();

    std::shared_ptr<WheelAnimator> animator_;
    bool _isRun = false;
    bool runPlaying_ = false;
};

}  // namespace tristate
