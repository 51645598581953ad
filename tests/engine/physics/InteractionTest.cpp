#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "Filters.h"

using namespace engine::physics;
using namespace physics_test;

namespace {
enum class Role { Solid, Sensor, Fluid };

struct Case {
    const char* name;
    std::shared_ptr<InteractionFilter> (*ball)();
    Role ballRole;
    std::shared_ptr<InteractionFilter> (*target)();
    Role targetRole;
    const char* expected;  // "collision", "sensor", "fluid" or "none"
};

void apply(Shape& s, Role role) {
    s.setSensorEnabled(role == Role::Sensor);
    s.setFluidEnabled(role == Role::Fluid);
}

const char* name(InteractionType t) {
    switch (t) {
        case InteractionType::Collision: return "collision";
        case InteractionType::Sensor: return "sensor";
        case InteractionType::Fluid: return "fluid";
        default: return "any";
    }
}

// A dynamic ball overlapping a static box: which kind of interaction begins, if any.
std::string interactionOf(const Case& c) {
    World world({0, 1300});
    auto box = Body::make(BodyType::Static);
    auto& target = *box->addShape(Polygon::rect(-50, 0, 100, 20, nullptr, c.target()));
    apply(target, c.targetRole);
    auto ball = Body::make(BodyType::Dynamic, {0, 2});
    auto& shape = *ball->addShape(Circle::make(5, {}, nullptr, c.ball()));
    apply(shape, c.ballRole);
    world.add(box);
    world.add(ball);
    std::string seen = "none";
    world.addListener(InteractionListener::make(CbEvent::Begin, InteractionType::Any, {CbType::ANY_SHAPE}, {CbType::ANY_SHAPE},
                                                [&](const InteractionCallback& cb) { seen = name(cb.type); }));
    world.step(kStep);
    return seen;
}
}  // namespace

TEST(InteractionRule, FiltersDecideByKind) {
    const Case cases[] = {
        {"liquid ball passes the sponge's solid copy", waterBalls, Role::Solid, spongeFilter, Role::Solid, "none"},
        {"liquid ball meets the sponge's fluid copy", waterBalls, Role::Solid, spongeFilter, Role::Fluid, "fluid"},
        {"ice ball collides with the sponge", waterBallsNoWater, Role::Solid, spongeFilter, Role::Solid, "collision"},
        {"ball lands on the floor", waterBalls, Role::Solid, floorFilter, Role::Solid, "collision"},
        {"web ignores the floor group", webFilter, Role::Solid, floorFilter, Role::Solid, "none"},
        {"web meets a droplet ball", waterBalls, Role::Solid, webFilter, Role::Solid, "collision"},
        {"drop passes the border group", bigWater, Role::Solid, borderFilter, Role::Solid, "none"},
        {"drop lands on the floor", bigWater, Role::Solid, floorFilter, Role::Solid, "collision"},
        {"ball senses a tile sensor", waterBalls, Role::Solid, tileSensorIn, Role::Sensor, "sensor"},
        {"centre sensor misses a default sensor", waterSensor, Role::Sensor, InteractionFilter::make, Role::Sensor, "none"},
        {"sensor pair wins over the fluid pair", waterBalls, Role::Sensor, spongeFilter, Role::Fluid, "sensor"},
        {"default filters collide", InteractionFilter::make, Role::Solid, InteractionFilter::make, Role::Solid, "collision"},
        {"group 0 meets nothing", [] { return InteractionFilter::make(0, kAll, 0, kAll, 0, kAll); }, Role::Solid, floorFilter,
         Role::Solid, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(interactionOf(c), c.expected) << c.name;
}

TEST(InteractionRule, FilterChangeEndsThePairNextStep) {
    World world({0, 0});
    auto box = Body::make(BodyType::Static);
    box->addShape(Polygon::rect(-50, 0, 100, 20));
    auto ball = Body::make(BodyType::Dynamic, {0, 2});
    auto filter = InteractionFilter::make();
    ball->addShape(Circle::make(5, {}, nullptr, filter));
    world.add(box);
    world.add(ball);
    std::vector<CbEvent> events;
    world.addListener(InteractionListener::make(CbEvent::Begin, InteractionType::Collision, {CbType::ANY_BODY},
                                                {CbType::ANY_BODY},
                                                [&](const InteractionCallback& cb) { events.push_back(cb.event); }));
    world.addListener(InteractionListener::make(CbEvent::End, InteractionType::Collision, {CbType::ANY_BODY}, {CbType::ANY_BODY},
                                                [&](const InteractionCallback& cb) { events.push_back(cb.event); }));
    world.step(kStep);
    ASSERT_EQ(events, std::vector<CbEvent>{CbEvent::Begin});
    filter->collisionMask = 0;  // shared by reference: the shape sees it
    EXPECT_EQ(events.size(), 1u);
    world.step(kStep);
    EXPECT_EQ(events, (std::vector<CbEvent>{CbEvent::Begin, CbEvent::End}));
    filter->collisionMask = kAll;
    world.step(kStep);
    EXPECT_EQ(events.size(), 3u);
    // Replaced rather than written: the pair tests the shape's new filter from the next step.
    world.step(kStep);
    ball->shapes()[0]->setFilter(same(1, 0));
    world.step(kStep);
    EXPECT_EQ(events, (std::vector<CbEvent>{CbEvent::Begin, CbEvent::End, CbEvent::Begin, CbEvent::End}));
    ball->shapes()[0]->setFilter(filter);
    world.step(kStep);
    EXPECT_EQ(events.size(), 5u);
}

// A resting pair keeps its decision to interact from step to step: a change of what the
// decision rests on, made while the pair touches, ends it (and may begin another kind) at the
// next step.
TEST(InteractionRule, KindAndBodyChangesDuringAContactAreSeenNextStep) {
    struct Change {
        const char* name;
        void (*apply)(Body& ball, Shape& ballShape, Shape& floorShape);
        std::vector<std::string> expected;
    };
    const Change changes[] = {
        {"the ball becomes a sensor",
         [](Body&, Shape& s, Shape&) { s.setSensorEnabled(true); },
         {"end collision", "begin sensor"}},
        {"the floor becomes a fluid", [](Body&, Shape&, Shape& f) { f.setFluidEnabled(true); }, {"end collision", "begin fluid"}},
        {"the ball's body turns kinematic", [](Body& b, Shape&, Shape&) { b.setType(BodyType::Kinematic); }, {"end collision"}},
    };
    for (const Change& c : changes) {
        World world({0, 1300});
        auto floor = Body::make(BodyType::Static);
        Shape& floorShape = *floor->addShape(Polygon::rect(-50, 0, 100, 20));
        auto ball = Body::make(BodyType::Dynamic, {0, -4.95});
        Shape& ballShape = *ball->addShape(Circle::make(5));
        world.add(floor);
        world.add(ball);
        std::vector<std::string> log;
        for (CbEvent event : {CbEvent::Begin, CbEvent::End})
            world.addListener(InteractionListener::make(
                event, InteractionType::Any, {CbType::ANY_SHAPE}, {CbType::ANY_SHAPE}, [&log](const InteractionCallback& cb) {
                    log.push_back(std::string(cb.event == CbEvent::Begin ? "begin " : "end ") + name(cb.type));
                }));
        for (int i = 0; i < 5; ++i) world.step(kStep);
        ASSERT_EQ(log, std::vector<std::string>{"begin collision"}) << c.name;
        log.clear();
        c.apply(*ball, ballShape, floorShape);
        world.step(kStep);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// A static floor typed floorType and a ball resting on it whose body carries bodyTag and
// whose shape carries ballType.
struct TypedFloorAndBall {
    World world{{0, 0}};
    CbType floorType = CbType::create(), ballType = CbType::create(), bodyTag = CbType::create();
    std::shared_ptr<Body> floor = Body::make(BodyType::Static);
    std::shared_ptr<Body> ball = Body::make(BodyType::Dynamic, {0, 2});
    TypedFloorAndBall() {
        floor->addShape(Polygon::rect(-50, 0, 100, 20))->cbTypes().add(floorType);
        ball->cbTypes().add(bodyTag);
        ball->addShape(Circle::make(5))->cbTypes().add(ballType);
        world.add(floor);
        world.add(ball);
    }
};

TEST(InteractionRule, MatchesAsShapeOrBodyInListenerOrder) {
    TypedFloorAndBall scene;
    World& world = scene.world;
    CbType &floorType = scene.floorType, &ballType = scene.ballType, &bodyTag = scene.bodyTag;
    std::vector<std::string> seen;
    auto record = [&](const char* tag) {
        return [&seen, tag](const InteractionCallback& cb) {
            std::string s = tag;
            s += cb.int1.isShape() ? " shape" : " body";
            s += cb.int1.body->isDynamic() ? " ball" : " floor";
            s += cb.int2.isShape() ? " shape" : " body";
            seen.push_back(s);
        };
    };
    // The ball first although Chipmunk may hand the pair either way round.
    world.addListener(
        InteractionListener::make(CbEvent::Begin, InteractionType::Collision, {ballType}, {floorType}, record("A")));
    world.addListener(InteractionListener::make(CbEvent::Begin, InteractionType::Collision, {floorType}, {bodyTag}, record("B")));
    world.addListener(InteractionListener::make(CbEvent::Begin, InteractionType::Sensor, {floorType}, {bodyTag}, record("C")));
    world.step(kStep);
    EXPECT_EQ(seen, (std::vector<std::string>{"A shape ball shape", "B shape floor body"}));
}

namespace {
// A box resting on a 30 degree slope, both of dynamic friction 0.1 and static friction 2:
// tan 30 = 0.58 lies between them.
struct BoxOnSlope {
    World world{{0, 1300}};
    std::shared_ptr<Body> box = Body::make(BodyType::Dynamic);
    Shape* shape = nullptr;
    BoxOnSlope() {
        auto slope = Body::make(BodyType::Static);
        slope->setRotation(std::numbers::pi / 6);
        slope->addShape(Polygon::rect(-500, 0, 1000, 20, Material::make(0, 0.1, 2, 1, 0)));
        box->setPosition(slope->localPointToWorld({0, -5}));
        box->setRotation(std::numbers::pi / 6);
        shape = box->addShape(Polygon::box(10, 10, Material::make(0, 0.1, 2, 1, 0)));
        world.add(slope);
        world.add(box);
    }
    double speedAfter(int steps) {
        for (int i = 0; i < steps; ++i) world.step(kStep);
        return box->velocity().length();
    }
};
}  // namespace

TEST(Contacts, StaticFrictionHoldsDynamicFrictionSlidesRollingFrictionStops) {
    auto slide = [](Vec2 startVelocity) {
        BoxOnSlope scene;
        scene.box->setVelocity(startVelocity);
        return scene.speedAfter(60);
    };
    EXPECT_LT(slide({}), 1.0);
    Vec2 downhill = Vec2{1, 0}.rotated(std::numbers::pi / 6) * 50.0;
    EXPECT_GT(slide(downhill), 200.0);

    auto roll = [](double rolling) {
        World world({0, 1300});
        auto floor = Body::make(BodyType::Static);
        floor->addShape(Polygon::rect(-5000, 0, 10000, 20, Material::make(0, 1, 2, 1, rolling)));
        auto ball = Body::make(BodyType::Dynamic, {0, -5});
        ball->addShape(Circle::make(5, {}, Material::make(0, 1, 2, 1, rolling)));
        ball->setVelocity({100, 0});
        ball->setAngularVel(20);
        world.add(floor);
        world.add(ball);
        for (int i = 0; i < 100; ++i) world.step(kStep);
        return std::abs(ball->velocity().x);
    };
    EXPECT_GT(roll(0.0), 90.0);
    EXPECT_LT(roll(0.5), 5.0);
}

// A box held on a 30 degree slope by static friction starts to slide once its material no
// longer grips, whichever way the material changes while the contact lasts.
TEST(Contacts, MaterialChangedDuringAContactTakesEffect) {
    enum Change { Setter, Assign, NewMaterial };
    for (Change change : {Setter, Assign, NewMaterial}) {
        BoxOnSlope scene;
        ASSERT_LT(scene.speedAfter(30), 1.0) << "change " << change;
        Shape& shape = *scene.shape;
        auto slippery = Material::make(0, 0.1, 0.1, 1, 0);
        switch (change) {
            case Setter: shape.material()->setStaticFriction(0.1); break;
            case Assign: shape.material()->assign(*slippery); break;
            case NewMaterial: shape.setMaterial(slippery); break;
        }
        scene.box->setVelocity(scene.box->velocity());  // wakes it, should it sleep
        EXPECT_GT(scene.speedAfter(60), 100.0) << "change " << change;
    }
}

TEST(InteractionRule, JointIgnoreStopsItsBodiesInteracting) {
    World world({0, 0});
    auto a = Body::make(BodyType::Dynamic, {0, 0});
    auto b = Body::make(BodyType::Dynamic, {5, 0});
    a->addShape(Circle::make(5));
    b->addShape(Circle::make(5));
    auto joint = PivotJoint::make(a, b, {}, {-5, 0});
    joint->setIgnore(true);
    world.add(a);
    world.add(b);
    world.add(joint);
    int begins = 0;
    world.addListener(InteractionListener::make(CbEvent::Begin, InteractionType::Any, {CbType::ANY_BODY}, {CbType::ANY_BODY},
                                                [&](const InteractionCallback&) { ++begins; }));
    for (int i = 0; i < 5; ++i) world.step(kStep);
    EXPECT_EQ(begins, 0);
    joint->setIgnore(false);
    world.step(kStep);
    EXPECT_EQ(begins, 1);
}

// Listeners are filed by their types and wildcards; whatever way each is filed, a pair's
// event reaches the matching ones in the order they were added, and a removal inside the
// dispatch holds at once.
TEST(InteractionRule, ManyListenersHeardInTheOrderAdded) {
    TypedFloorAndBall scene;
    World& world = scene.world;
    CbType &floorType = scene.floorType, &ballType = scene.ballType, &bodyTag = scene.bodyTag;
    std::vector<std::string> seen;
    auto add = [&](std::string tag, CbEvent event, InteractionType type, OptionType first, OptionType second) {
        auto l = InteractionListener::make(event, type, std::move(first), std::move(second),
                                           [&seen, tag](const InteractionCallback&) { seen.push_back(tag); });
        world.addListener(l);
        return l;
    };
    add("typed", CbEvent::Begin, InteractionType::Collision, {ballType}, {floorType});
    std::vector<std::shared_ptr<InteractionListener>> objects;  // (ball type, own type) as level objects listen
    for (int i = 0; i < 300; ++i)
        objects.push_back(add("object", CbEvent::Begin, InteractionType::Collision, {ballType}, {CbType::create()}));
    std::shared_ptr<InteractionListener> late;
    auto wild = InteractionListener::make(CbEvent::Begin, InteractionType::Collision, {CbType::ANY_SHAPE}, {CbType::ANY_BODY},
                                          [&](const InteractionCallback&) {
                                              seen.push_back("wild");
                                              world.removeListener(*late);
                                          });
    world.addListener(wild);
    add("body", CbEvent::Begin, InteractionType::Collision, {floorType}, {bodyTag});
    add("any kind", CbEvent::Begin, InteractionType::Any, {ballType}, {floorType});
    late = add("removed in dispatch", CbEvent::Begin, InteractionType::Collision, {CbType::ANY_SHAPE}, {floorType});
    add("ongoing", CbEvent::Ongoing, InteractionType::Collision, {ballType}, {floorType});
    add("sensor", CbEvent::Begin, InteractionType::Sensor, {ballType}, {floorType});
    auto gone = add("removed before", CbEvent::Begin, InteractionType::Collision, {ballType}, {floorType});
    world.removeListener(*gone);
    EXPECT_EQ(world.listenerCount(), 307u);
    world.step(kStep);
    EXPECT_EQ(seen, (std::vector<std::string>{"typed", "wild", "body", "any kind"}));
    EXPECT_EQ(late->world(), nullptr);
    for (auto& o : objects) world.removeListener(*o);
    EXPECT_EQ(world.listenerCount(), 6u);
}

// A resting pair keeps what hears its ongoing events and answers its pre-contact questions
// from step to step; whatever changes that (a listener added or removed, a type added to or
// taken off a shape or a body, a set replaced) holds from the next event on, and the end
// reaches the listeners that match when it happens.
TEST(InteractionRule, ChangesDuringAContactHoldFromTheNextEvent) {
    TypedFloorAndBall scene;
    World& world = scene.world;
    CbType &floorType = scene.floorType, &ballType = scene.ballType, &bodyTag = scene.bodyTag;
    scene.ball->setPosition({0, -4.95});  // just touching, so the pair is neither pushed apart nor ignored
    Shape& ball = *scene.ball->shapes().front();
    Shape& floor = *scene.floor->shapes().front();
    std::vector<std::string> heard;
    auto tagOf = [](const std::string& tag, const Interactor& second) { return second.isShape() ? tag : tag + " body"; };
    auto listen = [&](std::string tag, CbEvent event, OptionType first, OptionType second) {
        auto l = InteractionListener::make(
            event, InteractionType::Collision, std::move(first), std::move(second),
            [&heard, tag, tagOf](const InteractionCallback& cb) { heard.push_back(tagOf(tag, cb.int2)); });
        world.addListener(l);
        return l;
    };
    auto ask = [&](std::string tag, OptionType first, OptionType second) {
        auto l = PreListener::make(InteractionType::Collision, std::move(first), std::move(second),
                                   [&heard, tag, tagOf](const PreCallback& cb) -> std::optional<PreFlag> {
                                       heard.push_back(tagOf(tag, cb.int2));
                                       return std::nullopt;
                                   });
        world.addListener(l);
        return l;
    };
    using Heard = std::vector<std::string>;
    auto step = [&] {
        heard.clear();
        world.step(kStep);
        return heard;
    };
    auto typed = listen("typed", CbEvent::Ongoing, {ballType}, {floorType});
    step();  // begin
    EXPECT_EQ(step(), (Heard{"typed"}));
    auto late = listen("late", CbEvent::Ongoing, {ballType}, {floorType});
    auto pre = ask("pre", {ballType}, {floorType});
    EXPECT_EQ(step(), (Heard{"pre", "typed", "late"}));
    world.removeListener(*typed);
    EXPECT_EQ(step(), (Heard{"pre", "late"}));
    ball.cbTypes().remove(ballType);
    EXPECT_EQ(step(), (Heard{}));
    ball.cbTypes().add(ballType);
    EXPECT_EQ(step(), (Heard{"pre", "late"}));
    CbType other = CbType::create();
    auto byBody = listen("other", CbEvent::Ongoing, {other}, {bodyTag});
    EXPECT_EQ(step(), (Heard{"pre", "late"}));
    floor.cbTypes().add(other);
    EXPECT_EQ(step(), (Heard{"pre", "late", "other body"}));
    scene.ball->cbTypes() = CbTypeSet{};  // the body's set replaced by an empty one
    EXPECT_EQ(step(), (Heard{"pre", "late"}));
    scene.ball->cbTypes() = CbTypeSet{bodyTag};
    world.removeListener(*pre);
    EXPECT_EQ(step(), (Heard{"late", "other body"}));
    // A listener removed by another's handler of the same event does not hear it.
    std::shared_ptr<InteractionListener> victim;
    auto remover = InteractionListener::make(CbEvent::Ongoing, InteractionType::Collision, {ballType}, {floorType},
                                             [&](const InteractionCallback&) {
                                                 heard.push_back("remover");
                                                 if (victim) world.removeListener(*victim);
                                             });
    world.addListener(remover);
    victim = listen("victim", CbEvent::Ongoing, {ballType}, {floorType});
    EXPECT_EQ(step(), (Heard{"late", "other body", "remover"}));
    EXPECT_EQ(step(), (Heard{"late", "other body", "remover"}));
    // The end reaches a listener added during the contact and not one removed during it.
    auto endLate = listen("end", CbEvent::End, {ballType}, {floorType});
    auto endGone = listen("gone", CbEvent::End, {ballType}, {floorType});
    step();
    world.removeListener(*endGone);
    heard.clear();
    scene.ball->setWorld(nullptr);
    EXPECT_EQ(heard, (Heard{"end"}));
}

// Objects whose instances share their types and listen for their own shapes only: two balls
// (owned on the shape and on the body) in sensor tiles of one type (owned on the shape, or on
// the body of a tile of its own). Each owned side hears only its owner's shapes, whichever way
// Chipmunk hands the pair, and a pair's listeners, owned or not, are heard in the order added.
TEST(InteractionRule, OwnedListenersHearTheirOwnersShapesOnly) {
    World world{{0, 0}};
    const CbType ballType = CbType::create(), tileType = CbType::create();
    int tileOwners[3] = {}, dropletA = 0, dropletB = 0;
    auto tiles = Body::make(BodyType::Static);
    auto tileBody = Body::make(BodyType::Static);
    Shape* tile[3];
    for (int i = 0; i < 3; ++i) {
        tile[i] = (i == 2 ? tileBody : tiles)->addShape(Polygon::rect(i * 100.0, 0, 50, 50));
        tile[i]->setSensorEnabled(true);
        tile[i]->cbTypes().add(tileType);
        if (i < 2) tile[i]->setOwner(&tileOwners[i]);
    }
    tileBody->setOwner(&tileOwners[2]);
    auto ballA = Body::make(BodyType::Dynamic, {25, 25});   // in tile 0
    auto ballB = Body::make(BodyType::Dynamic, {225, 25});  // in tile 2
    ballA->addShape(Circle::make(5))->cbTypes().add(ballType);
    ballA->shapes().front()->setOwner(&dropletA);
    ballB->addShape(Circle::make(5))->cbTypes().add(ballType);
    ballB->setOwner(&dropletB);
    for (const auto& b : {tiles, tileBody, ballA, ballB}) world.add(b);

    std::map<std::string, std::vector<std::string>> heard;  // by the pair's tile, in order
    auto listen = [&](std::string tag, OptionType first, OptionType second, Owners owners) {
        world.addListener(InteractionListener::make(CbEvent::Begin, InteractionType::Sensor, std::move(first), std::move(second),
                                                    owners, [&heard, &tile, tag](const InteractionCallback& cb) {
                                                        const Shape* t = cb.shape1->sensorEnabled() ? cb.shape1 : cb.shape2;
                                                        const int i = t == tile[0] ? 0 : t == tile[1] ? 1 : 2;
                                                        heard["tile " + std::to_string(i)].push_back(tag);
                                                    }));
    };
    listen("tile 1's", {ballType}, {tileType}, {nullptr, &tileOwners[1]});
    listen("tile 0's", {ballType}, {tileType}, {nullptr, &tileOwners[0]});
    listen("anyone's", {ballType}, {tileType}, {});
    listen("tile 2's (body)", {ballType}, {tileType}, {nullptr, &tileOwners[2]});
    listen("A's", {ballType}, {tileType}, {&dropletA, nullptr});
    listen("B's (body)", {ballType}, {tileType}, {&dropletB, nullptr});
    listen("tile 0's, tile first", {tileType}, {ballType}, {&tileOwners[0], nullptr});
    listen("A's in tile 2", {ballType}, {tileType}, {&dropletA, &tileOwners[2]});
    listen("B's in tile 2", {ballType}, {tileType}, {&dropletB, &tileOwners[2]});
    listen("A's as a tile", {tileType}, {ballType}, {&dropletA, nullptr});
    world.step(kStep);
    EXPECT_EQ(heard, (std::map<std::string, std::vector<std::string>>{
                         {"tile 0", {"tile 0's", "anyone's", "A's", "tile 0's, tile first"}},
                         {"tile 2", {"anyone's", "tile 2's (body)", "B's (body)", "B's in tile 2"}},
                     }));
    EXPECT_EQ(world.listenerCount(), 10u);
}

// A resting pair's kept listeners follow its shapes' and bodies' owners: an owner taken off,
// moved to the body or given to another object holds from the next event, and an owned
// listener removed makes room for another owner's.
TEST(InteractionRule, OwnerChangesHoldFromTheNextEvent) {
    TypedFloorAndBall scene;
    World& world = scene.world;
    scene.ball->setPosition({0, -4.95});
    Shape& floor = *scene.floor->shapes().front();
    int mine = 0, other = 0;
    std::vector<std::string> heard;
    auto listen = [&](std::string tag, Owner owner) {
        auto l = InteractionListener::make(CbEvent::Ongoing, InteractionType::Collision, {scene.ballType}, {scene.floorType},
                                           {nullptr, owner}, [&heard, tag](const InteractionCallback&) { heard.push_back(tag); });
        world.addListener(l);
        return l;
    };
    auto step = [&] {
        heard.clear();
        world.step(kStep);
        return heard;
    };
    using Heard = std::vector<std::string>;
    auto mineHears = listen("mine", &mine);
    floor.setOwner(&mine);
    step();  // begin
    EXPECT_EQ(step(), (Heard{"mine"}));
    floor.setOwner(&other);
    EXPECT_EQ(step(), (Heard{}));
    scene.floor->setOwner(&mine);  // the body's owner answers for its shapes
    EXPECT_EQ(step(), (Heard{"mine"}));
    scene.floor->setOwner(nullptr);
    floor.setOwner(nullptr);
    EXPECT_EQ(step(), (Heard{}));
    world.removeListener(*mineHears);
    auto otherHears = listen("other", &other);
    floor.setOwner(&other);
    EXPECT_EQ(step(), (Heard{"other"}));
    world.removeListener(*otherHears);
    EXPECT_EQ(step(), (Heard{}));
    EXPECT_EQ(world.listenerCount(), 0u);
}
