#pragma once
// Physic templates: fitting a stored template to a placed object's size, mirroring and
// rotation (applyConvert), and tracing a picture into a template's polygons (the
// instance side, used when templates are made, never by a running level).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Bitmap.h"
#include "engine/formats/Value.h"
#include "engine/physics/Geometry.h"
#include "svgUtil/svgParser/Matrix.h"

namespace tristate {

class PhysicConverter {
public:
    using Value = engine::formats::Value;

    // Traces the picture (alpha threshold 128, 8 × 8 cells, quality 4, tolerance 1.5)
    // into resultArr; the bitmap is released at the end.
    explicit PhysicConverter(std::unique_ptr<engine::display::Bitmap> bitmap, const std::string& name = "");

    // The fitted copy of a template {w, h, a} for a target width, height and transform,
    // or nothing when no template is given.
    static std::optional<Value> applyConvert(const Value* physicTemplate, double width, double height, const Matrix& matrix);
    // Simplifies and decomposes each outline into convex polygons, written as a polygon array.
    static Value parsePhysicsResult(const std::vector<engine::physics::Outline>& outlines);

    // The alternative tracing (not used by the level): outline at alpha threshold 1,
    // simplified with tolerance 1.5, triangulated by ear clipping and merged into convex
    // polygons; the convex pieces (the engine's decomposition stands in for Bayazit's)
    // become resultArr with each polygon's vertex order reversed.
    static PhysicConverter traceAlternative(std::unique_ptr<engine::display::Bitmap> bitmap);
    static Value parseBayazitResult(const std::vector<engine::physics::Outline>& pieces);

    // Intermediate results of the alternative tracing.
    std::vector<engine::physics::Outline> _perimeter, _triangulation, _decomposition;

    // The template this picture makes: {"w": width, "h": height, "a": resultArr}.
    Value toTemplate() const;

    double width = 0;
    double height = 0;
    Value resultArr = Value::array();

private:
    PhysicConverter() = default;
    void initBayazit(std::unique_ptr<engine::display::Bitmap> bitmap);
    void initWithPhysics(std::unique_ptr<engine::display::Bitmap> bitmap);
};

}  // namespace tristate
