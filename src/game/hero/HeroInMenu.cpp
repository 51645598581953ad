/*
 * Builds the menu droplet from a glow, a body and a face, then keeps the face moving:
 * changeState() starts an idle and queues the next, and the end of the track brings
 * onFaceComplete() back to changeState(). Jumps tween only the body and the glow, each around its
 * stored base scale. dispose() stops the tweens before it lets the pieces go.
 */
#include "game/hero/HeroInMenu.h"

#include "engine/display/Framework.h"
#include "engine/display/Quad.h"
#include "game/hero/FaceHero.h"
#include "storage/AssetsStorage.h"

namespace tristate {

using engine::tween::Ease;
using engine::tween::TweenManager;

namespace {
// baseWidth is written only when the texture is found, so the caller's initial value survives for
// a placeholder.
std::shared_ptr<engine::display::DisplayObject> picture(const char* region, double* baseWidth) {
    if (auto texture = AssetsStorage::getTextureFromAtlasOfManager(region, "SomeAll")) {
        auto image = std::make_shared<engine::display::Image>(texture);
        image->setPivot(texture->width() / 2, texture->height());  // bottom centre
        if (baseWidth) *baseWidth = static_cast<double>(texture->width());
        return image;
    }
    return std::make_shared<engine::display::DisplayObjectContainer>();
}

double draw() {
    if (FaceHero::random) return FaceHero::random();
    return static_cast<double>(std::rand()) / (RAND_MAX + 1.0);
}
}  // namespace

HeroInMenu::HeroInMenu() {
    double width = 0;
    _bodyImage = picture("dropGraphics/drop_water", &width);
    // A texture 160 wide gives 80 / 160 = 0.5; a width of 0 means a placeholder and keeps the
    // scale at 1 instead of dividing by zero.
    _scaleBodyImage = width > 0 ? WATER_WIDTH / width : 1;
    restShape(*_bodyImage, _scaleBodyImage);
    _bodyImage->setPosition(static_cast<float>(OFFSET_X), static_cast<float>(OFFSET_Y));
    addChild(_bodyImage);

    _glowImage = picture("dropGraphics/body_glow", nullptr);
    _scaleGlowImage = _scaleBodyImage * 0.55;
    _glowImage->setTouchable(false);
    restShape(*_glowImage, _scaleGlowImage);
    _glowImage->setPosition(static_cast<float>(OFFSET_X), static_cast<float>(OFFSET_Y + 20));
    // Index 0 puts the glow behind the body, which was added first.
    addChildAt(_glowImage, 0);

    _skeleton.build("DropFace", nullptr, [](engine::skeleton::AnimationStateData& d) { FaceHero::setStateData(d); });
    _skeleton.setScale(FACE_SCALE);
    _skeleton.slotsToSetupPose();
    if (_skeleton.hasPicture()) {
        auto display = _skeleton.display();
        display->setTouchable(false);
        // The face sits half the body width above the base: -8 - 40 = -48.
        display->setPosition(static_cast<float>(OFFSET_X), static_cast<float>(OFFSET_Y - WATER_WIDTH / 2));
        if (auto* f = engine::display::Framework::current()) f->juggler().add(display);
        addChild(display);
    }
    changeState(choice());
}

HeroInMenu::~HeroInMenu() { dispose(); }

std::string HeroInMenu::choice() {
    const double r = draw();
    return r <= 0.33 ? "idle_1" : r <= 0.66 ? "idle_2" : "idle_3";
}

void HeroInMenu::restShape(engine::display::DisplayObject& piece, double scale) {
    piece.setScaleX(static_cast<float>(scale));
    piece.setScaleY(static_cast<float>(scale * REST_Y));
}

// Needs the glow to exist, so it must not be called after dispose(). A running jump still ends at
// the scale it started with.
void HeroInMenu::setScaleGlowImage(double value) {
    _scaleGlowImage = value;
    restShape(*_glowImage, value);
}

void HeroInMenu::changeState(std::string state) {  // by value: the queued name is overwritten here
    // The track's speed factor is 1 again, for any name: a running idle goes on at normal speed.
    _speed = 1;
    applySpeed();
    if (state == "idle_1" || state == "idle_2" || state == "idle_3") {
        _nextState = choice();
        if (state == "idle_3") {
            _speed = 4;
            // Keeps the fast idle from following itself.
            if (_nextState == "idle_3") _nextState = draw() < 0.5 ? "idle_1" : "idle_2";
        }
        _skeleton.play(state, false);
        // Needed a second time because play() has started a new track, which the call above could
        // not reach.
        applySpeed();
        // The handler runs only once, so each idle has to register it anew for the chain to go on.
        _skeleton.onTrackComplete([this] { onFaceComplete(); });
    }
    _nowState = state;
}

void HeroInMenu::applySpeed() {
    if (_skeleton.hasPicture())
        if (auto entry = _skeleton.display()->state().getCurrent(0)) entry->timeScale = static_cast<float>(_speed);
}

void HeroInMenu::onFaceComplete() {
    if (!_nextState.empty()) changeState(_nextState);
}

void HeroInMenu::jumpOf(engine::display::DisplayObject& piece, double s) {
    // A jump still running is stopped first, so that two chains don't pull at the same scales.
    TweenManager::shared().killTweensOf(&piece);
    // The steps add up to 0.1 + 0.3 + 0.1 + 0.1 + 0.5 = 1.1 s, which JUMP_TIME must match. With s
    // = 0.5 the first squash is 0.6 wide and 0.4 high, and the last step ends at 0.5 by 0.45, the
    // rest shape.
    TweenManager::shared()
        .chain()
        .to(piece, 0.1, {{"scaleX", 1.2 * s}, {"scaleY", 0.8 * s}})
        .to(piece, 0.3, {{"scaleX", 0.9 * s}, {"scaleY", 1.05 * s}}, Ease::BounceOut)
        .wait(0.1)
        .to(piece, 0.1, {{"scaleX", 1.2 * s}, {"scaleY", 0.8 * s}})
        .to(piece, 0.5, {{"scaleX", s}, {"scaleY", REST_Y * s}}, Ease::BounceOut)
        .start();
}

void HeroInMenu::jump() {
    jumpOf(*_bodyImage, _scaleBodyImage);
    jumpOf(*_glowImage, _scaleGlowImage);
}

void HeroInMenu::dispose() {
    if (_disposed) return;
    _disposed = true;
    for (auto* piece : {&_bodyImage, &_glowImage})
        if (*piece) {
            // The tweens work on the piece itself, so they are stopped before the pointer is
            // reset.
            TweenManager::shared().killTweensOf(piece->get());
            (*piece)->removeFromParent(true);
            piece->reset();
        }
    if (_skeleton.hasPicture()) {
        TweenManager::shared().killTweensOf(_skeleton.display().get());
        _skeleton.clearTracks();
        _skeleton.display()->removeFromParent();
    }
    _skeleton.release("DropFace");  // off the display clock, the one data reference given back
    _nextState.clear();
    DisplayObjectContainer::dispose();
}

}  // namespace tristate
