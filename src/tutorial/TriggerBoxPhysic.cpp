/*
 * Places a static sensor rectangle in the physics world and turns its contacts with droplets into
 * statistic events. parseRectModel() creates the body and a Begin and an End listener, whose
 * handlers share count_ to find the first entry and the last exit. The listeners match callback
 * types common to all boxes, so both handlers start by asking isMine(). dispose() empties name_,
 * which also silences any callback still to come.
 */
#include "tutorial/TriggerBoxPhysic.h"

#include <cmath>

#include "Options.h"
#include "constants/EnumCbType.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "game/hero/AngryWaterBoy.h"
#include "game/hero/SomeWaterBoy.h"
#include "game/hero/WaterBoy.h"
#include "managers/EventStatisticManager.h"
#include "svgUtil/svgToPath/RectModelNew.h"

namespace tristate {

using namespace engine::physics;

namespace {
// A zero, negative or non-finite side becomes 1, so the polygon gets usable sides: -5 and NaN give
// 1, 40 stays 40.
double sideOrOne(double value) { return std::isfinite(value) && value > 0 ? value : 1; }

void raise(const char* event) {
    if (Options::eventStatisticManager) Options::eventStatisticManager->dispatchEventStatistic(event);
}
void raise(const char* event, const std::string& name) {
    if (Options::eventStatisticManager) Options::eventStatisticManager->dispatchEventStatistic(event, name);
}
}  // namespace

TriggerBoxPhysic::TriggerBoxPhysic(const RectModelNew* rectModel)
    : thisName_("TriggerBoxPhysic" + std::to_string(++ALL_THIS_QUANTITY)) {
    if (rectModel && Options::space) parseRectModel(*rectModel);
}

TriggerBoxPhysic::~TriggerBoxPhysic() { dispose(); }

void TriggerBoxPhysic::parseRectModel(const RectModelNew& rectModel) {
    count_ = 0;
    name_ = rectModel.name;
    world_ = Options::space;
    body_ = Body::make(BodyType::Static);
    if (auto shape = Polygon::box(sideOrOne(rectModel.width), sideOrOne(rectModel.height))) {
        shape->setSensorEnabled(true);
        shape->cbTypes().add(EnumCbType::TUTORIAL_TRIGGER_TYPE);
        shape->userData().set("thisName", thisName_);
        shape->setOwner(this);
        body_->addShape(shape);
    }
    const double x = std::isfinite(rectModel.x) ? rectModel.x : 0, y = std::isfinite(rectModel.y) ? rectModel.y : 0;
    body_->setPosition({x, y});
    body_->setRotation(std::isfinite(rectModel.rotation) ? rectModel.rotation : 0);
    world_->add(body_);

    // The droplet types are the first option and the trigger type the second. The handlers depend
    // on this order, reading the droplet from shape1 and the box from shape2.
    OptionType droplets, trigger;
    droplets.add(EnumCbType::WATER_TYPE);
    droplets.add(EnumCbType::ANGRY_WATER_TYPE);
    trigger.add(EnumCbType::TUTORIAL_TRIGGER_TYPE);
    begin_ = InteractionListener::make(CbEvent::Begin, InteractionType::Sensor, droplets, trigger, {nullptr, this},
                                       [this](const InteractionCallback& cb) { sensorBeginHandler(cb); });
    end_ = InteractionListener::make(CbEvent::End, InteractionType::Sensor, droplets, trigger, {nullptr, this},
                                     [this](const InteractionCallback& cb) { sensorEndHandler(cb); });
    world_->addListener(begin_);
    world_->addListener(end_);
}

bool TriggerBoxPhysic::isMine(const InteractionCallback& cb) const {
    // An empty name_ marks an inert or disposed box; a rect model with an empty name therefore
    // gives a box that raises nothing.
    if (name_.empty() || !cb.shape1 || !cb.shape2) return false;
    const auto* name = cb.shape2->userData().get<std::string>("thisName");
    return name && *name == thisName_;
}

void TriggerBoxPhysic::sensorBeginHandler(const InteractionCallback& cb) {
    if (!isMine(cb)) return;
    WaterBoy* droplet = WaterBoy::fromUserData(cb.shape1->userData());
    if (!droplet) return;
    // The bus copies the name before any listener runs (a listener may complete the step and
    // dispose this box).
    if (dynamic_cast<AngryWaterBoy*>(droplet)) {
        raise("angryTriggerStep", name_);
    } else if (!dynamic_cast<SomeWaterBoy*>(droplet)) {
        raise("triggerStep", name_);
        if (name_.empty()) return;  // removed by a listener meanwhile
        if (count_ == 0) raise("beginTriggerStep");
        ++count_;
    }
}

void TriggerBoxPhysic::sensorEndHandler(const InteractionCallback& cb) {
    if (!isMine(cb)) return;
    WaterBoy* droplet = WaterBoy::fromUserData(cb.shape1->userData());
    if (!droplet || dynamic_cast<AngryWaterBoy*>(droplet) || dynamic_cast<SomeWaterBoy*>(droplet)) return;
    // The test for a positive count keeps an End without a counted Begin from going below zero.
    // Going from 2 to 1 raises nothing; going from 1 to 0 raises the event.
    if (count_ > 0 && --count_ == 0) raise("endTriggerStep");
}

void TriggerBoxPhysic::dispose() {
    name_.clear();
    // The listeners and body are detached only while the level still uses the world this box
    // joined. After a change of world the stored pointer is not followed, and just the references
    // below are dropped.
    if (world_ && world_ == Options::space) {
        for (auto* listener : {&begin_, &end_})
            if (*listener && (*listener)->world()) (*listener)->world()->removeListener(**listener);
        if (body_) {
            // The extra reference keeps the body alive through these calls even if body_ is reset
            // meanwhile.
            auto keep = body_;
            keep->setWorld(nullptr);
            keep->clearShapes();
            keep->cbTypes().clear();
            keep->userData().clear();
        }
    }
    begin_.reset();
    end_.reset();
    body_.reset();
    world_ = nullptr;
    count_ = 0;
}

}  // namespace tristate
