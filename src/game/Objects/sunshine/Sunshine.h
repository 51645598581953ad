#pragma once
// One sun beam: a rectangle of light that shines from its near edge across the level.
// Every droplet (hanging, enemy, then the player) casts one shadow span into it each
// frame; a beam with a lens turns a liquid droplet lying fully inside it across into a
// burning glass: the droplet's flare follows its place across the beam (k from 0 at the
// zone's left end to 1 at its right end), and a ray, deflected by up to 20 degrees, goes
// on from it. A fire tile (unlit) or a frozen ice tile that the ray reaches beyond 75 is
// heat-touched every frame while the ray holds. Drawing, shadows and the rays' fate are
// the renderer's (OneRaySunshine).
//
// The beam frame: a = (cos te, sin te) across and n = (-sin te, cos te) along the beam, te
// the near edge's angle (the rotation passed in less pi); u from 0 to the width, depth v
// from 0 to the length; the world point of (u, v) is O + (u - w/2) a + v n, O the middle
// of the near edge.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Types.h"

namespace engine::physics {
class Body;
}

namespace tristate {

class OneRaySunshine;
class WaterBoy;
class TileOfSensor;

class Sunshine {
public:
    static constexpr double OFFSET_ANGLE = 20;
    static constexpr double MIN_RAY_DEPTH = 75;

    Sunshine(double gunX, double gunY, double gunWidth = 80, double gunLength = 550, double gunRotation = 0,
             bool withLens = false);
    ~Sunshine();
    Sunshine(const Sunshine&) = delete;
    Sunshine& operator=(const Sunshine&) = delete;

    // The hanging and enemy droplets of the level, read once per frame for every beam and
    // sorted by x, so that each beam measures only those near it: a droplet whose shadow
    // would fall wholly outside a beam leaves no trace in it. Droplets with a flare are
    // measured by every beam (a beam they lie outside of drives their flare to 0).
    class DropletIndex {
    public:
        struct Droplet {
            double x = 0, y = 0, r = 0;
            WaterBoy* droplet = nullptr;
            bool enemyList = false;  // from the enemy layer: a shadow without a ray
            bool angry = false;      // its sensor's type is the enemy's
            const std::function<void(double)>* flare = nullptr;
            std::uint32_t order = 0;  // hanging droplets first, then the enemies, in layer order
        };
        // Reads the droplets that are in the world from Options' layers.
        void collect();
        // The droplets that may cast a shadow into the box (world coordinates) and those with
        // a flare, in their order.
        const std::vector<const Droplet*>& near(double minX, double minY, double maxX, double maxY);

    private:
        std::vector<Droplet> byX_;
        std::vector<const Droplet*> flared_, hits_;
        double maxR_ = 0;
    };

    // Measures every droplet, hands the spans to the renderer and touches the tiles of the
    // rays that stand. The time step is fixed by the level (1/48 s) and not used. The layer
    // passes the droplets it has read for all its beams; alone, a beam reads them itself.
    void postUpdate(double deltaTime);
    void postUpdate(double deltaTime, DropletIndex& droplets);
    void dispose();

    // The result of measuring one droplet.
    struct Measure {
        double nowPosX = 0, posX = 0, posY = 0;
        double k = 0;           // lens position across the zone, 0..1 (finite)
        double offsetCoef = 0;  // ray deflection, radians
        bool inLensZone = false;
        double withRay = -1;
        double startX = 0, startY = 0;
        TileOfSensor* param = nullptr;
        double widthPos = 0, halfWidthPos = 0;
    };
    // Measures one droplet: its centre sensor and radius; the player with its WATER flag.
    const Measure& setBallSensor(WaterBoy& droplet, bool isWaterBall, bool isWater);
    // The same for a centre and a radius (no flare, no cone).
    const Measure& measure(engine::physics::Vec2 centre, double radius, bool isWaterBall, bool isWater, bool isEnemy,
                           const std::function<void(double)>* lensFlare);

    OneRaySunshine& renderer() { return *_sunRay; }
    engine::physics::Vec2 origin() const { return _startRayVec; }
    double width() const { return _gunWidth; }
    double length() const { return _gunLength; }
    bool withLens() const { return _withLens; }

private:
    void addSpan(std::size_t index, const Measure& m, double diameter, WaterBoy* droplet);

    const Measure& measureDroplet(const DropletIndex::Droplet& d);

    double _minPosX = 0, _maxPosX, _offsetAllX;
    double _boxMinX = 0, _boxMinY = 0, _boxMaxX = 0, _boxMaxY = 0;  // the beam's bounding box in the world
    DropletIndex _ownDroplets;
    engine::physics::Vec2 _startRayVec, _rayVec, _a, _n;
    std::shared_ptr<engine::physics::Body> _gun;
    std::unique_ptr<OneRaySunshine> _sunRay;
    double _gunX, _gunY, _gunWidth, _gunLength, _gunRotation;
    bool _withLens;
    Measure _tempParam;
    bool _disposed = false;
};

}  // namespace tristate
