/*
 * Checks how polygon templates become physics shapes. The conversion is tested first as a plain
 * function on a 100 × 50 template. The PlacedShapes fixture then offers that template through a
 * table, creates a floor with a static body and reads back the shapes that placing adds to it. The
 * last test pins down the order in which BaseObject::create calls its hooks, which the fixture
 * relies on to get its floor body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "com/physicConverter/PhysicConverter.h"
#include "constants/EnumCbType.h"
#include "constants/FloorPhysicType.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/physics/World.h"
#include "game/Objects/ImageIsoObject.h"
#include "game/Objects/LevelPhysics.h"
#include "game/Objects/floor/InGameObject.h"

namespace tristate {
namespace {

using engine::formats::Value;

// A 100 × 50 template: one triangle and one degenerate two-vertex polygon.
Value makeTemplate() { return Value::parse(R"({"w":100,"h":50,"a":[[[10,5],[90,5],[10,45]],[[0,0],[1,1]]]})"); }

Matrix matrix(double a, double b, double c, double d, double tx = 0, double ty = 0) {
    Matrix m;
    m.a = a;
    m.b = b;
    m.c = c;
    m.d = d;
    m.tx = tx;
    m.ty = ty;
    return m;
}

TEST(TemplateFitting, FitsSizeMirrorAndTurn) {
    const double q = std::numbers::pi / 2;
    struct Case {
        const char* what;
        double w, h;
        Matrix m;
        double bw, bh;
        double x0, y0;  // where the first vertex (10, 5) lands
    };
    // The element's w and h set the size, while the matrix supplies just mirroring and turn, so a
    // matrix scale of 2 changes nothing. Doubling w moves x from 10 to 10 · 200 / 100 = 20, and
    // mirroring gives 100 − 10 = 90. The quarter turn takes (10, 5) to (50 − 5, 10) = (45, 10).
    const Case cases[] = {
        {"template size, unturned", 100, 50, matrix(1, 0, 0, 1), 100, 50, 10, 5},
        {"scaled matrix keeps the element size", 100, 50, matrix(2, 0, 0, 2), 100, 50, 10, 5},
        {"double width", 200, 50, matrix(1, 0, 0, 1), 200, 50, 20, 5},
        {"mirrored left to right", 100, 50, matrix(-1, 0, 0, 1), 100, 50, 90, 5},
        {"half turn reads as both mirrors", 100, 50, matrix(-1, 0, 0, -1), 100, 50, 90, 45},
        // θ = atan(−c/d) = π/2 for c = −1, d → 0+: bounds swap.
        {"quarter turn", 100, 50, matrix(std::cos(q), std::sin(q), -1, 1e-12), 50, 100, 45, 10},
    };
    const Value t = makeTemplate();
    for (const Case& c : cases) {
        auto fitted = PhysicConverter::applyConvert(&t, c.w, c.h, c.m);
        ASSERT_TRUE(fitted) << c.what;
        EXPECT_NEAR((*fitted)["w"].get<double>(), c.bw, 1e-6) << c.what;
        EXPECT_NEAR((*fitted)["h"].get<double>(), c.bh, 1e-6) << c.what;
        ASSERT_EQ((*fitted)["a"].size(), 2u) << c.what;  // polygons keep their places
        EXPECT_NEAR((*fitted)["a"][0][0][0].get<double>(), c.x0, 1e-6) << c.what;
        EXPECT_NEAR((*fitted)["a"][0][0][1].get<double>(), c.y0, 1e-6) << c.what;
    }
    EXPECT_FALSE(PhysicConverter::applyConvert(nullptr, 10, 10, matrix(1, 0, 0, 1)));
    // The stored template is never changed.
    EXPECT_EQ(t, makeTemplate());
}

class PlacedShapes : public ::testing::Test {
protected:
    // The space must be set before create, which runs initBody, where TestFloor adds its body to
    // that space.
    void SetUp() override {
        LevelPhysics::setSpace(&world);
        table["tree"] = makeTemplate();
        LevelPhysics::setPhysicTableSource(
            [this](const std::string& name) -> const Value* { return name == "PhysicObjectsData" ? &table : nullptr; });
        floor = BaseObject::create<TestFloor>();
    }
    // LevelPhysics was given the address of world and a lambda that captures this, and neither is
    // valid once the fixture is gone.
    void TearDown() override {
        floor->dispose();
        LevelPhysics::resetStatics();
    }
    struct TestFloor : ImageIsoObject {
        void initBody() override {
            _body = engine::physics::Body::make(engine::physics::BodyType::Static);
            LevelPhysics::space()->add(_body);
        }
    };

    engine::physics::World world;
    Value table = Value::object();
    std::shared_ptr<ImageIsoObject> floor;
};

TEST_F(PlacedShapes, TemplateLandsWithOffsetAndBreakableKeepsItsShapes) {
    InGameObject placed;
    placed.nameObj = "tree";
    placed.size = {100, 50};
    placed.offset = {7, 3};
    placed.matrix = matrix(-1, 0, 0, 1, 500, 200);
    placed.canDestroy = true;
    floor->addShapesToBodyAmf(placed, "PhysicObjectsData", true);
    const auto& shapes = floor->body()->shapes();
    ASSERT_EQ(shapes.size(), 1u);  // the two-vertex polygon is skipped
    EXPECT_EQ(placed.shapeList.size(), 1u);
    // Mirrored: x = tx − offset.x − px·W/Tw.
    auto bounds = shapes[0]->worldBounds();
    // With tx = 500 and offset 7, the template's x of 90 and 10 land at 403 and 483. The offset is
    // subtracted in the mirrored x but added in y, which gives 5 + 3 + 200 = 208.
    EXPECT_NEAR(bounds.minX, 500 - 7 - 90, 1e-6);
    EXPECT_NEAR(bounds.maxX, 500 - 7 - 10, 1e-6);
    EXPECT_NEAR(bounds.minY, 5 + 3 + 200, 1e-6);

    // A name the table lacks adds nothing, so the count stays at the one shape placed before.
    InGameObject unknown = placed;
    unknown.nameObj = "missing";
    floor->addShapesToBodyAmf(unknown, "PhysicObjectsData", true);
    EXPECT_EQ(floor->body()->shapes().size(), 1u);
}

TEST_F(PlacedShapes, FloorKindsBuildSolidAndFluidShapes) {
    const Value polys = Value::parse(R"([[[0,0],[10,0],[10,10]],[[20,0],[30,0],[30,10],[20,10]]])");
    struct Case {
        std::string_view kind;
        std::size_t solid, fluid;
    };
    // From two polygons FLOOR makes two solids and DIRTY_DEATH two fluids, while SPONGE makes one
    // of each per polygon, four shapes in total.
    for (const Case& c :
         {Case{FloorPhysicType::FLOOR, 2, 0}, Case{FloorPhysicType::SPONGE, 2, 2}, Case{FloorPhysicType::DIRTY_DEATH, 0, 2}}) {
        // The floor is shared by the cases, so its old shapes must go first or they would be
        // counted again.
        floor->body()->clearShapes();
        InGameObject placed;
        placed.canDestroy = true;
        floor->addShapesToBodyWithAmf(polys, {}, &placed, c.kind);
        std::size_t solid = 0, fluid = 0;
        for (auto& s : floor->body()->shapes()) {
            if (s->fluidEnabled()) {
                ++fluid;
                EXPECT_TRUE(
                    s->cbTypes().has(c.kind == FloorPhysicType::SPONGE ? EnumCbType::SPONGE_TYPE : EnumCbType::DIRTY_DEATH_TYPE));
                EXPECT_DOUBLE_EQ(s->viscosity(), c.kind == FloorPhysicType::SPONGE ? 30 : 10);
            } else {
                ++solid;
            }
        }
        EXPECT_EQ(solid, c.solid) << c.kind;
        EXPECT_EQ(fluid, c.fluid) << c.kind;
        // The list matches the solid count alone: a sponge's two fluid shapes are on the body but
        // not in shapeList.
        EXPECT_EQ(placed.shapeList.size(), c.solid) << c.kind;
    }
}

// Hooks called from the base constructor would not reach Probe's overrides, and ready would not be
// built yet. Since initGraphics appends "g" and the first letter of ready, "grbc" proves both the
// order and that the members exist.
TEST(BaseObjectConstruction, HooksRunInOrderAfterTheSubclassIsBuilt) {
    struct Probe : ImageIsoObject {
        std::string order;
        std::string ready = "ready";
        void initGraphics() override { order += "g" + ready.substr(0, 1); }
        void initBody() override { order += "b"; }
        void initCompound() override { order += "c"; }
    };
    auto probe = BaseObject::create<Probe>();
    EXPECT_EQ(probe->order, "grbc");
    EXPECT_TRUE(probe->isLive());
    probe->dispose();
    // Disposing twice must be harmless, and the object stays not live.
    probe->dispose();
    EXPECT_FALSE(probe->isLive());
}

}  // namespace
}  // namespace tristate
