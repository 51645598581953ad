#pragma once
// The renderer of one sun beam. Each frame the beam hands over one raw shadow span per
// droplet (linesY); the renderer clips them to the beam, merges spans that meet at one
// depth, fills the lit area around the shadows, decides for every lens ray whether
// another droplet shadows it or cuts it short (such a ray loses its tile, so it ignites
// nothing), places each droplet's ray cone, and keeps one smoke at the end of a drawn ray.
//
// The lit area is one mesh of the beam on the level's beam canvas, rebuilt in place every
// frame from the outline (its rectangles under the outline's horizontal steps), so a
// steady frame allocates nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Types.h"
#include "game/Objects/sunshine/OneRay.h"

namespace engine::display {
class Mesh;
}  // namespace engine::display

namespace tristate {

class SimpleLine;
class SmokeAnim;

class OneRaySunshine {
public:
    OneRaySunshine(double width, double length, double rotationRay, double offsetAllX, double sunX, double sunY,
                   std::uint32_t colorRay = 0xFFFFFF, double alphaRay = 0.45);
    ~OneRaySunshine();
    OneRaySunshine(const OneRaySunshine&) = delete;
    OneRaySunshine& operator=(const OneRaySunshine&) = delete;

    void postUpdate(double minPosX, double maxPosX);
    void dispose();

    // A point of the beam frame in the world: O + (u - w/2) a + v n.
    engine::physics::Vec2 toWorld(double u, double v) const;

    std::vector<SimpleLine*> lines;   // clipped and merged spans of this frame
    std::vector<SimpleLine*> linesY;  // raw spans, filled by the beam before each postUpdate

    const std::vector<BeamPoint>& outline() const { return _outline; }
    const engine::display::Mesh* litArea() const { return _mesh.get(); }
    bool smokeOn() const { return _smokeOn; }
    engine::physics::Vec2 smokePosition() const { return _smokePos; }
    // Rays drawn this frame (each with its far end).
    int raysDrawn() const { return _raysDrawn; }

private:
    void clip(double minPosX, double maxPosX);
    void merge();
    void drawLitArea();
    void lensRays();
    void setSmoke(bool on);

    double _width, _length, _offsetAllX, _sunX, _sunY, _rotationRay;
    std::uint32_t _colorRay;
    double _alphaRay;
    engine::physics::Vec2 _a, _n;  // across and beam directions
    std::vector<BeamPoint> _outline;
    std::shared_ptr<engine::display::Mesh> _mesh;
    // The beam's one smoke at the end of a drawn ray, on the topmost layer while a ray stands.
    std::shared_ptr<SmokeAnim> _smoke;
    bool _smokeOn = false;
    engine::physics::Vec2 _smokePos;
    int _raysDrawn = 0;
    bool _disposed = false;
};

}  // namespace tristate
