/*
 * Turns a picture into a template of convex polygons and fits such templates to placed objects.
 * Tracing wraps the bitmap in a scalar field, runs marching squares over its bounds and decomposes
 * the outlines into resultArr, which toTemplate writes out with the picture's size. applyConvert
 * is independent of that state: it reads a template in the same form and returns a scaled,
 * mirrored and rotated copy.
 */
#include "com/physicConverter/PhysicConverter.h"

#include <cmath>

#include "Options.h"
#include "game/Objects/BitmapDataIso.h"

namespace tristate {

PhysicConverter::PhysicConverter(std::unique_ptr<engine::display::Bitmap> bitmap, const std::string& /*name*/) {
    // The size is read first because the bitmap is moved away below; with no bitmap both stay 0.
    if (bitmap) {
        width = bitmap->width();
        height = bitmap->height();
    }
    initWithPhysics(std::move(bitmap));
}

void PhysicConverter::initWithPhysics(std::unique_ptr<engine::display::Bitmap> bitmap) {
    BitmapDataIso field(std::move(bitmap), 128);
    // Empty bounds skip the tracing and leave resultArr an empty array.
    if (field.bounds().width() > 0 && field.bounds().height() > 0) {
        auto outlines =
            engine::physics::marchingSquares([&field](double x, double y) { return field.iso(x, y); }, field.bounds(), {8, 8}, 4);
        resultArr = parsePhysicsResult(outlines);
    }
    // The sampling lambda refers to field, so it is disposed of only after the outlines have been
    // traced.
    field.dispose();
}

engine::formats::Value PhysicConverter::parsePhysicsResult(const std::vector<engine::physics::Outline>& outlines) {
    Value result = Value::array();
    for (const auto& convex : engine::physics::decomposeOutlines(outlines, 1.5, true)) {
        Value polygon = Value::array();
        for (const auto& v : convex) polygon.push_back(Value::array({v.x, v.y}));
        result.push_back(std::move(polygon));
    }
    return result;
}

PhysicConverter PhysicConverter::traceAlternative(std::unique_ptr<engine::display::Bitmap> bitmap) {
    PhysicConverter converter;
    if (bitmap) {
        converter.width = bitmap->width();
        converter.height = bitmap->height();
    }
    converter.initBayazit(std::move(bitmap));
    return converter;
}

void PhysicConverter::initBayazit(std::unique_ptr<engine::display::Bitmap> bitmap) {
    BitmapDataIso field(std::move(bitmap), 1);
    if (field.bounds().width() > 0 && field.bounds().height() > 0) {
        auto outlines =
            engine::physics::marchingSquares([&field](double x, double y) { return field.iso(x, y); }, field.bounds(), {1, 1}, 4);
        // Outlines that simplify to fewer than three points enclose no area and are kept out of
        // _perimeter. The decompositions below start from the unsimplified outlines and apply the
        // tolerance themselves.
        for (const auto& outline : outlines) {
            auto simplified = engine::physics::simplify(outline, 1.5);
            if (simplified.size() >= 3) _perimeter.push_back(std::move(simplified));
        }
        // Both calls take the same outlines and differ only in the last flag: false keeps the
        // triangles, true merges them into convex pieces. Only the merged set goes into resultArr.
        _triangulation = engine::physics::decomposeOutlines(outlines, 1.5, false);
        _decomposition = engine::physics::decomposeOutlines(outlines, 1.5, true);
        resultArr = parseBayazitResult(_decomposition);
    }
    field.dispose();
}

engine::formats::Value PhysicConverter::parseBayazitResult(const std::vector<engine::physics::Outline>& pieces) {
    Value result = Value::array();
    for (const auto& piece : pieces) {
        Value polygon = Value::array();
        // Walking backwards flips the winding: A, B, C is written as C, B, A.
        for (auto it = piece.rbegin(); it != piece.rend(); ++it) polygon.push_back(Value::array({it->x, it->y}));
        result.push_back(std::move(polygon));
    }
    return result;
}

engine::formats::Value PhysicConverter::toTemplate() const {
    Value t = Value::object();
    t["w"] = width;
    t["h"] = height;
    t["a"] = resultArr;
    return t;
}

std::optional<engine::formats::Value> PhysicConverter::applyConvert(const Value* physicTemplate, double width, double height,
                                                                    const Matrix& matrix) {
    if (!physicTemplate || !physicTemplate->is_object()) return std::nullopt;
    // A missing or non-numeric size reads as 0, which selects the unscaled case further down.
    auto number = [&](const char* key) {
        auto it = physicTemplate->find(key);
        return it != physicTemplate->end() && it->is_number() ? it->get<double>() : 0.0;
    };
    const double tw = number("w"), th = number("h");
    // Mirroring is taken from the signs of a and d alone; a zero counts as not mirrored.
    const double sx = matrix.a < 0 ? -1 : 1, sy = matrix.d < 0 ? -1 : 1;
    // The rotation the pictures get too, so that shapes and pictures agree.
    const double theta = Options::matrixRotation(matrix.c, matrix.d);
    const double cs = std::cos(theta), sn = std::sin(theta);
    // Width and height of the upright box around the rotated object. A 200 by 100 object given a
    // quarter turn has a box of 100 by 200.
    const double bw = std::abs(width * cs) + std::abs(height * sn);
    const double bh = std::abs(width * sn) + std::abs(height * cs);
    // A template without a size cannot be scaled: its points stay unscaled.
    const double kx = tw != 0 ? sx * width / tw : sx, ky = th != 0 ? sy * height / th : sy;

    Value polygons = Value::array();
    auto a = physicTemplate->find("a");
    if (a != physicTemplate->end() && a->is_array()) {
        for (const Value& polygon : *a) {
            Value out = Value::array();
            if (polygon.is_array()) {
                for (const Value& vertex : polygon) {
                    if (!vertex.is_array() || vertex.size() < 2 || !vertex[0].is_number() || !vertex[1].is_number()) {
                        // A malformed vertex is copied unchanged, so the vertices after it keep
                        // their indices.
                        out.push_back(vertex);
                        continue;
                    }
                    // Scales the vertex and moves the origin to the object's centre, so that
                    // rotation turns about it. With a 100 by 50 template and a 200 by 100 target,
                    // (10, 10) becomes (-80, -30); mirrored in x, it becomes (80, -30).
                    const double u = vertex[0].get<double>() * kx - sx * width / 2;
                    const double v = vertex[1].get<double>() * ky - sy * height / 2;
                    // Rotates, then moves the origin back to the corner of the new box. Without
                    // rotation (-80, -30) ends at (20, 20); with a quarter turn, sine 1, it ends
                    // at (80, 20).
                    out.push_back(Value::array({u * cs - v * sn + bw / 2, u * sn + v * cs + bh / 2}));
                }
            }
            // An entry that is not an array still adds an empty polygon, which keeps the polygon
            // indices aligned with the template.
            polygons.push_back(std::move(out));
        }
    }
    Value result = Value::object();
    result["w"] = bw;
    result["h"] = bh;
    result["a"] = std::move(polygons);
    return result;
}

}  // namespace tristate
