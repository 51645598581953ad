/*
 * Wraps Chipmunk circles and polygons, keeping the geometry in fields of its own from which
 * bounds, area, moment and centroid are computed. An edit is checked first, then written to those
 * fields, and geometryChanged carries it to the Chipmunk shape, at once or later when the space is
 * locked. Changes of material, filter or solidity take effect directly and wake a dynamic body.
 * Each shape also registers itself with its material, so the two must be kept in step whenever the
 * material is replaced or the shape dies.
 */
#include "engine/physics/Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/physics/Body.h"
#include "engine/physics/ChipmunkInc.h"
#include "engine/physics/ChipmunkMemory.h"
#include "engine/physics/ConvexHull.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/World.h"
#include "engine/runtime/Log.h"

namespace engine::physics {

namespace {
constexpr int kCircleSegments = 32;

cpVect cv(Vec2 v) { return cpv(v.x, v.y); }
Vec2 vv(cpVect v) { return {v.x, v.y}; }
}  // namespace

// Takes over the Chipmunk shape, which the destructor frees. A null material or filter is replaced
// by a fresh one, so neither pointer is null afterwards. The user data leads from the Chipmunk
// shape back to this object.
Shape::Shape(ShapeKind kind, cpShape* shape, std::shared_ptr<Material> material, std::shared_ptr<InteractionFilter> filter)
    : kind_(kind),
      shape_(shape),
      material_(material ? std::move(material) : Material::make()),
      filter_(filter ? std::move(filter) : InteractionFilter::make()) {
    material_->users_.insert(this);
    cpShapeSetUserData(shape_, this);
}

Shape::~Shape() {
    // The material is shared and may outlive the shape, so it must not keep a pointer to it.
    material_->users_.erase(this);
    cpShapeFree(shape_);
}

Circle* Shape::asCircle() { return isCircle() ? static_cast<Circle*>(this) : nullptr; }
Polygon* Shape::asPolygon() { return isPolygon() ? static_cast<Polygon*>(this) : nullptr; }
const Circle* Shape::asCircle() const { return isCircle() ? static_cast<const Circle*>(this) : nullptr; }
const Polygon* Shape::asPolygon() const { return isPolygon() ? static_cast<const Polygon*>(this) : nullptr; }

void Shape::setMaterial(std::shared_ptr<Material> material) {
    if (!material) material = Material::make();
    if (material == material_) return;
    // Compared while the old material is still held: the assignment below may release its last
    // reference, which is also why the shape leaves its users first.
    bool densityDiffers = material->density() != material_->density();
    material_->users_.erase(this);
    material_ = std::move(material);
    material_->users_.insert(this);
    Material::changed();
    if (densityDiffers) massPropertiesChanged();
    wake();
}

void Shape::setFilter(std::shared_ptr<InteractionFilter> filter) {
    filter_ = filter ? std::move(filter) : InteractionFilter::make();
    changedAt_ = stateChanged();  // its pairs keep the filter they test
    wake();
}

void Shape::setSensorEnabled(bool on) {
    sensor_ = on;
    solidityChanged();
    // Chipmunk has one flag for both states: a fluid shape whose sensor setting is turned off
    // stays a sensor there, and gives no collision response.
    shape_->sensor = (sensor_ || fluid_) ? cpTrue : cpFalse;
    wake();
}

void Shape::setFluidEnabled(bool on) {
    fluid_ = on;
    solidityChanged();
    shape_->sensor = (sensor_ || fluid_) ? cpTrue : cpFalse;
    wake();
}

// Called on changes of sensor, fluid or geometry. The stamp and the dropped memo apply to a shape
// without a body too; the rest concerns the body's own cached size and, for a kinematic one, its
// notice of the change.
void Shape::solidityChanged() {
    changedAt_ = stateChanged();
    // The narrow phase's kept starting guesses name this shape's vertices as they were.
    staticMemo_.index = nullptr;
    if (!body_) return;
    body_->solidSizeStale_ = true;
    if (body_->isKinematic()) kinematicChanged();
}

// A sleeping body's pairs are not looked at; wake it so a change is seen at the next step.
void Shape::wake() const {
    if (body_ && body_->isDynamic()) cpBodyActivate(body_->cp());
}

void Shape::setFluidDensity(double density) {
    if (acceptFinite(density, "fluid density")) fluidDensity_ = density;
}

// A negative viscosity becomes 0, while one that is not finite is refused and leaves the old
// value.
void Shape::setViscosity(double viscosity) {
    if (acceptFinite(viscosity, "viscosity")) viscosity_ = std::max(0.0, viscosity);
}

// Without a body, local coordinates count as world coordinates.
Vec2 Shape::toWorld(Vec2 local) const { return body_ ? body_->localPointToWorld(local) : local; }

Bounds Shape::worldBounds() const {
    if (const Circle* c = asCircle()) {
        Vec2 p = c->worldCentre();
        double r = c->radius();
        return {p.x - r, p.y - r, p.x + r, p.y + r};
    }
    // The corners one by one, so that a query each step allocates nothing.
    const auto& local = static_cast<const Polygon*>(this)->localVerts();
    // The box starts from a real corner, so it needs at least one vertex; makeFromPoints refuses
    // hulls of fewer than three.
    const Vec2 first = toWorld(local.front());
    Bounds b{first.x, first.y, first.x, first.y};
    for (Vec2 v : local) {
        const Vec2 p = toWorld(v);
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

void Shape::worldOutline(std::vector<Vec2>& out) const {
    out.clear();
    if (const Circle* c = asCircle()) {
        // A regular polygon of the circle's area, counter-clockwise (y up sense).
        const double n = kCircleSegments;
        // A regular n-gon with corner radius R has the area n/2 * R² * sin(2π/n). Setting that
        // equal to πr² gives R = k * r; for 32 corners k is about 1.0032, so the corners lie
        // slightly outside the circle.
        const double k = std::sqrt(2.0 * std::numbers::pi / (n * std::sin(2.0 * std::numbers::pi / n)));
        const double r = c->radius() * k;
        Vec2 centre = c->worldCentre();
        for (int i = 0; i < kCircleSegments; ++i) {
            double a = 2.0 * std::numbers::pi * i / n;
            out.push_back(centre + Vec2{std::cos(a) * r, std::sin(a) * r});
        }
        return;
    }
    for (Vec2 v : static_cast<const Polygon*>(this)->localVerts()) out.push_back(toWorld(v));
}

void Shape::massPropertiesChanged() {
    if (body_) body_->massChanged();
}

// The radius of a circle, or the least distance from a polygon's centroid to the line of an edge:
// a 4 by 2 box gives 1. The result is cached, with a negative size_ meaning that it must be
// computed again.
double Shape::size() const {
    if (size_ >= 0.0) return size_;
    if (const Circle* c = asCircle()) return size_ = c->radius();
    const auto& v = static_cast<const Polygon*>(this)->localVerts();
    Vec2 centre = localCentroid();
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < v.size(); ++i) {
        Vec2 e = v[(i + 1) % v.size()] - v[i];
        double len = e.length();
        // An edge of no length has no direction to measure from and would divide by zero. If no
        // edge counts, best stays infinite and the size becomes 0.
        if (len > 0.0) best = std::min(best, std::abs(e.cross(centre - v[i])) / len);
    }
    return size_ = std::isfinite(best) ? best : 0.0;
}

// Expects the new numbers to be in the shape's own fields already. The cached size is dropped
// first, so that the next reader computes it from them.
void Shape::geometryChanged() {
    size_ = -1.0;
    solidityChanged();
    if (body_ && body_->world() == nullptr && body_->cp()->space == nullptr) {
        applyGeometry();
    } else if (body_ && body_->cp()->space && cpSpaceIsLocked(body_->cp()->space)) {
        // During a step or query the Chipmunk shape keeps its old geometry and the body is told of
        // the pending change. Chipmunk also refuses to reindex a shape while its space is locked.
        geometryPending_ = true;
        body_->geometryPending(*this);
    } else {
        applyGeometry();
        if (inSpace_ && body_ && body_->isStatic()) {
            // Chipmunk refreshes the bounds of moving shapes in each step but not those of static
            // ones, so without this a static shape would still be found at its old place.
            cpSpaceReindexShape(body_->cp()->space, shape_);
            static_cast<World*>(cpSpaceGetUserData(body_->cp()->space))->staticMoved();
        }
    }
    massPropertiesChanged();
}

// Circle ----------------------------------------------------------------------------

std::shared_ptr<Circle> Circle::make(double radius, Vec2 offset, std::shared_ptr<Material> material,
                                     std::shared_ptr<InteractionFilter> filter) {
    // Finiteness is tested first because a NaN radius would pass the test for radius <= 0. Refused
    // input gives null, before a Chipmunk shape has been allocated.
    if (!acceptFinite(radius, "circle radius") || !acceptFinite(offset, "circle offset")) return nullptr;
    if (radius <= 0.0) {
        engine::logLine("physics: refused a circle radius that is not positive");
        return nullptr;
    }
    cpShape* s = cpCircleShapeNew(nullptr, radius, cv(offset));
    return std::allocate_shared<Circle>(chipmunkmemory::PooledAllocator<Circle>{}, s, radius, offset, std::move(material),
                                        std::move(filter));
}

Circle::Circle(cpShape* shape, double radius, Vec2 offset, std::shared_ptr<Material> material,
               std::shared_ptr<InteractionFilter> filter)
    : Shape(ShapeKind::Circle, shape, std::move(material), std::move(filter)), radius_(radius), offset_(offset) {}

void Circle::setRadius(double radius) {
    if (!acceptFinite(radius, "circle radius")) return;
    if (radius <= 0.0) {
        engine::logLine("physics: refused a circle radius that is not positive");
        return;
    }
    radius_ = radius;
    geometryChanged();
}

void Circle::setOffset(Vec2 offset) {
    if (!acceptFinite(offset, "circle offset")) return;
    offset_ = offset;
    geometryChanged();
}

double Circle::area() const { return std::numbers::pi * radius_ * radius_; }

// The disc's own moment plus the shift of its centre from the origin: mass 1, radius 2 and offset
// (3, 0) give 2 + 9 = 11.
double Circle::momentAboutOrigin(double mass) const { return mass * (0.5 * radius_ * radius_ + offset_.lengthSquared()); }

void Circle::translate(Vec2 offset) { setOffset(offset_ + offset); }

void Circle::scale(double sx, double sy) {
    if (!acceptFinite(sx, "shape scale") || !acceptFinite(sy, "shape scale")) return;
    // A circle must stay a circle, so the factors may differ in sign but not in size. With sx = -2
    // and sy = 2 the radius doubles and the offset is mirrored in x.
    if (std::abs(std::abs(sx) - std::abs(sy)) > 1e-12 || sx == 0.0) {
        engine::logLine("physics: refused a circle scale that is not uniform and non-zero");
        return;
    }
    radius_ *= std::abs(sx);
    offset_ = {offset_.x * sx, offset_.y * sy};
    geometryChanged();
}

void Circle::applyGeometry() {
    cpCircleShapeSetRadius(cp(), radius_);
    cpCircleShapeSetOffset(cp(), cv(offset_));
}

// Polygon ---------------------------------------------------------------------------

namespace {
// The limit itself is accepted. The test is written so that NaN, which fails each comparison, is
// refused as well.
bool withinWorld(Vec2 v) {
    if (std::abs(v.x) <= kMaxCoordinate && std::abs(v.y) <= kMaxCoordinate) return true;
    engine::logLine("physics: refused a polygon corner beyond 1e9 from the origin");
    return false;
}

// Signed area, positive for counter-clockwise corners: the unit square's cross products 0, 1, 1, 0
// sum to 2 and give 1.
double hullArea(const std::vector<cpVect>& v) {
    double a = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i) a += cpvcross(v[i], v[(i + 1) % v.size()]);
    return 0.5 * a;
}

std::shared_ptr<Polygon> makeFromPoints(const std::vector<Vec2>& vertices, std::shared_ptr<Material> material,
                                        std::shared_ptr<InteractionFilter> filter) {
    if (vertices.size() < 3) {
        engine::logLine("physics: refused a polygon with fewer than three vertices");
        return nullptr;
    }
    std::vector<cpVect> pts;
    pts.reserve(vertices.size());
    for (Vec2 v : vertices) {
        if (!acceptFinite(v, "polygon vertex") || !withinWorld(v)) return nullptr;
        pts.push_back(cv(v));
    }
    // The corners may come in any order, and those inside the hull are dropped, so a concave
    // outline becomes its convex hull.
    std::vector<cpVect> hull(convexHullSlots(pts.size()));
    int n = convexHull(pts, hull);
    hull.resize(static_cast<std::size_t>(n));
    // Corners on one line, such as (0,0), (1,0), (2,0), end here. The negated comparison also
    // refuses an area that is NaN.
    if (n < 3 || !(hullArea(hull) > 1e-12)) {
        engine::logLine("physics: refused a polygon that encloses no area");
        return nullptr;
    }
    // The raw variant takes the corners as they are, without building a hull again.
    cpShape* s = cpPolyShapeNewRaw(nullptr, n, hull.data(), 0.0);
    return std::allocate_shared<Polygon>(chipmunkmemory::PooledAllocator<Polygon>{}, s, std::move(material), std::move(filter));
}
}  // namespace

std::shared_ptr<Polygon> Polygon::make(const std::vector<Vec2>& vertices, std::shared_ptr<Material> material,
                                       std::shared_ptr<InteractionFilter> filter) {
    return makeFromPoints(vertices, std::move(material), std::move(filter));
}

// Centred on the local origin. A width or height of zero is refused by the area test in
// makeFromPoints.
std::shared_ptr<Polygon> Polygon::box(double width, double height, std::shared_ptr<Material> material,
                                      std::shared_ptr<InteractionFilter> filter) {
    double hw = width / 2.0, hh = height / 2.0;
    return make({{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}, std::move(material), std::move(filter));
}

std::shared_ptr<Polygon> Polygon::rect(double x, double y, double width, double height, std::shared_ptr<Material> material,
                                       std::shared_ptr<InteractionFilter> filter) {
    return make({{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}, std::move(material), std::move(filter));
}

Polygon::Polygon(cpShape* shape, std::shared_ptr<Material> material, std::shared_ptr<InteractionFilter> filter)
    : Shape(ShapeKind::Polygon, shape, std::move(material), std::move(filter)) {
    // The corners are taken from the Chipmunk shape rather than from the caller, so verts_ holds
    // the hull in its order.
    readBack();
}

void Polygon::readBack() {
    int n = cpPolyShapeGetCount(cp());
    verts_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) verts_[static_cast<std::size_t>(i)] = vv(cpPolyShapeGetVert(cp(), i));
}

std::vector<Vec2> Polygon::worldVerts() const {
    std::vector<Vec2> out;
    out.reserve(verts_.size());
    for (Vec2 v : verts_) out.push_back(toWorld(v));
    return out;
}

double Polygon::area() const {
    double a = 0.0;
    for (std::size_t i = 0; i < verts_.size(); ++i) a += verts_[i].cross(verts_[(i + 1) % verts_.size()]);
    return std::abs(0.5 * a);
}

Vec2 Polygon::localCentroid() const {
    double a = 0.0;
    Vec2 c;
    for (std::size_t i = 0; i < verts_.size(); ++i) {
        Vec2 p = verts_[i], q = verts_[(i + 1) % verts_.size()];
        double w = p.cross(q);
        a += w;
        c += (p + q) * w;
    }
    // Here a is twice the signed area, so the usual 6A becomes 3a. The triangle (0,0), (3,0),
    // (0,3) has a = 9 and c = (27, 27), which gives (1, 1). Without area the first corner stands
    // in.
    return a != 0.0 ? c / (3.0 * a) : verts_[0];
}

double Polygon::momentAboutOrigin(double mass) const {
    std::vector<cpVect> v;
    for (Vec2 p : verts_) v.push_back(cv(p));
    // With a zero offset the moment is about the local origin, not the centroid, as Circle's is.
    return std::abs(cpMomentForPoly(mass, static_cast<int>(v.size()), v.data(), cpvzero, 0.0));
}

void Polygon::translate(Vec2 offset) {
    if (!acceptFinite(offset, "polygon translation")) return;
    // Each corner is tested before one is moved, so a refusal leaves the polygon whole.
    for (Vec2 v : verts_)
        if (!withinWorld(v + offset)) return;
    for (Vec2& v : verts_) v += offset;
    geometryChanged();
}

void Polygon::scale(double sx, double sy) {
    if (!acceptFinite(sx, "shape scale") || !acceptFinite(sy, "shape scale")) return;
    if (sx == 0.0 || sy == 0.0) {
        engine::logLine("physics: refused a polygon scale of zero");
        return;
    }
    for (Vec2 v : verts_)
        if (!withinWorld({v.x * sx, v.y * sy})) return;
    for (Vec2& v : verts_) v = {v.x * sx, v.y * sy};
    // Mirroring on one axis turns counter-clockwise corners clockwise, which Chipmunk's raw
    // polygons do not allow; reversing restores the order. Two negative factors are a half turn
    // and keep it.
    if (sx * sy < 0.0) std::reverse(verts_.begin(), verts_.end());
    geometryChanged();
}

// No hull is built here, so verts_ must already be convex and counter-clockwise, which translate
// and scale preserve.
void Polygon::applyGeometry() {
    std::vector<cpVect> v;
    for (Vec2 p : verts_) v.push_back(cv(p));
    cpPolyShapeSetVertsRaw(cp(), static_cast<int>(v.size()), v.data());
}

}  // namespace engine::physics
