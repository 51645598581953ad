// The droplet scene stepped through the layer and through plain Chipmunk (also with the
// listeners of a level's objects, of types of their own and of types shared by an object
// kind's instances), static floor insertion, removal and world teardown at growing counts,
// and the allocations of a step in a fluid. Step times are thread CPU time.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/common/AllocCounter.h"
#include "engine/physics/ChipmunkInc.h"
#include "engine/physics/Physics.h"

using namespace engine::physics;

namespace {
constexpr double kStep = 1.0 / 48.0 * 0.625;
constexpr int kSteps = 300;
constexpr double kGravity = 1300.0;

Vec2 ringOffset(int j) {
    double a = -std::numbers::pi / 2;
    for (int k = 0; k < j; ++k) a += std::numbers::pi / 6;
    return {25.25 * std::cos(a), 25.25 * std::sin(a)};
}
const int kChord[3] = {1, 2, 4};
const double kChordHz[3] = {10, 8.5, 6};

// Mixed bodies in a loose grid above the floor: circles and boxes by turns.
Vec2 mixedPosition(int i) { return {-450.0 + (i % 20) * 45.0, -200.0 - (i / 20) * 45.0}; }

struct LayerScene {
    World world{{0, kGravity}};
    CbType waterType = CbType::create();
    CbType floorType = CbType::create();
    LayerScene() {
        auto floor = Body::make(BodyType::Static);
        floor->addShape(Polygon::rect(-600, 0, 1200, 50))->cbTypes().add(floorType);
        world.add(floor);
        auto compound = Compound::make();
        Vec2 at{0, -500};
        auto centre = Body::make(BodyType::Dynamic, at);
        centre->addShape(Circle::make(22.5))->setSensorEnabled(true);
        compound->addBody(centre);
        std::vector<std::shared_ptr<Body>> balls;
        for (int j = 0; j < 12; ++j) {
            auto ball = Body::make(BodyType::Dynamic, at + ringOffset(j));
            ball->addShape(Circle::make(5.5, {}, Material::make(0, 1, 2, 1, 100)))->cbTypes().add(waterType);
            compound->addBody(ball);
            balls.push_back(ball);
            auto p = PivotJoint::make(centre, ball, ringOffset(j), {});
            p->setStiff(false);
            p->setFrequency(5.5);
            p->setDamping(0.3);
            p->setIgnore(true);
            compound->addJoint(p);
        }
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 12; ++i) {
                auto& a = balls[i];
                auto& b = balls[(i + kChord[k]) % 12];
                double len = (a->position() - b->position()).length();
                auto d = DistanceJoint::make(a, b, {}, {}, len, len);
                d->setStiff(false);
                d->setFrequency(kChordHz[k]);
                d->setDamping(0.3);
                d->setIgnore(true);
                compound->addJoint(d);
            }
        world.add(compound);
        for (int i = 0; i < 100; ++i) {
            auto b = Body::make(BodyType::Dynamic, mixedPosition(i));
            if (i % 2) b->addShape(Circle::make(12));
            else b->addShape(Polygon::box(24, 24));
            world.add(b);
        }
    }
    void step() { world.step(kStep, 10, 10); }
};

// The same scene in plain Chipmunk: Chipmunk's own pivot and slide joints in place of the
// soft joints, no collision callbacks.
struct RawScene {
    cpSpace* space = cpSpaceNew();
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    std::vector<cpConstraint*> joints;

    cpBody* dynamicBody(Vec2 at, double mass, double moment) {
        cpBody* b = cpSpaceAddBody(space, cpBodyNew(mass, moment));
        cpBodySetPosition(b, cpv(at.x, at.y));
        bodies.push_back(b);
        return b;
    }
    void shape(cpShape* s) {
        cpShapeSetFriction(s, 1.0);  // the layer's default dynamic friction
        shapes.push_back(cpSpaceAddShape(space, s));
    }
    void joint(cpConstraint* c) {
        cpConstraintSetCollideBodies(c, cpFalse);
        joints.push_back(cpSpaceAddConstraint(space, c));
    }

    RawScene() {
        cpSpaceSetGravity(space, cpv(0, kGravity));
        cpSpaceSetIterations(space, 10);
        cpSpaceSetSleepTimeThreshold(space, 0.5);
        cpBody* ground = cpSpaceGetStaticBody(space);
        cpVect floor[4] = {cpv(-600, 0), cpv(600, 0), cpv(600, 50), cpv(-600, 50)};
        shape(cpPolyShapeNew(ground, 4, floor, cpTransformIdentity, 0));
        Vec2 at{0, -500};
        double cm = std::numbers::pi * 22.5 * 22.5;
        cpBody* centre = dynamicBody(at, cm, cpMomentForCircle(cm, 0, 22.5, cpvzero));
        cpShape* sensor = cpCircleShapeNew(centre, 22.5, cpvzero);
        cpShapeSetSensor(sensor, cpTrue);
        shape(sensor);
        std::vector<cpBody*> balls;
        double bm = std::numbers::pi * 5.5 * 5.5;
        for (int j = 0; j < 12; ++j) {
            Vec2 off = ringOffset(j);
            cpBody* ball = dynamicBody(at + off, bm, cpMomentForCircle(bm, 0, 5.5, cpvzero));
            cpShape* s = cpCircleShapeNew(ball, 5.5, cpvzero);
            shape(s);
            balls.push_back(ball);
            joint(cpPivotJointNew2(centre, ball, cpv(off.x, off.y), cpvzero));
        }
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 12; ++i) {
                cpBody* a = balls[i];
                cpBody* b = balls[(i + kChord[k]) % 12];
                double len = cpvdist(cpBodyGetPosition(a), cpBodyGetPosition(b));
                joint(cpSlideJointNew(a, b, cpvzero, cpvzero, len, len));
            }
        for (int i = 0; i < 100; ++i) {
            Vec2 p = mixedPosition(i);
            if (i % 2) {
                double m = std::numbers::pi * 144;
                cpBody* b = dynamicBody(p, m, cpMomentForCircle(m, 0, 12, cpvzero));
                shape(cpCircleShapeNew(b, 12, cpvzero));
            } else {
                double m = 24 * 24;
                cpBody* b = dynamicBody(p, m, cpMomentForBox(m, 24, 24));
                shape(cpBoxShapeNew(b, 24, 24, 0));
            }
        }
    }
    ~RawScene() {
        for (cpConstraint* c : joints) {
            cpSpaceRemoveConstraint(space, c);
            cpConstraintFree(c);
        }
        for (cpShape* s : shapes) {
            cpSpaceRemoveShape(space, s);
            cpShapeFree(s);
        }
        for (cpBody* b : bodies) {
            cpSpaceRemoveBody(space, b);
            cpBodyFree(b);
        }
        cpSpaceFree(space);
    }
    void step() { cpSpaceStep(space, kStep); }
};

// Thread CPU time, so that a machine shared with other work does not count its waits.
double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

// The first step is left out for both scenes: in it the layer puts the static shapes into
// Chipmunk's index, works out the bodies' masses and makes room in the static index, all of
// which the plain scene does while it is built.
template <typename Scene>
double microsPerStep() {
    Scene scene;
    scene.step();
    const double start = threadMicros();
    for (int i = 0; i < kSteps; ++i) scene.step();
    return (threadMicros() - start) / kSteps;
}

// Both scenes in one run, so the ratio compares like with like; goal: ratio <= 1.1.
void BM_DropletSceneLayerVsRaw(benchmark::State& state) {
    double layer = 0.0, raw = 0.0;
    int runs = 0;
    for (auto _ : state) {
        layer += microsPerStep<LayerScene>();
        raw += microsPerStep<RawScene>();
        ++runs;
    }
    state.counters["layer_us_per_step"] = layer / runs;
    state.counters["raw_us_per_step"] = raw / runs;
    state.counters["ratio"] = layer / raw;
}
BENCHMARK(BM_DropletSceneLayerVsRaw)->Unit(benchmark::kMillisecond);

// The droplet scene with the listeners of a level's objects: each listens for the droplet's
// type and its own (begin, ongoing and end of every kind by turns); eight of them hear the
// droplet's floor contacts.
template <int Listeners>
struct ListenerScene : LayerScene {
    int heard = 0;
    ListenerScene() {
        const CbEvent events[3] = {CbEvent::Begin, CbEvent::Ongoing, CbEvent::End};
        const InteractionType kinds[3] = {InteractionType::Sensor, InteractionType::Collision, InteractionType::Fluid};
        for (int i = 0; i < Listeners; ++i) {
            bool hears = i % (Listeners / 8) == 0;
            world.addListener(InteractionListener::make(events[i % 3], hears ? InteractionType::Collision : kinds[(i / 3) % 3],
                                                        {waterType}, {hears ? floorType : CbType::create()},
                                                        [this](const InteractionCallback&) { ++heard; }));
        }
    }
};

// Goal: the 800 listeners cost at most 30 % over none (ratio <= 1.3).
void BM_DropletSceneListeners(benchmark::State& state) {
    double none = 0.0, many = 0.0;
    int runs = 0;
    for (auto _ : state) {
        none += microsPerStep<LayerScene>();
        many += microsPerStep<ListenerScene<800>>();
        ++runs;
    }
    state.counters["none_us_per_step"] = none / runs;
    state.counters["listeners800_us_per_step"] = many / runs;
    state.counters["ratio"] = many / none;
}
BENCHMARK(BM_DropletSceneListeners)->Unit(benchmark::kMillisecond);

// The droplet scene as a level's objects listen to it: the bodies come to rest on 800
// sensor tiles of 8 kinds (a kind's type shared by all its tiles, as the game's objects share
// theirs), so that hundreds of pairs touch at once; the first Listeners tiles each have a
// listener of the falling bodies' type and its kind's type (begin, ongoing and end by turns)
// for its own tile, which carries its owner, and whose handler looks whether the tile is its
// own, as the objects' handlers do.
template <int Listeners>
struct SharedTypeScene : LayerScene {
    static constexpr int kTiles = 800;
    static constexpr int kKinds = 8;
    CbType bodyType = CbType::create();
    std::vector<CbType> kinds;
    int own = 0;
    SharedTypeScene() {
        for (int k = 0; k < kKinds; ++k) kinds.push_back(CbType::create());
        for (const auto& b : world.bodies())
            if (b->isDynamic()) b->cbTypes().add(bodyType);
        auto tiles = Body::make(BodyType::Static);
        std::vector<Shape*> shapes;
        for (int i = 0; i < kTiles; ++i) {
            // Four layers of 200 tiles, 6 wide and 30 tall, on the floor's top.
            auto* tile = tiles->addShape(Polygon::rect(-600.0 + (i % 200) * 6.0 + (i / 200) * 1.5, -30, 6, 30));
            tile->setSensorEnabled(true);
            tile->cbTypes().add(kinds[i % kKinds]);
            tile->setOwner(tile);
            shapes.push_back(tile);
        }
        world.add(tiles);
        const CbEvent events[3] = {CbEvent::Begin, CbEvent::Ongoing, CbEvent::End};
        for (int i = 0; i < Listeners; ++i) {
            Shape* mine = shapes[i];
            world.addListener(InteractionListener::make(events[i % 3], InteractionType::Sensor, {bodyType}, {kinds[i % kKinds]},
                                                        {nullptr, mine}, [this, mine](const InteractionCallback& cb) {
                                                            if (cb.shape2 == mine) ++own;
                                                        }));
        }
    }
};

// Goal: 800 listeners of shared types cost at most 30 % over none (ratio <= 1.3).
void BM_DropletSceneSharedTypeListeners(benchmark::State& state) {
    double none = 0.0, some = 0.0, many = 0.0;
    int runs = 0;
    for (auto _ : state) {
        none += microsPerStep<SharedTypeScene<0>>();
        some += microsPerStep<SharedTypeScene<100>>();
        many += microsPerStep<SharedTypeScene<800>>();
        ++runs;
    }
    state.counters["none_us_per_step"] = none / runs;
    state.counters["listeners100_us_per_step"] = some / runs;
    state.counters["listeners800_us_per_step"] = many / runs;
    state.counters["ratio100"] = some / none;
    state.counters["ratio800"] = many / none;
}
BENCHMARK(BM_DropletSceneSharedTypeListeners)->Unit(benchmark::kMillisecond);

// A floor traced row by row: small convex polygons arriving in spatial order.
void addFloorPolygons(World& world, int count) {
    auto floor = Body::make(BodyType::Static);
    const int perRow = 100;
    for (int i = 0; i < count; ++i) {
        double x = (i % perRow) * 16.0, y = (i / perRow) * 16.0;
        floor->addShape(Polygon::make({{x, y}, {x + 14, y + 1}, {x + 13, y + 14}, {x + 1, y + 13}}));
    }
    world.add(floor);
}

// Goal: linear, so the time per polygon stays flat from 1 000 to 16 000.
void BM_StaticFloorInsertion(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto world = std::make_unique<World>(Vec2{0, kGravity});
        addFloorPolygons(*world, count);
        world->step(kStep);  // the shapes enter Chipmunk's index before the first step
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_polygon"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StaticFloorInsertion)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);

// A large floor (as a 1 MB floor cache builds it) with the droplet scene resting on it, then
// the world torn down. Goal: linear, so the time per polygon stays flat up to 32 000.
void BM_WorldTeardown(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<LayerScene>();
        addFloorPolygons(scene->world, count);
        for (int i = 0; i < 60; ++i) scene->step();
        state.ResumeTiming();
        scene.reset();
    }
    state.counters["us_per_polygon"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldTeardown)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);

// Taking bodies out of the world one by one, and shapes off a floor body one by one, as a
// level's disposal does. Goal: linear (time per item flat up to 32 000).
void BM_RemoveBodiesOneByOne(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        World world{{0, kGravity}};
        std::vector<std::shared_ptr<Body>> bodies;
        for (int i = 0; i < count; ++i) {
            auto b = Body::make(BodyType::Dynamic, {(i % 200) * 30.0, (i / 200) * 30.0});
            b->addShape(Circle::make(5));
            world.add(b);
            bodies.push_back(b);
        }
        state.ResumeTiming();
        for (auto& b : bodies) b->setWorld(nullptr);
        benchmark::DoNotOptimize(world.bodies().size());
    }
    state.counters["us_per_body"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RemoveBodiesOneByOne)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_RemoveShapesOneByOne(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        World world{{0, kGravity}};
        auto floor = Body::make(BodyType::Static);
        std::vector<Shape*> shapes;
        for (int i = 0; i < count; ++i) {
            double x = (i % 100) * 16.0, y = (i / 100) * 16.0;
            shapes.push_back(floor->addShape(Polygon::rect(x, y, 14, 14)));
        }
        world.add(floor);
        world.step(kStep);
        state.ResumeTiming();
        for (Shape* s : shapes) floor->removeShape(*s);
        world.step(kStep);
    }
    state.counters["us_per_shape"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RemoveShapesOneByOne)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);

// Bodies floating in a fluid pool (circles and boxes): heap allocations per step once the
// scene runs. Goal: 0.
void BM_FluidStepAllocations(benchmark::State& state) {
    World world{{0, kGravity}};
    auto pool = Body::make(BodyType::Static);
    auto* water = pool->addShape(Polygon::rect(-400, 0, 800, 300));
    water->setFluidEnabled(true);
    water->setFluidDensity(1.5);
    water->setViscosity(3);
    pool->addShape(Polygon::rect(-400, 300, 800, 50));
    world.add(pool);
    for (int i = 0; i < 20; ++i) {
        auto b = Body::make(BodyType::Dynamic, {-300.0 + i * 30.0, 20.0 + (i % 3) * 40.0});
        if (i % 2) b->addShape(Circle::make(10));
        else b->addShape(Polygon::box(20, 20));
        world.add(b);
    }
    for (int i = 0; i < 20; ++i) world.step(kStep);
    long long allocations = 0, steps = 0;
    for (auto _ : state) {
        long long before = benchalloc::count.load();
        world.step(kStep);
        allocations += benchalloc::count.load() - before;
        ++steps;
    }
    state.counters["allocations_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_FluidStepAllocations);

// The same polygons inserted into plain Chipmunk in spatial order, for comparison.
void BM_StaticFloorInsertionRawInOrder(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        cpSpace* space = cpSpaceNew();
        cpBody* ground = cpSpaceGetStaticBody(space);
        std::vector<cpShape*> shapes;
        const int perRow = 100;
        for (int i = 0; i < count; ++i) {
            double x = (i % perRow) * 16.0, y = (i / perRow) * 16.0;
            cpVect v[4] = {cpv(x, y), cpv(x + 14, y + 1), cpv(x + 13, y + 14), cpv(x + 1, y + 13)};
            shapes.push_back(cpSpaceAddShape(space, cpPolyShapeNew(ground, 4, v, cpTransformIdentity, 0)));
        }
        cpSpaceStep(space, kStep);
        state.PauseTiming();
        for (cpShape* s : shapes) {
            cpSpaceRemoveShape(space, s);
            cpShapeFree(s);
        }
        cpSpaceFree(space);
        state.ResumeTiming();
    }
    state.counters["us_per_polygon"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StaticFloorInsertionRawInOrder)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond);

// Tracing a level-sized terrain field as the floor tracer does: cell 8 x 8, quality 4,
// simplification 5, then convex decomposition of every outline with its holes (the
// ground has seven round caves).
void BM_TraceFloor(benchmark::State& state) {
    const double w = 4096, h = 1024;
    auto field = [&](double x, double y) {
        double ground = 700 + 120 * std::sin(x / 150.0) + 40 * std::sin(x / 37.0);
        double holes = std::hypot(std::fmod(x, 600.0) - 300.0, y - 850.0) - 60.0;
        return std::max(ground - y, -holes);  // below the ground and outside the holes
    };
    std::size_t convexCount = 0;
    for (auto _ : state) {
        convexCount = decomposeOutlines(marchingSquares(field, {0, 0, w, h}, {8, 8}, 4), 5.0).size();
        benchmark::DoNotOptimize(convexCount);
    }
    state.counters["convex_polygons"] = static_cast<double>(convexCount);
}
BENCHMARK(BM_TraceFloor)->Unit(benchmark::kMillisecond);

}  // namespace
