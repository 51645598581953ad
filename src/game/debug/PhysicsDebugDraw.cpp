/*
 * Collects coloured line segments in stage space and turns them into one triangle mesh shown over
 * a translucent sheet. The calls go clear, setTransform, draw, flush: draw sends the world's
 * outlines and its own body crosses through line, which applies the current transform, and flush
 * rebuilds the mesh from the stored points. points_ and colors_ run in step, two points to one
 * colour.
 */
#include "game/debug/PhysicsDebugDraw.h"

#include <cmath>
#include <vector>

#include "engine/display/Mesh.h"
#include "engine/display/Quad.h"
#include "engine/physics/Body.h"
#include "engine/physics/World.h"

namespace tristate {

namespace physics = engine::physics;

PhysicsDebugDraw::PhysicsDebugDraw(float width, float height) {
    setName("PhysicsDebugDraw");
    setTouchable(false);
    sheet_ = std::make_shared<engine::display::Quad>(width, height, SHEET_COLOR);
    sheet_->setAlpha(SHEET_ALPHA);
    addChild(sheet_);
    mesh_ = std::make_shared<engine::display::Mesh>();
    // Added after the sheet, so the lines lie on top of it.
    addChild(mesh_);
}

PhysicsDebugDraw::~PhysicsDebugDraw() { dispose(); }

void PhysicsDebugDraw::clear() {
    points_.clear();
    colors_.clear();
    lineCount_ = 0;
}

void PhysicsDebugDraw::setTransform(double scale, double tx, double ty) {
    scale_ = scale;
    tx_ = tx;
    ty_ = ty;
}

void PhysicsDebugDraw::line(physics::Vec2 a, physics::Vec2 b, std::uint32_t color) {
    // The transform is applied as the line is stored, so setTransform must come before draw and
    // does not move lines already added. With scale 2 and tx 10, x = 5 is stored as 20.
    points_.push_back({a.x * scale_ + tx_, a.y * scale_ + ty_});
    points_.push_back({b.x * scale_ + tx_, b.y * scale_ + ty_});
    colors_.push_back(color);
    ++lineCount_;
}

void PhysicsDebugDraw::draw(const physics::World& world) {
    if (disposed_) return;
    physics::DebugColours colours;
    colours.staticShape = STATIC_COLOR;
    colours.dynamicShape = DYNAMIC_COLOR;
    colours.kinematicShape = KINEMATIC_COLOR;
    colours.sleepingShape = SLEEPING_COLOR;
    colours.sensorShape = SENSOR_COLOR;
    colours.fluidShape = FLUID_COLOR;
    colours.joint = JOINT_COLOR;
    world.debugDraw([this](physics::Vec2 a, physics::Vec2 b, std::uint32_t c) { line(a, b, c); }, colours);
    // A small cross at the position of every body that moves.
    constexpr double arm = 4;
    for (const auto& body : world.bodies()) {
        if (!body || body->isStatic()) continue;
        const physics::Vec2 p = body->position();
        // The arm is in world units and scales with the view: at scale 0.5 the 8-unit cross is 4
        // units wide on the stage.
        line({p.x - arm, p.y}, {p.x + arm, p.y}, BODY_COLOR);
        line({p.x, p.y - arm}, {p.x, p.y + arm}, BODY_COLOR);
    }
}

void PhysicsDebugDraw::flush() {
    if (disposed_) return;
    // Each line is a thin quad across its direction; a line of no length is left out.
    auto& vertices = mesh_->vertices;
    auto& indices = mesh_->indices;
    vertices.clear();
    indices.clear();
    const double half = LINE_WIDTH / 2;
    for (std::size_t i = 0; i < lineCount_; ++i) {
        const physics::Vec2 a = points_[2 * i], b = points_[2 * i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // The negated test also rejects NaN, and zero length would divide by zero below.
        if (!(len > 0) || !std::isfinite(len)) continue;
        // The unit normal times half the width. For a line from (0, 0) to (10, 0) this gives (0,
        // 0.75), so the quad spans y from -0.75 to 0.75.
        const double nx = -dy / len * half, ny = dx / len * half;
        // Taken from the vertex count, not from i, because skipped lines add no vertices.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const auto& [x, y] : {std::pair{a.x + nx, a.y + ny}, std::pair{b.x + nx, b.y + ny}, std::pair{b.x - nx, b.y - ny},
                                   std::pair{a.x - nx, a.y - ny}}) {
            engine::display::MeshVertex v;
            v.x = float(x);
            v.y = float(y);
            v.color = colors_[i];
            vertices.push_back(v);
        }
        // Two triangles that share the diagonal from corner 0 to corner 2.
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
    }
}

void PhysicsDebugDraw::dispose() {
    if (disposed_) return;
    // Set first, since draw and flush test it and the mesh they would use is released below.
    disposed_ = true;
    clear();
    if (mesh_) mesh_->clear();
    sheet_.reset();
    mesh_.reset();
    DisplayObjectContainer::dispose();
}

}  // namespace tristate
