#pragma once
// Shapes: circles and convex polygons attached to a body, with a material, an interaction
// filter, sensor and fluid flags, callback types and user data.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/ChipmunkPairs.h"
#include "engine/physics/StaticHash.h"
#include "engine/physics/Types.h"

struct cpShape;

namespace engine::physics {

class Body;
class Circle;
class Polygon;

enum class ShapeKind { Circle, Polygon };

class Shape : public std::enable_shared_from_this<Shape> {
public:
    virtual ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    ShapeKind kind() const { return kind_; }
    bool isCircle() const { return kind_ == ShapeKind::Circle; }
    bool isPolygon() const { return kind_ == ShapeKind::Polygon; }
    Circle* asCircle();
    Polygon* asPolygon();
    const Circle* asCircle() const;
    const Polygon* asPolygon() const;

    // The body this shape belongs to, or null. Use Body::addShape / Body::removeShape.
    Body* body() const { return body_; }

    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> material);
    const std::shared_ptr<InteractionFilter>& filter() const { return filter_; }
    void setFilter(std::shared_ptr<InteractionFilter> filter);

    bool sensorEnabled() const { return sensor_; }
    void setSensorEnabled(bool on);
    bool fluidEnabled() const { return fluid_; }
    void setFluidEnabled(bool on);
    double fluidDensity() const { return fluidDensity_; }
    void setFluidDensity(double density);
    double viscosity() const { return viscosity_; }
    void setViscosity(double viscosity);

    CbTypeSet& cbTypes() { return cbTypes_; }
    const CbTypeSet& cbTypes() const { return cbTypes_; }
    UserData& userData() { return userData_; }
    const UserData& userData() const { return userData_; }
    // The object the shape belongs to, for listeners that hear one object's interactions only
    // (World.h); seen by the next event.
    Owner owner() const { return owner_; }
    void setOwner(Owner owner) { owner_ = owner; }

    // Area and centroid in the body's frame.
    virtual double area() const = 0;
    virtual Vec2 localCentroid() const = 0;
    // Second moment of the shape about the body origin for the given mass.
    virtual double momentAboutOrigin(double mass) const = 0;
    // Moves or scales the shape inside its body.
    virtual void translate(Vec2 offset) = 0;
    virtual void scale(double sx, double sy) = 0;
    Bounds worldBounds() const;
    // The outline in world coordinates (a circle as a polygon of equal area).
    void worldOutline(std::vector<Vec2>& out) const;

    cpShape* cp() const { return shape_; }

    // Internal: called when density or geometry changes the body's mass.
    void massPropertiesChanged();
    // Internal: a circle's radius, a polygon's inradius about its centroid (kept until the
    // geometry changes); the deep-overlap rule and the swept test measure shapes by it.
    double size() const;
    // Internal: renewed whenever a shape's solidity, geometry, body or place in a space
    // changes anywhere, or a body's type or world (never 0), so that what is derived from
    // those can be kept; stateChanged returns the new stamp.
    static std::uint64_t stateStamp() { return stateStamp_; }
    static std::uint64_t stateChanged() { return ++stateStamp_; }
    // The stamp of this shape's own last such change: what is derived from one pair of
    // shapes holds while neither has changed since (and neither body, Body::changedAt).
    std::uint64_t changedAt() const { return changedAt_; }
    // Internal: renewed whenever a shape of a kinematic body changes as above, a kinematic
    // body changes its world or any body its type, so that the list of kinematic shapes
    // is made again only then.
    static std::uint64_t kinematicStamp() { return kinematicStamp_; }
    static void kinematicChanged() { ++kinematicStamp_; }
    // This shape's solidity, geometry, body or place in a space changed: a new stamp, and its
    // body's kept solid size (Body::smallestSolidSize) is stale.
    void solidityChanged();
    // Internal: what the static index kept of this shape's last query (StaticHash.h).
    staticindex::StaticMemo& staticMemo() { return staticMemo_; }
    // Internal: the pairs this shape began in its space, for its removal (ChipmunkPairs.h).
    chipmunkpairs::ShapePairs& pairList() { return pairs_; }

protected:
    Shape(ShapeKind kind, cpShape* shape, std::shared_ptr<Material> material, std::shared_ptr<InteractionFilter> filter);
    // Geometry was changed: applied to Chipmunk now, or after the step when it is running.
    void geometryChanged();
    virtual void applyGeometry() = 0;
    Vec2 toWorld(Vec2 local) const;
    void wake() const;

private:
    friend class Body;
    friend class World;

    ShapeKind kind_;
    cpShape* shape_;
    Body* body_ = nullptr;
    std::shared_ptr<Material> material_;
    std::shared_ptr<InteractionFilter> filter_;
    bool sensor_ = false;
    bool fluid_ = false;
    double fluidDensity_ = 1.0;
    double viscosity_ = 1.0;
    CbTypeSet cbTypes_;
    UserData userData_;
    Owner owner_ = nullptr;
    bool inSpace_ = false;
    bool geometryPending_ = false;
    mutable double size_ = -1.0;
    std::uint64_t changedAt_ = 0;
    staticindex::StaticMemo staticMemo_;
    chipmunkpairs::ShapePairs pairs_;
    static inline std::uint64_t stateStamp_ = 1;
    static inline std::uint64_t kinematicStamp_ = 1;
};

class Circle : public Shape {
public:
    // Radius must be positive (0.001 is fine); offset is the centre in the body's frame.
    static std::shared_ptr<Circle> make(double radius, Vec2 offset = {}, std::shared_ptr<Material> material = nullptr,
                                        std::shared_ptr<InteractionFilter> filter = nullptr);
    double radius() const { return radius_; }
    void setRadius(double radius);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    Vec2 worldCentre() const { return toWorld(offset_); }

    double area() const override;
    Vec2 localCentroid() const override { return offset_; }
    double momentAboutOrigin(double mass) const override;
    void translate(Vec2 offset) override;
    void scale(double sx, double sy) override;

    Circle(cpShape* shape, double radius, Vec2 offset, std::shared_ptr<Material> material,
           std::shared_ptr<InteractionFilter> filter);

protected:
    void applyGeometry() override;

private:
    double radius_;
    Vec2 offset_;
};

class Polygon : public Shape {
public:
    // A convex polygon (the convex hull of the points). Null, with a log line, when the
    // points are fewer than three, not finite, beyond 1e9 from the origin or enclose no
    // area. translate() and scale() refuse to move a corner beyond 1e9 too.
    static std::shared_ptr<Polygon> make(const std::vector<Vec2>& vertices, std::shared_ptr<Material> material = nullptr,
                                         std::shared_ptr<InteractionFilter> filter = nullptr);
    // A box of the given size centred on the body's origin.
    static std::shared_ptr<Polygon> box(double width, double height, std::shared_ptr<Material> material = nullptr,
                                        std::shared_ptr<InteractionFilter> filter = nullptr);
    // A box from its corner (x, y) with the given width and height.
    static std::shared_ptr<Polygon> rect(double x, double y, double width, double height,
                                         std::shared_ptr<Material> material = nullptr,
                                         std::shared_ptr<InteractionFilter> filter = nullptr);

    const std::vector<Vec2>& localVerts() const { return verts_; }
    std::vector<Vec2> worldVerts() const;

    double area() const override;
    Vec2 localCentroid() const override;
    double momentAboutOrigin(double mass) const override;
    void translate(Vec2 offset) override;
    void scale(double sx, double sy) override;

    Polygon(cpShape* shape, std::shared_ptr<Material> material, std::shared_ptr<InteractionFilter> filter);

protected:
    void applyGeometry() override;

private:
    void readBack();
    std::vector<Vec2> verts_;
};

}  // namespace engine::physics
