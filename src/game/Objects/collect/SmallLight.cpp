/*
 * Builds two kinds of collectable, a looping clip and a small skeleton, each paired with a circle
 * sensor, and carries a touch through to the item's end. A contact goes from the world's listener
 * through dropletOf, which matches the item's tag and finds the droplet, to touchedBy, which takes
 * the body out, starts the flight and reports the catch. The end of the flight calls dispose. The
 * _taken flag lets one touch through, and _disposed lets the destructor call dispose again without
 * harm. Items must be owned by a shared_ptr, since the flight callbacks hold weak references to
 * them.
 */
#include "game/Objects/collect/SmallLight.h"

#include "Options.h"
#include "constants/EnumCbType.h"
#include "engine/display/Framework.h"
#include "engine/display/TextureAtlas.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Log.h"
#include "engine/skeletondisplay/SkeletonDisplay.h"
#include "game/Game.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/collect/AnimationManager.h"
#include "game/hero/WaterBoy.h"
#include "game/layers/LevelLayers.h"
#include "managers/PauseManager.h"
#include "managers/PuzzleManager.h"
#include "storage/AssetsStorage.h"

namespace tristate {

namespace display = engine::display;
namespace physics = engine::physics;

namespace {

// The firefly frames, looked up at the first firefly of the run.
struct FireflyFrames {
    // Set once the atlas has been found, not at the first try: a firefly made before the atlas is
    // there leaves it false, and the next one looks again. An atlas without the frames is
    // remembered, so the log line is written once.
    bool looked = false;
    std::vector<display::TexturePtr> frames;
};
FireflyFrames& fireflyFrames() {
    static FireflyFrames f;
    return f;
}

// The reference points into the static cache, so its contents change when resetStatics empties the
// cache.
const std::vector<display::TexturePtr>& smallLightTextures() {
    auto& f = fireflyFrames();
    if (!f.looked) {
        auto atlas = AssetsStorage::manager ? AssetsStorage::manager->getTextureAtlas("SomeAll") : nullptr;
        if (atlas) {
            f.looked = true;
            f.frames = atlas->getTextures(SmallLight::NOW_TEXTURES);
            if (f.frames.empty()) engine::logLine("[SmallLight] no firefly frames in the atlas SomeAll: fireflies are not shown");
        }
    }
    return f.frames;
}

// The body is returned even when the circle cannot be made or no world exists; it then simply
// meets nothing.
std::shared_ptr<physics::Body> sensorCircle(double x, double y, double radius, physics::CbType type, int tag,
                                            physics::Owner owner) {
    auto body = physics::Body::make(physics::BodyType::Kinematic, {x, y});
    if (auto shape = physics::Circle::make(radius)) {
        shape->setSensorEnabled(true);
        shape->cbTypes().add(type);
        // Stored as an int and read back by dropletOf with get<int>, so the key and the type must
        // stay the same in both places.
        shape->userData().set("thisQuantity", tag);
        shape->setOwner(owner);
        body->addShape(shape);
    }
    if (auto* world = LevelPhysics::space()) world->add(body);
    return body;
}

// Heard for the owner's own sensor only.
Subscription beginListener(physics::CbType type, physics::Owner owner,
                           std::function<void(const physics::InteractionCallback&)> f) {
    // Without a world the subscription is empty, and resetting it later does nothing.
    auto* world = LevelPhysics::space();
    if (!world) return {};
    physics::OptionType water, object;
    water.add(EnumCbType::WATER_TYPE);
    object.add(type);
    // The order of the two options matters: the droplet's type comes first and the item's second,
    // which is why dropletOf reads the droplet from shape1 and the tag from shape2.
    return world->subscribe(physics::InteractionListener::make(physics::CbEvent::Begin, physics::InteractionType::Sensor, water,
                                                               object, {nullptr, owner}, std::move(f)));
}

// The droplet of a contact whose second shape carries this tag, or null.
WaterBoy* dropletOf(const physics::InteractionCallback& cb, int tag) {
    if (!cb.shape1 || !cb.shape2) return nullptr;
    const int* id = cb.shape2->userData().get<int>("thisQuantity");
    if (!id || *id != tag) return nullptr;
    return WaterBoy::fromUserData(cb.shape1->userData());
}

}  // namespace

// ---- SmallLight -----------------------------------------------------------------------

void SmallLight::resetStatics() {
    // The frames are dropped together with the counter, so the next firefly fetches them from the
    // atlas again instead of using textures of an earlier run.
    setDefault();
    fireflyFrames() = {};
}

// The counter is raised before it is read, so the first tag after a reset is 1.
SmallLight::SmallLight(double x, double y, double x1, double y1, double x2, double y2, double time)
    : _x(x), _y(y), _x1(x1), _y1(y1), _x2(x2), _y2(y2), _time(time), _thisQuantity(++ALL_THIS_QUANTITY) {
    // The callback captures a bare this, so the subscription must not outlive the firefly;
    // touchedBy and dispose both reset it.
    _sensorBeginListener =
        beginListener(EnumCbType::SMALL_LIGHT_TYPE, this, [this](const physics::InteractionCallback& cb) { onSensor(cb); });
    const auto& frames = smallLightTextures();
    if (!frames.empty()) {
        _smallLightAnim = std::make_shared<display::MovieClip>(frames);
        _smallLightAnim->setLoop(true);
        _smallLightAnim->setTouchable(false);
        _smallLightAnim->setScale(0.5f);
        _smallLightAnim->setPivot(frames.front()->width() / 2, frames.front()->height() / 2);
        _smallLightAnim->setPosition(static_cast<float>(x), static_cast<float>(y));
        // A random first frame keeps neighbouring fireflies from blinking in step. The upper bound
        // is the last index, for example 9 for a clip of 10 frames.
        if (_smallLightAnim->numFrames() > 1)
            _smallLightAnim->setCurrentFrame(int(Options::randomMinMax(0, double(_smallLightAnim->numFrames() - 1))));
        _smallLightAnim->play();
        if (auto* framework = display::Framework::current()) framework->juggler().add(_smallLightAnim);
        // The clip is a child of the layer and not of this sprite, so dispose has to remove it
        // separately.
        if (auto* layer = Game::someAll()) layer->addChild(_smallLightAnim);
    }
    _body = sensorCircle(x, y, RADIUS, EnumCbType::SMALL_LIGHT_TYPE, _thisQuantity, this);
    // A time of 0 means a firefly that stands still: no path is made and the clip and body stay at
    // (x, y). The setters hold weak pointers, so the path does not keep a finished clip or body
    // alive.
    if (_time > 0) {
        std::vector<AnimationManager::PositionSetter> targets;
        std::weak_ptr<display::MovieClip> clip = _smallLightAnim;
        std::weak_ptr<physics::Body> body = _body;
        targets.push_back([clip](double px, double py) {
            if (auto c = clip.lock()) c->setPosition(static_cast<float>(px), static_cast<float>(py));
        });
        targets.push_back([body](double px, double py) {
            // A body that has left the world is no longer moved.
            if (auto b = body.lock(); b && b->world()) b->setPosition({px, py});
        });
        _tweenToLinear = AnimationManager::toLinearTrajectory(std::move(targets), x + x1, y + y1, x + x2, y + y2, _time);
        // Clip and body are put at the first end at once, so they agree before the path's first
        // step. With x = 100, x1 = -20 and x2 = 30 the firefly starts at 80 and runs to 130.
        if (_smallLightAnim) _smallLightAnim->setPosition(static_cast<float>(x + x1), static_cast<float>(y + y1));
        _body->setPosition({x + x1, y + y1});
        if (auto* framework = display::Framework::current()) framework->juggler().add(_tweenToLinear);
    }
    // The path is taken off the juggler but the tween object is kept, so that the resume can add
    // the same one back.
    _pause = EventCallback([this] {
        _tweenToWater.pause();
        if (_tweenToLinear)
            if (auto* framework = display::Framework::current()) framework->juggler().remove(_tweenToLinear.get());
        if (_smallLightAnim) _smallLightAnim->pause();
    });
    _resume = EventCallback([this] {
        _tweenToWater.resume();
        // A firefly already taken must not get its path back after a pause, or the path and the
        // flight into the droplet would both move the clip.
        if (_tweenToLinear && !_taken)
            if (auto* framework = display::Framework::current()) framework->juggler().add(_tweenToLinear);
        if (_smallLightAnim) _smallLightAnim->play();
    });
    _pauseSub = PauseManager::listen(_pause, _resume);
}

// Inside the destructor this call runs SmallLight's own dispose; if the flight has already ended,
// it returns at once.
SmallLight::~SmallLight() { dispose(); }

void SmallLight::onSensor(const physics::InteractionCallback& cb) {
    if (WaterBoy* droplet = dropletOf(cb, _thisQuantity)) touchedBy(droplet);
}

void SmallLight::touchedBy(WaterBoy* droplet) {
    // Refuses a second touch, a touch outside play, and a missing or dead droplet. Nothing has
    // changed at this point, so a refused firefly can still be taken later.
    if (_taken || !Options::inGame || !droplet || droplet->isDie()) return;
    _taken = true;
    if (_body) Options::removeBody(_body.get());
    _sensorBeginListener.reset();
    // The picture flies in from where it stands: the path no longer moves it.
    if (_tweenToLinear)
        if (auto* framework = display::Framework::current()) framework->juggler().remove(_tweenToLinear.get());
    // The flight can outlast the firefly; the weak reference then locks to null and the callback
    // does nothing.
    std::weak_ptr<display::DisplayObject> self = weak_from_this();
    _tweenToWater = AnimationManager::toWater(_smallLightAnim, droplet, [self] {
        if (auto light = std::static_pointer_cast<SmallLight>(self.lock())) light->dispose();
    });
    if (!_smallLightAnim) dispose();  // nothing to fly: it goes at once
    if (Options::smallLightLayer) Options::smallLightLayer->removeItem(index);
}

void SmallLight::dispose() {
    if (_disposed) return;
    _disposed = true;
    index = -1;
    _sensorBeginListener.reset();
    // Ended before the clip and tweens go, so that a later pause or resume does not reach a
    // disposed firefly.
    _pauseSub.reset();
    if (_smallLightAnim) Options::removeFrameClip(_smallLightAnim.get(), true);
    _smallLightAnim.reset();
    _tweenToWater.stop();
    _tweenToWater = {};
    if (_tweenToLinear) {
        if (auto* framework = display::Framework::current()) {
            framework->juggler().remove(_tweenToLinear.get());
            framework->juggler().removeTweens(_tweenToLinear->tweenTarget());
        }
        _tweenToLinear.reset();
    }
    // A fly-in ending after its level's world is gone touches no world.
    if (_body && _body->world()) Options::removeBody(_body.get());
    _body.reset();
    display::Sprite::dispose();
}

// ---- PuzzlePart -----------------------------------------------------------------------

PuzzlePart::PuzzlePart(double x, double y, double width, double height, int index)
    : _thisQuantity(++ALL_THIS_QUANTITY), _index(index) {
    _sensorBeginListener =
        beginListener(EnumCbType::PUZZLE_PART_TYPE, this, [this](const physics::InteractionCallback& cb) { onSensor(cb); });
    // A skeleton read afresh for each piece: the hold taken to read it is given back at once.
    if (AssetsStorage::manager) {
        auto data = AssetsStorage::getSkeletonData("puzzle_chip", std::string("SomeAll"), "puzzle_chip");
        auto atlas = AssetsStorage::manager->getTextureAtlas("SomeAll");
        if (data && atlas) {
            auto skeleton = std::make_shared<engine::skeletondisplay::SkeletonDisplay>(data, atlas);
            skeleton->setScale(0.24f);
            skeleton->setTouchable(false);
            skeleton->skeleton().setToSetupPose();
            // Without this animation the piece still shows, standing in the setup pose set just
            // before.
            if (data->hasAnimation("animation")) skeleton->state().setAnimation(0, "animation", true);
            if (auto* framework = display::Framework::current()) framework->juggler().add(skeleton);
            // The skeleton is a child of the piece, so moving the piece moves its picture;
            // touchedBy can therefore send the whole piece on the flight.
            addChild(skeleton);
            _tutorialAnim = skeleton;
        } else {
            engine::logLine("[PuzzlePart] no skeleton \"puzzle_chip\": the piece is not shown");
        }
        AssetsStorage::removeSkeletonJson("puzzle_chip");
    }
    setPosition(static_cast<float>(x), static_cast<float>(y));
    setTouchable(false);
    // With x = 200, y = 300, width = 60 and height = 40 the sensor's centre is (230, 280), since y
    // grows downwards.
    _body = sensorCircle(x + width / 2, y - height / 2, RADIUS, EnumCbType::PUZZLE_PART_TYPE, _thisQuantity, this);
}

// Joining the layer is done here and not in the constructor, because addChild needs the shared_ptr
// that exists only after construction.
std::shared_ptr<PuzzlePart> PuzzlePart::make(double x, double y, double width, double height, int index) {
    auto piece = std::make_shared<PuzzlePart>(x, y, width, height, index);
    if (auto* layer = Game::someAll()) layer->addChild(piece);
    return piece;
}

PuzzlePart::~PuzzlePart() { dispose(); }

void PuzzlePart::onSensor(const physics::InteractionCallback& cb) {
    if (WaterBoy* droplet = dropletOf(cb, _thisQuantity)) touchedBy(droplet);
}

void PuzzlePart::touchedBy(WaterBoy* droplet) {
    if (_taken || !Options::inGame || !droplet || droplet->isDie()) return;
    _taken = true;
    if (_body) Options::removeBody(_body.get());
    _sensorBeginListener.reset();
    std::weak_ptr<display::DisplayObject> self = weak_from_this();
    _tweenToWater = AnimationManager::toWater(shared_from_this(), droplet, [self] {
        // The locked pointer keeps the piece alive through both calls, even if the layer held the
        // last other reference.
        if (auto piece = std::static_pointer_cast<PuzzlePart>(self.lock())) {
            piece->removeFromParent();
            piece->dispose();
        }
    });
    // The part is credited at the touch, not at the end of the flight, while _index still holds
    // its number; dispose sets it to -1.
    if (Options::puzzleManager) Options::puzzleManager->collectPuzzleItem(_index);
    Game::professorSays("Drop Hints 22");
}

void PuzzlePart::dispose() {
    if (_disposed) return;
    _disposed = true;
    _index = -1;
    // Stopped first, so that the flight does not go on moving a piece whose parts are being taken
    // away.
    _tweenToWater.stop();
    _tweenToWater = {};
    _sensorBeginListener.reset();
    if (_tutorialAnim) {
        Options::removeSkeleton(_tutorialAnim.get());
        _tutorialAnim.reset();
    }
    if (_body && _body->world()) Options::removeBody(_body.get());
    _body.reset();
    display::Sprite::dispose();
}

}  // namespace tristate
