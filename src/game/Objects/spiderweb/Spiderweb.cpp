/*
 * Runs a web that bounces liquid droplets, holds gas ones for a while and tears under ice, big
 * droplets or destroying bodies. Three of its four bodies share a compound, so tearing and
 * regrowth take them out of the world and back together; the fourth, the end sensor, is in the
 * world while a self-restoring web is torn and delays regrowth until the place is empty. Contact
 * handlers keep counts of touching shapes, and a count's first or last shape starts the bounces
 * and timed releases. construct() must run once after the constructor, as make() does.
 */
#include "game/Objects/spiderweb/Spiderweb.h"

#include <algorithm>
#include <cmath>

#include "Options.h"
#include "constants/CollisionFilterType.h"
#include "constants/EnumCbType.h"
#include "constants/MaterialType.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "game/Game.h"
#include "game/Objects/seed/SeedSkeleton.h"
#include "game/Objects/spiderweb/ObjectSkeleton.h"
#include "game/Objects/sticky/StickyObject.h"
#include "game/hero/HeroLevel.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/PauseManager.h"
#include "managers/touchManager/TouchManager.h"

namespace tristate {

namespace physics = engine::physics;
using engine::tween::TweenManager;
using physics::CbEvent;
using physics::InteractionListener;
using physics::InteractionType;
using physics::OptionType;
using physics::PreFlag;

namespace {

// Accepts "1" to "4"; a missing or different id falls back to the first picture, so "3" gives
// "web3" and "7" gives "web1".
std::string imgIdFrom(const std::optional<std::string>& id) {
    if (id && (*id == "1" || *id == "2" || *id == "3" || *id == "4")) return "web" + *id;
    return "web1";
}

// A shape of the web: a rectangle from the body's corner, tagged with the web's id and owned by the web.
std::shared_ptr<physics::Polygon> webShape(double x, double y, double w, double h, int id, physics::Owner owner,
                                           std::initializer_list<physics::CbType> types,
                                           const std::shared_ptr<physics::Material>& material = nullptr,
                                           const std::shared_ptr<physics::InteractionFilter>& filter = nullptr) {
    auto shape = physics::Polygon::rect(x, y, w, h, material, filter);
    if (!shape) return nullptr;
    for (auto t : types) shape->cbTypes().add(t);
    shape->userData().set("thisQuantity", id);
    shape->setOwner(owner);
    return shape;
}

// A null shape still gives a body, just an empty one, so a web too small for one of its parts
// keeps valid body pointers and the later code need not test for that case.
std::shared_ptr<physics::Body> webBody(physics::BodyType type, double x, double y, std::shared_ptr<physics::Polygon> shape) {
    auto body = physics::Body::make(type, {x, y});
    if (type == physics::BodyType::Kinematic) body->setAllowRotation(false);
    if (shape) body->addShape(std::move(shape));
    return body;
}

const OptionType& dropletTypes() {
    static const OptionType types{EnumCbType::WATER_TYPE, EnumCbType::ANGRY_WATER_TYPE};
    return types;
}

}  // namespace

// The web is built before it joins the sensor layer. Without that layer it still has its bodies
// and listeners, but it is not on the display list, and the returned pointer is what keeps it
// alive.
std::shared_ptr<Spiderweb> Spiderweb::make(double x, double y, double width, double height, double rotation,
                                           std::optional<std::string> imgId, bool needAutoUnDestroy) {
    auto web = std::make_shared<Spiderweb>(x, y, width, height, rotation, std::move(imgId), needAutoUnDestroy);
    web->construct();
    if (auto* layer = Game::sensorLayer()) layer->addChild(web);
    return web;
}

// Webs are always axis-aligned: the rotation is not applied.
Spiderweb::Spiderweb(double x, double y, double width, double height, double /*rotation*/, std::optional<std::string> imgId,
                     bool needAutoUnDestroy)
    : _x(x),
      _y(y),
      _width(width),
      _height(height),
      _imgId(imgIdFrom(imgId)),
      _needAutoUnDestroy(needAutoUnDestroy),
      _thisQuantity(++ALL_THIS_QUANTITY) {}

Spiderweb::~Spiderweb() { dispose(); }

// The order matters: initBodies() fills the compound, so that must exist first, and changeState()
// returns at once without a skeleton, so the first animation can be set only after initSkeleton().
// A second call does nothing.
void Spiderweb::construct() {
    if (_constructed) return;
    _constructed = true;
    _compound = physics::Compound::make();
    initBodies();
    initSkeleton();
    initListeners();
    changeState(DEFAULT_ANIM);
    _pause = EventCallback([this] { onPauseAnim(); });
    _resume = EventCallback([this] { onResumeAnim(); });
    PauseManager::add(_pause, _resume);
}

// Four picture ids share two skins: "web1" and "web3" use "web1", "web2" and "web4" use "web2".
// initSkeleton() tells the two sharing a skin apart by scale.
std::string Spiderweb::imgID() const { return _imgId == "web2" || _imgId == "web4" ? "web2" : "web1"; }

int Spiderweb::bodyQuantity(int dropletId) const {
    auto it = _bodyQuantityDic.find(dropletId);
    return it == _bodyQuantityDic.end() ? 0 : it->second;
}

// Shapes are given from the body's corner. The strip takes y from 0 to STRIP_HEIGHT and the
// trampoline the rest down to h, so together they fill the web's rectangle without overlap. The
// around sensor reaches AROUND_OFFSET past both sides and past the strip's edge, but ends at h /
// 2, so a droplet is noticed before it touches the web from the strip's side.
void Spiderweb::initBodies() {
    const double w = _width, h = _height, o = AROUND_OFFSET, strip = STRIP_HEIGHT;
    auto around = webShape(-o, -o, w + 2 * o, h / 2 + o, _thisQuantity, this, {EnumCbType::AROUND_SENSOR_TYPE});
    if (around) around->setSensorEnabled(true);
    _aroundSensor = webBody(physics::BodyType::Static, _x, _y, around);
    auto end = webShape(0, 0, w, h - strip, _thisQuantity, this, {EnumCbType::AROUND_END_SENSOR_TYPE});
    if (end) end->setSensorEnabled(true);
    _aroundEndSensor = webBody(physics::BodyType::Static, _x, _y, end);
    body = webBody(physics::BodyType::Kinematic, _x, _y,
                   webShape(0, strip, w, h - strip, _thisQuantity, this, {EnumCbType::TRAMPOLINE_TYPE},
                            MaterialType::WEB_MATERIAL, CollisionFilterType::SPIDER_WEB_FILTER));
    // The strip needs both types: the trampoline type brings it under the fluid pre-contact
    // answer, and the sticky type under the fluid begin and end listeners that count the webJump
    // marks.
    auto sticky = webShape(0, 0, w, strip, _thisQuantity, this, {EnumCbType::TRAMPOLINE_TYPE, EnumCbType::STICKY_WEB_TYPE},
                           nullptr, CollisionFilterType::SPIDER_WEB_FILTER);
    if (sticky) {
        sticky->setFluidEnabled(true);
        sticky->setFluidDensity(0.5);
        sticky->setViscosity(150);
    }
    _stickyBody = webBody(physics::BodyType::Kinematic, _x, _y, sticky);
    if (body->shapes().empty() || !sticky)
        engine::logLine("[Spiderweb] web " + std::to_string(_thisQuantity) + " is too small (" + std::to_string(w) + " x " +
                        std::to_string(h) + "): parts of it are missing");
    // The end sensor stays out of the compound because it has to be in the world exactly when
    // these three are not; destroy() adds it by itself.
    for (const auto& b : {_aroundSensor, body, _stickyBody}) _compound->addBody(b);
    if (Options::space) Options::space->add(_compound);
}

void Spiderweb::initSkeleton() {
    _skeleton = ObjectSkeleton::make(SKELETON, "SomeAll", "moss/webSmall");
    if (!_skeleton) return;
    // Ids "web1" and "web2" equal their skin name and get 0.5. "web3" is drawn with the skin of
    // "web1" at 0.5 / 1.4, about 0.357, and "web4" likewise with that of "web2".
    const double scale = imgID() == _imgId ? 0.5 : 0.5 / 1.4;
    _skeleton->setScaleX(static_cast<float>(-scale));  // mirrored horizontally
    _skeleton->setScaleY(static_cast<float>(scale));
    _skeleton->setPosition(static_cast<float>(_x + _width / 2), static_cast<float>(_y + _height / 2));
    _skeleton->skeleton().setSkin(imgID() + "_swipe");
    _skeleton->skeleton().setSlotsToSetupPose();
    _skeleton->state().addListener(
        engine::skeleton::TrackEventType::Complete,
        [this](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) { onSkeletonComplete(); });
    addChild(_skeleton);
}

void Spiderweb::initListeners() {
    const OptionType trampoline{EnumCbType::TRAMPOLINE_TYPE};
    const OptionType hitters{EnumCbType::WATER_TYPE, EnumCbType::DESTROY_WEB_TYPE, EnumCbType::ANGRY_WATER_TYPE};
    // Each web hears its own shapes only; the pre-contact answers concern the droplet and
    // every web gives them for the shapes of every web.
    auto make = [this](CbEvent event, InteractionType type, const OptionType& first, physics::CbType second, auto handler) {
        return InteractionListener::make(event, type, first, OptionType{second}, {nullptr, this}, std::move(handler));
    };
    // These two are made but not subscribed here. They are heard between destroy() and
    // unDestroy(), through addEndSensorListeners(), and are kept so that each tear can subscribe
    // the same pair again.
    _aroundEndBegin = make(CbEvent::Begin, InteractionType::Sensor, dropletTypes(), EnumCbType::AROUND_END_SENSOR_TYPE,
                           [this](const Callback& cb) { aroundEndSensorBeginHandler(cb); });
    _aroundEndEnd = make(CbEvent::End, InteractionType::Sensor, dropletTypes(), EnumCbType::AROUND_END_SENSOR_TYPE,
                         [this](const Callback& cb) { aroundEndSensorEndHandler(cb); });
    physics::World* world = Options::space;
    if (!world) return;
    auto pre = [this](const physics::PreCallback& cb) { return preListenerHandler(cb); };
    _webListeners.push_back(world->subscribe(physics::PreListener::make(InteractionType::Collision, hitters, trampoline, pre)));
    _webListeners.push_back(
        world->subscribe(physics::PreListener::make(InteractionType::Fluid, dropletTypes(), trampoline, pre)));
    _webListeners.push_back(
        world->subscribe(make(CbEvent::Begin, InteractionType::Collision, hitters, EnumCbType::TRAMPOLINE_TYPE,
                              [this](const Callback& cb) { sensorBeginHandler(cb); })));
    _webListeners.push_back(
        world->subscribe(make(CbEvent::End, InteractionType::Collision, dropletTypes(), EnumCbType::TRAMPOLINE_TYPE,
                              [this](const Callback& cb) { sensorEndHandler(cb); })));
    _webListeners.push_back(
        world->subscribe(make(CbEvent::Begin, InteractionType::Fluid, dropletTypes(), EnumCbType::STICKY_WEB_TYPE,
                              [this](const Callback& cb) { stickyHandler(cb, 1); })));
    _webListeners.push_back(
        world->subscribe(make(CbEvent::End, InteractionType::Fluid, dropletTypes(), EnumCbType::STICKY_WEB_TYPE,
                              [this](const Callback& cb) { stickyHandler(cb, -1); })));
    _aroundBegin = world->subscribe(make(CbEvent::Begin, InteractionType::Sensor, dropletTypes(), EnumCbType::AROUND_SENSOR_TYPE,
                                         [this](const Callback& cb) { aroundSensorBeginHandler(cb); }));
    // Unlike the begin and end listeners of this sensor, this one leaves out the angry droplets,
    // since it sets the player's aim.
    _aroundOngoing =
        world->subscribe(make(CbEvent::Ongoing, InteractionType::Sensor, OptionType{EnumCbType::WATER_TYPE},
                              EnumCbType::AROUND_SENSOR_TYPE, [this](const Callback& cb) { aroundSensorOngoingHandler(cb); }));
    _aroundEnd = world->subscribe(make(CbEvent::End, InteractionType::Sensor, dropletTypes(), EnumCbType::AROUND_SENSOR_TYPE,
                                       [this](const Callback& cb) { aroundSensorEndHandler(cb); }));
}

void Spiderweb::addEndSensorListeners() {
    if (!Options::space) return;
    _aroundEndBeginSub = Options::space->subscribe(_aroundEndBegin);
    _aroundEndEndSub = Options::space->subscribe(_aroundEndEnd);
}

void Spiderweb::removeEndSensorListeners() {
    _aroundEndBeginSub.reset();
    _aroundEndEndSub.reset();
}

// ---- contacts ---------------------------------------------------------------------------

bool Spiderweb::mine(const Callback& cb) const {
    if (!cb.shape2) return false;
    const int* id = cb.shape2->userData().get<int>("thisQuantity");
    return id && *id == _thisQuantity;
}

// Every web answers a pair alike (no id test): the answer concerns the droplet, not the web.
std::optional<PreFlag> Spiderweb::preListenerHandler(const physics::PreCallback& cb) {
    if (!cb.int1.isShape()) return PreFlag::Ignore;  // an object's body passes through
    WaterBoy* droplet = WaterBoy::fromUserData(cb.int1.shape->userData());
    WaterTermometr* t = droplet ? droplet->termometr.get() : nullptr;
    if (!t) return PreFlag::Ignore;
    if (t->isBig) return PreFlag::Ignore;
    if (t->isGas()) {
        // Since the answer is given for the shapes of every web, this count ties the catching to a
        // web that has a droplet shape in its own around sensor. A release still waiting from an
        // earlier contact is cancelled, or it would let the droplet go while it is held again.
        if (_bodyAroundQuantity > 0) {
            cancelRelease(droplet->thisQuantity());
            t->inSpiderNet = true;  // caught: its state changes wait for the release
        }
        return PreFlag::Ignore;
    }
    if (t->isIce()) return PreFlag::Ignore;
    return PreFlag::Accept;
}

void Spiderweb::sensorBeginHandler(const Callback& cb) {
    if (!mine(cb)) return;
    if (cb.int1.isShape()) {
        WaterBoy* droplet = WaterBoy::fromUserData(cb.int1.shape->userData());
        if (!droplet) return;
        WaterTermometr* t = droplet->termometr.get();
        const int id = droplet->thisQuantity();
        // Counts the touching shapes of one droplet, starting from 0 for a new id. A droplet of
        // three shapes takes it to 3, but inWeb() and the cancelled release belong to the first
        // shape alone. The tear test runs for each shape, which is harmless because destroy()
        // ignores repeated calls.
        int& count = _bodyQuantityDic[id];
        if (count == 0) {
            if (t && t->isGas()) droplet->inWeb();
            cancelRelease(id);
        }
        count += 1;
        if (t && (t->isIce() || t->isBig)) destroy();
    } else if (cb.int1.body && cb.int1.body->cbTypes().has(EnumCbType::DESTROY_WEB_TYPE)) {
        destroy();
    }
}

void Spiderweb::sensorEndHandler(const Callback& cb) {
    if (!mine(cb) || !cb.int1.isShape()) return;
    WaterBoy* droplet = WaterBoy::fromUserData(cb.int1.shape->userData());
    if (!droplet) return;
    WaterTermometr* t = droplet->termometr.get();
    const int id = droplet->thisQuantity();
    // The count goes down before the thermometer is tested, so begins and ends stay paired even
    // for a droplet without one. With three shapes it runs 2, 1, 0, and the release starts at 0; a
    // droplet that is ice by then gets none.
    const int count = --_bodyQuantityDic[id];
    if (!t || count != 0) return;
    if (t->isWater()) startRelease(droplet, LIQUID_RELEASE, false);
    else if (t->isGas()) startRelease(droplet, GAS_RELEASE, true);
}

void Spiderweb::stickyHandler(const Callback& cb, int delta) {
    // Sticky zones carry the strip's type and count their ids from 1 too: the shape must be the strip's.
    if (mine(cb) && cb.shape1 && cb.shape2->body() == _stickyBody.get()) addWebJump(*cb.shape1, delta);
}

void Spiderweb::aroundSensorBeginHandler(const Callback& cb) {
    if (!mine(cb) || !cb.shape1) return;
    WaterBoy* droplet = WaterBoy::fromUserData(cb.shape1->userData());
    if (!droplet) return;
    // waterBoyArr and waterBoyArrCount are parallel: the same index holds a droplet and the number
    // of its shapes inside, so entries must be added and erased in both.
    auto it = std::find(waterBoyArr.begin(), waterBoyArr.end(), droplet);
    if (it == waterBoyArr.end()) {
        waterBoyArr.push_back(droplet);
        waterBoyArrCount.push_back(0);
        it = waterBoyArr.end() - 1;
        TouchManager::updateTrajectory(droplet, TouchManager::touchAngle, TouchManager::deltaWebY);
    }
    waterBoyArrCount[static_cast<std::size_t>(it - waterBoyArr.begin())] += 1;
    WaterTermometr* t = droplet->termometr.get();
    // The total covers the shapes of all droplets: one with two shapes and one with a single shape
    // make 3. Testing it before the increment lets the web bounce for the first shape to enter an
    // empty sensor, not for those that follow.
    if (_bodyAroundQuantity == 0 && t && !t->isIce() && !t->isBig) bounceArroundWeb(t);
    _bodyAroundQuantity += 1;
}

void Spiderweb::aroundSensorOngoingHandler(const Callback& cb) {
    if (!mine(cb) || !cb.shape1) return;
    WaterBoy* droplet = WaterBoy::fromUserData(cb.shape1->userData());
    if (!droplet) return;
    WaterTermometr* t = droplet->termometr.get();
    if (droplet->isHero() && t && t->isWater() && droplet->ballSensor && body) {
        const double cx = droplet->ballSensor->position().x, bx = body->position().x;
        // The body stands at the web's corner, so cx - bx is the ball's distance along the web,
        // mapped to 0 through pi. On a web 100 wide, 25 gives pi / 4 and 50 gives pi / 2; a ball
        // past either edge is held to 0 or pi. A width of 0 takes pi / 2 and avoids the division.
        const double a = _width > 0 ? M_PI * std::clamp(cx - bx, 0.0, _width) / _width : M_PI / 2;
        TouchManager::touchAngle = a;
        TouchManager::touchIterAngle = TouchManager::snapIterAngle(a);
        TouchManager::deltaWebY = 1;
    } else {
        // A droplet that is not the liquid hero clears the shared aim values, and the trajectory
        // below is then updated from zeros.
        TouchManager::touchAngle = TouchManager::touchIterAngle = TouchManager::deltaWebY = 0;
    }
    TouchManager::updateTrajectory(droplet, TouchManager::touchAngle, TouchManager::deltaWebY);
}

void Spiderweb::aroundSensorEndHandler(const Callback& cb) {
    if (!mine(cb) || !cb.shape1) return;
    WaterBoy* droplet = WaterBoy::fromUserData(cb.shape1->userData());
    if (!droplet) return;
    auto it = std::find(waterBoyArr.begin(), waterBoyArr.end(), droplet);
    if (it != waterBoyArr.end()) {
        // The index is taken before the erase, which makes the iterator invalid, and then removes
        // the matching count. The dots are hidden when the droplet's last shape leaves.
        const auto i = static_cast<std::size_t>(it - waterBoyArr.begin());
        if (--waterBoyArrCount[i] <= 0) {
            waterBoyArr.erase(it);
            waterBoyArrCount.erase(waterBoyArrCount.begin() + static_cast<std::ptrdiff_t>(i));
            droplet->hideTrajectory();
        }
    }
    _bodyAroundQuantity -= 1;
    WaterTermometr* t = droplet->termometr.get();
    // Tested after the decrement, as the mirror of the test on entering: one bounce when the
    // sensor fills and one when it empties.
    if (_bodyAroundQuantity == 0 && t && !t->isIce() && !t->isBig) bounceArroundWeb(t);
    if (droplet->isHero()) TouchManager::touchAngle = TouchManager::touchIterAngle = TouchManager::deltaWebY = 0;
}

void Spiderweb::aroundEndSensorBeginHandler(const Callback& cb) {
    if (!mine(cb)) return;
    // The first shape inside blocks regrowth, and the block stays until the count is back at 0.
    if (_bodyAroundEndQuantity == 0) _canUnDestroy = false;
    _bodyAroundEndQuantity += 1;
}

void Spiderweb::aroundEndSensorEndHandler(const Callback& cb) {
    if (!mine(cb)) return;
    _bodyAroundEndQuantity -= 1;
    if (_bodyAroundEndQuantity > 0) return;
    _canUnDestroy = true;
    // Regrowth happens here if the timer ran out while the place was taken. With two shapes
    // inside, the timer sets _needUnDestroy, the first exit leaves the count at 1 and returns, and
    // the second grows the web back.
    if (_needUnDestroy) unDestroy();
}

// ---- bounce, tear, regrowth -----------------------------------------------------------------

void Spiderweb::bounceArroundWeb(WaterTermometr* t) {
    if (_disposing) return;  // the contacts that end with the disposal do not animate the web
    // The droplet's jump request picks the animation and is used up even on a torn web, so it
    // cannot carry over to a later contact.
    if (t && t->needJumpWeb) {
        t->needJumpWeb = false;
        if (!_isDestroy) changeState(JUMP_ANIM);
    } else if (!_isDestroy) {
        changeState(JUMP_2_ANIM);
    }
}

void Spiderweb::destroy() {
    if (_isDestroy) return;
    // Set before anything else, so several shapes hitting the web in one step tear it once, with
    // one sound and one timer.
    _isDestroy = true;
    HeroLevel::sound("Web Break");
    changeState(BREAK_ANIM);
    // Without this flag neither the end sensor nor the timer is set up, so the handlers and timers
    // here do not bring the web back.
    if (_needAutoUnDestroy) {
        if (Options::space && _aroundEndSensor) Options::space->add(_aroundEndSensor);
        addEndSensorListeners();
        _tweenUnDestroy.stop();
        _tweenUnDestroy = TweenManager::shared().delayedCall(
            this, REGROWTH_DELAY, [this] { unDestroy(); }, Options::inPause);
    }
    // The trampoline, strip and around-sensor contacts end with the removal (after the
    // step when a contact tore the web): counts, webJump marks and the aim values go back.
    if (_compound) _compound->setWorld(nullptr);
}

void Spiderweb::unDestroy() {
    if (!_canUnDestroy) {
        _needUnDestroy = true;  // the end sensor's emptying grows it back
        return;
    }
    _isDestroy = false;
    _needUnDestroy = false;
    // The listeners go before the sensor leaves the world, so the contacts ended by its removal do
    // not reach aroundEndSensorEndHandler() and change the count or start another regrowth.
    removeEndSensorListeners();
    if (_aroundEndSensor) _aroundEndSensor->setWorld(nullptr);
    _tweenUnDestroy.stop();
    _tweenUnDestroy = {};
    // Without a world just the torn state is cleared: there is nothing to put the compound into,
    // and no restore animation plays.
    if (Options::space) {
        changeState(RESTORE_ANIM);
        Options::space->add(_compound);
    }
}

// ---- releases -----------------------------------------------------------------------------------

void Spiderweb::cancelRelease(int dropletId) {
    auto it = _outDelayDic.find(dropletId);
    if (it == _outDelayDic.end()) return;
    it->second.delay.stop();
    _outDelayDic.erase(it);
}

void Spiderweb::startRelease(WaterBoy* droplet, double delay, bool gas) {
    const int id = droplet->thisQuantity();
    // A droplet has at most one pending release per web, and a new one replaces the old and
    // restarts the delay.
    cancelRelease(id);
    // The choice is made when the delay ends, from the droplet's mark at that moment: a gas
    // release whose droplet is still caught goes through updateChange(), the others through
    // onOut(). The call holds plain pointers, so the web and the droplet must both be alive when
    // it runs.
    auto call = [this, droplet, gas] {
        WaterTermometr* t = droplet->termometr.get();
        if (gas && t && t->inSpiderNet) updateChange(droplet);
        else onOut(droplet);
    };
    _outDelayDic[id] = {TweenManager::shared().delayedCall(this, delay, std::move(call), Options::inPause), droplet};
}

void Spiderweb::onOut(WaterBoy* droplet) {
    engine::logLine("[Web] onOut");
    _outDelayDic.erase(droplet->thisQuantity());
    // Checked again because the state may have changed during the delay. A droplet that is liquid
    // now needs no outWeb(), and for it just the record goes.
    if (droplet->termometr && droplet->termometr->isGas()) droplet->outWeb();
}

void Spiderweb::updateChange(WaterBoy* droplet) {
    engine::logLine("[Web] updateChange");
    _outDelayDic.erase(droplet->thisQuantity());
    droplet->outWeb();
    if (droplet->termometr) {
        // The mark must be cleared before changeHealth(), because state changes wait while it is
        // set.
        droplet->termometr->inSpiderNet = false;
        droplet->termometr->changeHealth();  // applies a state held back while caught
    }
}

// ---- animation ---------------------------------------------------------------------------------

void Spiderweb::changeState(std::string stateType) {
    if (!_skeleton) return;
    // A repeated request is dropped only when nothing is to follow. The looping default state is
    // therefore not restarted, while a second jump during a jump plays from its start again.
    if (stateType == nowState && _nextState.empty()) return;
    struct Row {
        const char* state;
        bool setupPose;
        bool loop;
        const char* followUp;
    };
    // Each row gives the slot reset, the looping and the state that follows on completion. A tear
    // runs BREAK_ANIM, then NONE_ANIM, and stays there; a restore or a jump returns to
    // DEFAULT_ANIM.
    static const Row rows[] = {
        {DEFAULT_ANIM, true, true, ""},          {BREAK_ANIM, true, false, NONE_ANIM},
        {NONE_ANIM, false, false, ""},           {RESTORE_ANIM, false, false, DEFAULT_ANIM},
        {JUMP_ANIM, false, false, DEFAULT_ANIM}, {JUMP_2_ANIM, false, false, DEFAULT_ANIM},
    };
    const Row* row = nullptr;
    for (const auto& r : rows)
        if (stateType == r.state) row = &r;
    if (!row) return;
    _nextState.clear();
    nowState = stateType;
    if (engine::Trace::instance().enabled()) engine::trace("webState", {{"web", _thisQuantity}, {"state", nowState}});
    if (row->setupPose) _skeleton->skeleton().setSlotsToSetupPose();
    _skeleton->state().setAnimation(0, row->state, row->loop);
    // Set after setAnimation(), so a completion reported during that call finds no follow-up and
    // cannot skip the new animation.
    _nextState = row->followUp;
}

void Spiderweb::onSkeletonComplete() {
    // The default animation also completes at the end of each loop, but it has no follow-up, so it
    // simply goes on.
    if (!_nextState.empty()) changeState(_nextState);
}

void Spiderweb::onPauseAnim() {
    if (_skeleton) _skeleton->setPlaybackRate(0);
    // The timers stop along with the picture, so a pause does not use up the time a web stays torn
    // or a droplet stays caught. onResumeAnim() must undo the same three things.
    _tweenUnDestroy.pause();
    for (auto& [id, release] : _outDelayDic) release.delay.pause();
}

void Spiderweb::onResumeAnim() {
    if (_skeleton) _skeleton->setPlaybackRate(1);
    _tweenUnDestroy.resume();
    for (auto& [id, release] : _outDelayDic) release.delay.resume();
}

// ---- disposal ------------------------------------------------------------------------------------

// The bodies leave the world while every listener still hears them: a web's contacts end
// as for a tear (the balls' webJump marks, the player's aim values and dots, the counts go
// back; a droplet that outlives the web must not keep them), but no bounce plays. Its
// listeners go right after, and the releases those ends started are cancelled, so nothing
// of the web is called once it is disposed.
void Spiderweb::dispose() {
    // A web that was not constructed has no bodies, listeners or timers, so just the display part
    // is disposed. Later calls, such as the destructor's after an explicit disposal, do nothing.
    if (_disposed || !_constructed) {
        if (!_disposed) DisplayObjectContainer::dispose();
        _disposed = true;
        return;
    }
    // Read by bounceArroundWeb(), which the contacts ended by the removals below still reach.
    _disposing = true;
    if (Options::pauseManager) PauseManager::remove(_pause, _resume);
    _tweenUnDestroy.stop();
    _tweenUnDestroy = {};
    for (auto* b : {&_aroundSensor, &_aroundEndSensor, &body, &_stickyBody}) {
        if (*b) Options::removeBody(b->get());
        if (*b && !Options::space) (*b)->setWorld(nullptr);
    }
    if (_compound) {
        _compound->clearBodies();
        _compound->setWorld(nullptr);
    }
    _compound.reset();
    _aroundBegin.reset();
    _aroundOngoing.reset();
    _aroundEnd.reset();
    removeEndSensorListeners();
    _webListeners.clear();
    _aroundEndBegin.reset();
    _aroundEndEnd.reset();
    waterBoyArr.clear();
    waterBoyArrCount.clear();
    // This has to follow the removal of the bodies, because sensorEndHandler() may have started
    // new releases during it.
    for (auto& [id, release] : _outDelayDic) release.delay.stop();
    _outDelayDic.clear();
    _bodyQuantityDic.clear();
    _disposed = true;
    // The regrowth and release calls were made with this web as their target, so this ends those
    // that no handle here stops.
    TweenManager::shared().killTweensOf(static_cast<const void*>(this));
    // Done before removeChildren(), so the skeleton's tweens, clock entry and listeners go as
    // well, and it is already off the display list when the remaining children are disposed.
    SeedSkeleton::dispose(_skeleton);  // releases the hold of "Web"
    removeChildren(0, -1, true);
    removeFromParent();
    body.reset();
    _stickyBody.reset();
    _aroundSensor.reset();
    _aroundEndSensor.reset();
    DisplayObjectContainer::dispose();
}

}  // namespace tristate
