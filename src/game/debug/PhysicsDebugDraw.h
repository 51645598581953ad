#pragma once
// The physics debug drawing of a running level: a grey sheet of the stage's size at alpha
// 0.85 over the world layers, and on it the world drawn as lines: every shape (static,
// moving, sleeping, sensor and fluid shapes each in their colour), a cross at each moving
// body's position and a line along each joint. The frame loop clears it, sets the camera
// transform and draws the world, then flushes the lines into their mesh.
#include <cstdint>
#include <memory>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/physics/Types.h"

namespace engine::display {
class Mesh;
class Quad;
}  // namespace engine::display
namespace engine::physics {
class World;
}

namespace tristate {

class PhysicsDebugDraw : public engine::display::DisplayObjectContainer {
public:
    static constexpr std::uint32_t SHEET_COLOR = 0x727272;
    static constexpr float SHEET_ALPHA = 0.85f;
    static constexpr float LINE_WIDTH = 1.5f;
    // Line colours: light enough to stand out on the sheet.
    static constexpr std::uint32_t STATIC_COLOR = 0xE8E8E8;
    static constexpr std::uint32_t DYNAMIC_COLOR = 0x40B0FF;
    static constexpr std::uint32_t KINEMATIC_COLOR = 0xFF80FF;
    static constexpr std::uint32_t SLEEPING_COLOR = 0x6080A0;
    static constexpr std::uint32_t SENSOR_COLOR = 0x40FF40;
    static constexpr std::uint32_t FLUID_COLOR = 0x6060FF;
    static constexpr std::uint32_t JOINT_COLOR = 0xFFFF40;
    static constexpr std::uint32_t BODY_COLOR = 0xFF4040;

    PhysicsDebugDraw(float width, float height);
    ~PhysicsDebugDraw() override;

    // Forgets the lines drawn so far (the mesh keeps showing them until the next flush).
    void clear();
    // World to stage: scaled by `scale`, then moved by (tx, ty).
    void setTransform(double scale, double tx, double ty);
    // Adds the lines of every body, shape and joint of the world.
    void draw(const engine::physics::World& world);
    // Puts the lines added since the last clear into the mesh.
    void flush();

    std::size_t lineCount() const { return lineCount_; }
    void dispose() override;

private:
    void line(engine::physics::Vec2 a, engine::physics::Vec2 b, std::uint32_t color);

    std::shared_ptr<engine::display::Quad> sheet_;
    std::shared_ptr<engine::display::Mesh> mesh_;
    std::vector<engine::physics::Vec2> points_;  // two per line, stage space
    std::vector<std::uint32_t> colors_;          // one per line
    std::size_t lineCount_ = 0;
    double scale_ = 1, tx_ = 0, ty_ = 0;
    bool disposed_ = false;
};

}  // namespace tristate
