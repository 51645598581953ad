/*
 * Builds a row of deadly sensor tiles from a list of path points and takes it down again. The
 * group makes one tile per point, and a tile joins a static sensor body, a looping picture and a
 * physics listener. A touch travels from the physics world through onSensor, which checks the
 * shape's id, to touchedBy, which kills the hero droplet. The tiles share their frame lists
 * through a cache that resetStatics empties. The points must outlive the tiles, since a tile keeps
 * a raw pointer to its point.
 */
#include "game/tiles/DirtyTilesGroup.h"

#include <cmath>

#include "Options.h"
#include "events/ControlScheme.h"
#include "constants/EnumCbType.h"
#include "engine/display/Framework.h"
#include "engine/display/TextureAtlas.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Log.h"
#include "game/Game.h"
#include "game/Objects/LevelPhysics.h"
#include "game/hero/WaterBoy.h"
#include "managers/PauseManager.h"
#include "storage/AssetsStorage.h"
#include "svgUtil/svgToPath/StrokeLayerGeometry.h"

namespace tristate {

namespace display = engine::display;
namespace physics = engine::physics;

namespace {

// The three puddle animations, looked up on first use and kept for the run.
struct PuddleFrames {
    bool looked[3] = {false, false, false};
    std::vector<display::TexturePtr> frames[3];
};
PuddleFrames& puddleFrames() {
    static PuddleFrames f;
    return f;
}

const std::vector<display::TexturePtr>& dirtyTextures(int which) {
    auto& f = puddleFrames();
    // A slot is marked only once the atlas exists, so a tile built too early gets an empty list
    // and a later one tries again. When the atlas has no such frames, the empty list is kept and
    // the log line comes once per slot until resetStatics.
    if (!f.looked[which]) {
        auto atlas = AssetsStorage::manager ? AssetsStorage::manager->getTextureAtlas("SomeAll") : nullptr;
        if (atlas) {
            f.looked[which] = true;
            f.frames[which] = atlas->getTextures(DirtyTileOfSensor::DIRTY_ANIM_NAME[which]);
            if (f.frames[which].empty())
                engine::logLine(std::string("[DirtyTileOfSensor] no frames \"") + DirtyTileOfSensor::DIRTY_ANIM_NAME[which] +
                                "\" in the atlas SomeAll: those puddles are not shown");
        }
    }
    return f.frames[which];
}

}  // namespace

void DirtyTileOfSensor::resetStatics() {
    setDefault();
    puddleFrames() = {};
}

DirtyTileOfSensor::DirtyTileOfSensor(PWithR* param, DirtyTilesGroup* tilesGroup, double width, double height)
    : _width(width == 0 ? 50 : width),
      _height(height == 0 ? 20 : height),
      _param(param),
      _tilesGroup(tilesGroup),
      _thisQuantity(++ALL_THIS_QUANTITY) {
    auto* world = LevelPhysics::space();
    if (world) {
        physics::OptionType water, dirt;
        water.add(EnumCbType::WATER_TYPE);
        dirt.add(EnumCbType::DIRTY_DEATH_STROKE_TYPE);
        _sensorBeginListener = world->subscribe(physics::InteractionListener::make(
            physics::CbEvent::Begin, physics::InteractionType::Sensor, water, dirt, {nullptr, this},
            [this](const physics::InteractionCallback& cb) { onSensor(cb); }));
    }
    const double x = _param ? _param->x : 0, y = _param ? _param->y : 0, r = _param ? _param->r : 0;
    // The second animation comes twice as often as each of the others.
    const auto& frames = dirtyTextures(int(Options::randomMinMax(0, 2)));
    if (!frames.empty()) {
        // Gives a whole rate from 8 to 12 frames a second: a random 0.3 makes 9.2, so 9.
        const double rate = std::round(8 + 4 * Options::randomMinMaxNumber(0, 1));
        _dirtyAnim = std::make_shared<display::MovieClip>(frames, static_cast<float>(rate));
        _dirtyAnim->setTouchable(false);
        // The path point meets the picture 9 pixels above its lower edge: a frame 40 high gets
        // pivot 31.
        _dirtyAnim->setPivot(0, frames.front()->height() - 9);
        _dirtyAnim->setPosition(static_cast<float>(x), static_cast<float>(y));
        _dirtyAnim->setRotation(static_cast<float>(r));
        // Scaling by numFrames - 1 keeps the index in range: with 10 frames, 0.5 gives 4.5 and so
        // frame 5, and 1 gives the last frame, 9.
        _dirtyAnim->setCurrentFrame(int(std::round(double(_dirtyAnim->numFrames() - 1) * Options::randomMinMaxNumber(0, 1))));
        _dirtyAnim->setLoop(true);
        _dirtyAnim->play();
        if (auto* framework = display::Framework::current()) framework->juggler().add(_dirtyAnim);
        if (auto* layer = Game::sensorLayerBack()) layer->addChild(_dirtyAnim);
    }
    _body = physics::Body::make(physics::BodyType::Static, {x, y});
    _body->setRotation(r);
    // The rectangle stands on the path point: a 42 x 5 tile covers local x 0 to 42 and y -5 to 0,
    // and the body's rotation then turns it about that point.
    if (auto shape = physics::Polygon::rect(0, -_height, _width, _height)) {
        shape->setSensorEnabled(true);
        shape->cbTypes().add(EnumCbType::DIRTY_DEATH_STROKE_TYPE);
        shape->userData().set("thisQuantity", _thisQuantity);
        shape->setOwner(this);
        _body->addShape(shape);
    }
    if (world) world->add(_body);
    _pause = EventCallback([this] {
        if (_dirtyAnim) _dirtyAnim->pause();
    });
    _resume = EventCallback([this] {
        if (_dirtyAnim) _dirtyAnim->play();
    });
    _pauseSub = PauseManager::listen(_pause, _resume);
}

DirtyTileOfSensor::~DirtyTileOfSensor() { dispose(); }

void DirtyTileOfSensor::onSensor(const physics::InteractionCallback& cb) {
    if (!cb.shape1 || !cb.shape2) return;
    const int* id = cb.shape2->userData().get<int>("thisQuantity");
    // The collision types name a kind of shape, not one tile, so the id stored on the shape in the
    // constructor ties the event to this puddle.
    if (!id || *id != _thisQuantity) return;
    touchedBy(WaterBoy::fromUserData(cb.shape1->userData()));
}

void DirtyTileOfSensor::touchedBy(WaterBoy* droplet) {
    // Other droplets leave here before any global state changes, so they neither raise the window
    // flag nor switch the player's joystick off.
    if (!droplet || !droplet->isHero()) return;
    Options::isShowWindow = true;
    if (Options::mainJoystick) Options::mainJoystick->maybeHideSlider();
    droplet->doDie();  // a dying droplet or an ended level is left alone there
    if (Options::mainJoystick) Options::mainJoystick->joystickOff();
}

void DirtyTileOfSensor::dispose() {
    if (_disposed) return;
    _disposed = true;
    // The sensor and pause subscriptions go first because their callbacks use this tile, its clip
    // included.
    _sensorBeginListener.reset();
    _pauseSub.reset();
    if (_dirtyAnim) Options::removeFrameClip(_dirtyAnim.get(), true);
    _dirtyAnim.reset();
    if (_param) _param->dispose();
    _param = nullptr;
    if (_body) Options::removeBody(_body.get());
    _body.reset();
    _tilesGroup = nullptr;
}

DirtyTilesGroup::DirtyTilesGroup(SharedPWithRList tileVec, double width, double height)
    : _tileVec(std::move(tileVec)), _thisQuantity(++ALL_THIS_QUANTITY) {
    const std::size_t n = _tileVec ? _tileVec->size() : 0;
    for (std::size_t i = 0; i < n; ++i)
        _tilesOfSensorArr.push_back(std::make_unique<DirtyTileOfSensor>((*_tileVec)[i], this, width, height));
}

DirtyTilesGroup::~DirtyTilesGroup() { dispose(); }

std::unique_ptr<DirtyTilesGroup> DirtyTilesGroup::fromRow(const StrokeSensorRow& row) {
    if (row.kind != DirtyTileOfSensor::DIRTY) return nullptr;
    // The height is fixed at 5, while a row width of 0 would fall back to the tile's default of
    // 50.
    return std::make_unique<DirtyTilesGroup>(row.tiles, row.width, 5);
}

void DirtyTilesGroup::dispose() {
    if (_disposed) return;
    _disposed = true;
    // Each tile calls dispose on its own point again below, so PWithR::dispose has to accept a
    // second call.
    if (_tileVec)
        for (std::size_t i = _tileVec->size(); i-- > 0;)
            if (auto* p = (*_tileVec)[i]) p->dispose();
    for (auto it = _tilesOfSensorArr.rbegin(); it != _tilesOfSensorArr.rend(); ++it) (*it)->dispose();
    _tilesOfSensorArr.clear();
}

}  // namespace tristate
