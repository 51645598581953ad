#pragma once
// The droplet of the menus (title screen, level map, tutorial window): no physics,
// a body picture, a soft glow behind it and the player's face skeleton idling for
// ever, plus a squash-and-stretch jump that the level map plays when the droplet
// sets off. The screens that own it place, scale and move it.
//
// Body and glow stand with their pivot at the bottom centre, at their base scale
// horizontally and 0.9 x it vertically (the rest shape). Without the atlas the
// pieces are empty placeholders that keep their scales, so the rules run the same.
#include <memory>
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/tween/TweenManager.h"
#include "game/hero/DropSkeleton.h"

namespace tristate {

class HeroInMenu : public engine::display::DisplayObjectContainer {
public:
    static constexpr double WATER_WIDTH = 80;
    static constexpr double OFFSET_X = 26;
    static constexpr double OFFSET_Y = -8;
    static constexpr double FACE_SCALE = 0.272;
    static constexpr double REST_Y = 0.9;
    static constexpr double JUMP_TIME = 1.1;  // the five jump steps

    HeroInMenu();
    ~HeroInMenu() override;

    // Plays the squash-and-stretch jump on body and glow, each about its base scale.
    void jump();
    // Plays "idle_1", "idle_2" or "idle_3" and queues the next idle; the current
    // state becomes the name whatever it is, and other names start nothing.
    void changeState(std::string state);

    engine::display::DisplayObject* glowImage() const { return _glowImage.get(); }
    engine::display::DisplayObject* bodyImage() const { return _bodyImage.get(); }
    double scaleBodyImage() const { return _scaleBodyImage; }
    double scaleGlowImage() const { return _scaleGlowImage; }
    // Writing the glow's base scale re-applies its rest shape at once.
    void setScaleGlowImage(double value);

    const std::string& nowState() const { return _nowState; }
    const std::string& nextState() const { return _nextState; }
    double trackSpeed() const { return _speed; }
    const DropSkeleton& face() const { return _skeleton; }
    // The face's idle ended (the completion of its track).
    void onFaceComplete();

    void dispose() override;

private:
    static std::string choice();
    static void restShape(engine::display::DisplayObject& piece, double scale);
    void applySpeed();
    void jumpOf(engine::display::DisplayObject& piece, double scale);

    std::shared_ptr<engine::display::DisplayObject> _bodyImage, _glowImage;
    double _scaleBodyImage = 1, _scaleGlowImage = 0.55;
    DropSkeleton _skeleton;
    std::string _nowState, _nextState;
    double _speed = 1;
    bool _disposed = false;
};

}  // namespace tristate
