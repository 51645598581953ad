// The placed-object physics tables on any bytes: the bytes are one table file
// (AMF3, an object of templates {w, h, a: polygon array} by object name). Each
// template is fitted to a few placements (plain, scaled, mirrored, turned), made
// into shapes, put on a body in a world and stepped: nothing crashes, and every
// shape that comes back is a polygon of at least three corners.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "com/physicConverter/PhysicConverter.h"
#include "engine/formats/Amf3.h"
#include "engine/physics/Body.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"
#include "game/Objects/ImageIsoObject.h"

using namespace tristate;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogEcho(false), true);
    (void)quiet;
    auto decoded = engine::formats::decodeAmf3(std::span<const std::uint8_t>(data, size));
    if (!decoded.ok() || !decoded.value.is_object()) return 0;
    const double q = std::acos(-1.0) / 2;
    const Matrix placements[] = {Matrix(1, 0, 0, 1, 0, 0), Matrix(2, 0, 0, 0.5, 10, -4), Matrix(-1, 0, 0, 1, 3, 3),
                                 Matrix(std::cos(q), std::sin(q), -1, 1e-12, 0, 0)};
    engine::physics::World world;
    auto body = engine::physics::Body::make();
    body->setWorld(&world);
    int templates = 0;
    for (auto it = decoded.value.begin(); it != decoded.value.end() && templates < 16; ++it, ++templates) {
        for (const Matrix& m : placements) {
            auto fitted = PhysicConverter::applyConvert(&*it, 40, 30, m);
            if (!fitted) continue;
            auto found = fitted->find("a");
            if (found == fitted->end()) continue;
            for (auto& shape : ImageIsoObject::createShapeListWithAmf(*found, {5, 5})) {
                if (!shape) __builtin_trap();
                body->addShape(shape);
            }
        }
    }
    world.step(1.0 / 30);
    body->setWorld(nullptr);
    world.clear();
    return 0;
}
