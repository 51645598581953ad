/*
 * Runs a flower that ends the droplet's game when liquid water touches its sensor rectangle. A
 * contact goes through onSensor and canTake to takeDroplet, which sends the droplet into the
 * flower, starts the closing state and updates the checkpoint layer. The Complete event of the
 * main skeleton then moves the state from PRE_END to END, where "complete" is dispatched to
 * listeners. With _needInit false, the setup methods build no picture, body or listener.
 */
#include "game/Objects/seed/CheckPoint.h"

#include "Options.h"
#include "constants/EnumCbType.h"
#include "engine/display/Juggler.h"
#include "engine/physics/Shape.h"
#include "game/Game.h"
#include "game/Objects/LevelPhysics.h"
#include "game/hero/WaterBoy.h"
#include "game/layers/LevelLayers.h"
#include "game/tiles/WaterTermometr.h"
#include "managers/PauseManager.h"
#include "utils/P.h"

namespace tristate {

using engine::physics::Body;
using engine::physics::BodyType;

// The body name is ignored. The counter gives each flower its own _thisName, which its sensor
// carries so that contacts can be matched to it.
CheckPoint::CheckPoint(const std::string& /*bodyName*/, double x, double y, double width, double height, bool isMain,
                       bool needInit)
    : ImageIsoObject("", {x, y}),
      _mainWidth(width),
      _mainHeight(height),
      _mainWidthHalf(width / 2),
      _mainHeightHalf(height / 2),
      _isMain(isMain),
      _needInit(needInit),
      _thisName("CheckPoint" + std::to_string(++ALL_THIS_QUANTITY)) {}

CheckPoint::~CheckPoint() { dispose(); }

void CheckPoint::initGraphics() {
    if (!_needInit) return;
    visual = SeedSkeleton::make("SeedFlower", 0.75, IDLE);
    visual2 = SeedSkeleton::make("LensFlareSeed", 0.5625, PRE_END);
    visual3 = SeedSkeleton::make("Seed", 0.75, PRE_END);
    // All three skeletons are placed at the same point, so a common pivot keeps them aligned.
    for (auto* s : {&visual, &visual2, &visual3})
        if (*s) (*s)->setPivotY(-35);
    // Only the main skeleton drives the states; the other two just play along.
    if (visual)
        visual->state().addListener(
            engine::skeleton::TrackEventType::Complete,
            [this](engine::skeleton::TrackEntry&, const engine::skeleton::Event*) { onVisualComplete(); });
}

void CheckPoint::initBody() {
    if (!_needInit) return;
    _body = Body::make(BodyType::Kinematic, _position);
    // The rectangle starts at the body's origin, so _position is its top left corner and not its
    // centre.
    if (auto shape = engine::physics::Polygon::rect(0, 0, _mainWidth, _mainHeight)) {
        shape->setSensorEnabled(true);
        shape->cbTypes().add(EnumCbType::CHECK_POINT_TYPE);
        shape->userData().set("personalName", _thisName);
        shape->setOwner(this);
        _body->addShape(shape);
    }
    if (auto* world = LevelPhysics::space()) world->add(_body);
}

void CheckPoint::afterConstruct() {
    if (!_needInit) return;
    updatePosition();
    changeState(IDLE);
    if (auto* world = LevelPhysics::space()) {
        using namespace engine::physics;
        OptionType water, flower;
        water.add(EnumCbType::WATER_TYPE);
        flower.add(EnumCbType::CHECK_POINT_TYPE);
        // Ongoing rather than Begin: a droplet that enters while it cannot be taken is tested
        // again as long as it stays inside, and is taken once it turns to water.
        _sensorBeginListener =
            world->subscribe(InteractionListener::make(CbEvent::Ongoing, InteractionType::Sensor, water, flower, {nullptr, this},
                                                       [this](const InteractionCallback& cb) { onSensor(cb); }));
    }
    _pause = EventCallback([this] {
        for (auto* s : {&visual, &visual2, &visual3}) SeedSkeleton::setPaused(*s, true);
    });
    _resume = EventCallback([this] {
        for (auto* s : {&visual, &visual2, &visual3}) SeedSkeleton::setPaused(*s, false);
    });
    _pauseSub = PauseManager::listen(_pause, _resume);
}

void CheckPoint::updateGraphicsPosition() {
    // Moves from the corner to the centre, then 20 up. A 60 by 80 flower at (100, 200) is drawn at
    // (130, 220).
    const double x = _position.x + _mainWidthHalf, y = _position.y + _mainHeightHalf - 20;
    for (auto* s : {&visual, &visual2, &visual3})
        if (*s) (*s)->setPosition(static_cast<float>(x), static_cast<float>(y));
}

// Accepts only a living droplet that is water and is not already turning to gas, and only while
// the flower has not ended.
bool CheckPoint::canTake(const WaterBoy& droplet) const {
    if (isEnd() || droplet.isDie() || !droplet.termometr) return false;
    return droplet.termometr->isWater() && !droplet.termometr->isToGas();
}

void CheckPoint::onSensor(const engine::physics::InteractionCallback& cb) {
    if (!cb.shape1 || !cb.shape2) return;
    const auto* name = cb.shape2->userData().get<std::string>("personalName");
    // The listener hears the contacts of all flowers, so those of other ones are dropped here.
    if (!name || *name != _thisName) return;
    WaterBoy* droplet = WaterBoy::fromUserData(cb.shape1->userData());
    if (!droplet || !canTake(*droplet)) return;
    takeDroplet(*droplet);
}

// Takes the droplet to a point at half the width and 0.4 of the height: (130, 232) for a 60 by 80
// flower at (100, 200). The layer must be updated before droppedWithoutWin is read below.
void CheckPoint::takeDroplet(WaterBoy& droplet) {
    if (auto* game = Game::inst()) game->hideHintsAndTutorial();
    Options::isShowWindow = true;
    droplet.endGameTo(P::getP(_position.x + 0.5 * _mainWidth, _position.y + 0.4 * _mainHeight));
    changeState(PRE_END);
    CheckPointLayer* layer = Options::checkPointLayer;
    if (layer) layer->updateCheckPoint();
    // The win line only for a flower that wins: one reached while main flowers are left
    // loses the level, and the lose path speaks its own line.
    if (!layer || !layer->droppedWithoutWin) Game::professorSays("Drop Hints 19");
}

void CheckPoint::changeState(const std::string& stateType) {
    if (stateType == IDLE) {
        // Idle follows itself, so each completion starts the animation again.
        _nextState = IDLE;
        if (visual) visual->state().setAnimation(0, IDLE, false), visual->state().timeScale = 1;
    } else if (stateType == PRE_END) {
        _nextState = END;
        if (visual) {
            // Clears whatever pose the idle animation left, so that the closing starts from the
            // setup pose.
            visual->skeleton().setToSetupPose();
            SeedSkeleton::play(visual, PRE_END);
        } else if (_needInit) {
            // Without its picture nothing would complete: close after a moment instead.
            std::weak_ptr<engine::display::DisplayObject> self = weak_from_this();
            Game::levelDelayCall(
                [self] {
                    if (auto flower = std::static_pointer_cast<CheckPoint>(self.lock()); flower && !flower->_disposed)
                        flower->changeState(END);
                },
                0.5);
        }
        SeedSkeleton::play(visual2, PRE_END);
        SeedSkeleton::play(visual3, PRE_END);
    } else if (stateType == END) {
        // _nextState stays END, so a later completion can enter this branch again; the check lets
        // "complete" go out only on the step from PRE_END. The new state is stored first, so
        // listeners already see END.
        const bool wasClosing = nowState == PRE_END;
        nowState = stateType;
        if (wasClosing) events.dispatchEvent("complete");
        return;
    }
    nowState = stateType;
}

void CheckPoint::onVisualComplete() {
    if (!_disposed && !_nextState.empty()) changeState(_nextState);
}

// Runs once, whether called directly or by the destructor. The pause and contact subscriptions go
// before the skeletons they use, and the base class comes last.
void CheckPoint::dispose() {
    if (_disposed) return;
    _disposed = true;
    _pauseSub.reset();
    _sensorBeginListener.reset();
    for (auto* s : {&visual, &visual2, &visual3}) SeedSkeleton::dispose(*s);
    events.removeAllListener();
    ImageIsoObject::dispose();
}

}  // namespace tristate
