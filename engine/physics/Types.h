#pragma once
// Small value types of the physics layer: vectors, bounds, callback types, materials,
// interaction filters and the user-data map carried by bodies and shapes.
#include <any>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <unordered_set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::physics {

class Shape;

struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vec2() = default;
    constexpr Vec2(double ax, double ay) : x(ax), y(ay) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
    constexpr Vec2 perp() const { return {-y, x}; }
    double length() const { return std::sqrt(x * x + y * y); }
    constexpr double lengthSquared() const { return x * x + y * y; }
    Vec2 normalized() const {
        double l = length();
        return l > 0.0 ? Vec2{x / l, y / l} : Vec2{};
    }
    Vec2 rotated(double angle) const {
        double c = std::cos(angle), s = std::sin(angle);
        return {x * c - y * s, x * s + y * c};
    }
    bool finite() const { return std::isfinite(x) && std::isfinite(y); }
};

struct Bounds {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

// Polygon corners beyond this distance from the origin are refused: the body's mass and
// moment of such a polygon overflow to infinity, which the solver cannot take.
inline constexpr double kMaxCoordinate = 1e9;

// Writes "physics: refused <what>" and answers false when the value is NaN or infinite.
bool acceptFinite(double value, std::string_view what);
bool acceptFinite(Vec2 value, std::string_view what);

// A callback type: an identity tag with no value of its own. Shapes and bodies carry sets
// of them and listeners name sets of them.
class CbType {
public:
    static CbType create();
    // Built-in types: ANY_BODY matches every body, ANY_SHAPE every shape. Nothing carries them.
    static const CbType ANY_BODY;
    static const CbType ANY_SHAPE;

    std::uint32_t id() const { return id_; }
    bool operator==(const CbType&) const = default;

private:
    constexpr explicit CbType(std::uint32_t id) : id_(id) {}
    std::uint32_t id_;
};

// An ordered set of callback types (carried by a shape or body, or named by a listener).
class CbTypeSet {
public:
    CbTypeSet() = default;
    CbTypeSet(std::initializer_list<CbType> types);
    CbTypeSet(const CbTypeSet&) = default;
    CbTypeSet& operator=(const CbTypeSet&) = default;
    // A set moved from is left empty.
    CbTypeSet(CbTypeSet&& other) noexcept;
    CbTypeSet& operator=(CbTypeSet&& other) noexcept;

    void add(CbType type);
    void remove(CbType type);
    bool has(CbType type) const;
    void clear();
    bool empty() const { return types_.empty(); }
    std::size_t size() const { return types_.size(); }
    bool intersects(const CbTypeSet& other) const;
    const std::vector<CbType>& types() const { return types_; }

    // Renewed by every change of the content and carried by copies, so two sets of one stamp
    // hold the same types (0: empty since made). The world keeps what a pair's listeners are
    // while the stamps of its shapes' and bodies' sets stay.
    std::uint64_t stamp() const { return stamp_; }

private:
    void changed();

    std::vector<CbType> types_;
    std::uint64_t stamp_ = 0;
};

// A listener's side: the types it matches.
using OptionType = CbTypeSet;

// The object a shape or body belongs to, as that object's own listeners name it (null: none).
// An identity only: the layer never reads through it.
using Owner = const void*;

// Surface and mass properties of a shape. Shared by reference: writing a value changes
// every shape that holds this material (density changes re-mass their bodies).
class Material {
public:
    // The default material: elasticity 0, dynamic friction 1, static friction 2,
    // density 1, rolling friction 0.001.
    static constexpr double kDefaultElasticity = 0.0;
    static constexpr double kDefaultDynamicFriction = 1.0;
    static constexpr double kDefaultStaticFriction = 2.0;
    static constexpr double kDefaultDensity = 1.0;
    static constexpr double kDefaultRollingFriction = 0.001;

    static std::shared_ptr<Material> make();
    static std::shared_ptr<Material> make(double elasticity, double dynamicFriction, double staticFriction, double density,
                                          double rollingFriction);
    Material() = default;
    Material(double elasticity, double dynamicFriction, double staticFriction, double density, double rollingFriction);
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;
    ~Material();

    // A new material with the same values and no shapes.
    std::shared_ptr<Material> copy() const;
    // Takes the five values of another material (the shapes stay).
    void assign(const Material& other);

    double elasticity() const { return elasticity_; }
    double dynamicFriction() const { return dynamicFriction_; }
    double staticFriction() const { return staticFriction_; }
    double density() const { return density_; }
    double rollingFriction() const { return rollingFriction_; }
    void setElasticity(double v);
    void setDynamicFriction(double v);
    void setStaticFriction(double v);
    void setDensity(double v);
    void setRollingFriction(double v);

    // Internal: renewed by every change of any material's values and by every shape taking
    // another material (never 0), so that what a pair of shapes combines from theirs can be kept.
    static std::uint64_t stamp() { return stamp_; }
    static void changed() { ++stamp_; }

private:
    friend class Shape;
    static inline std::uint64_t stamp_ = 1;
    void densityChanged();

    double elasticity_ = kDefaultElasticity;
    double dynamicFriction_ = kDefaultDynamicFriction;
    double staticFriction_ = kDefaultStaticFriction;
    double density_ = kDefaultDensity;
    double rollingFriction_ = kDefaultRollingFriction;
    std::unordered_set<Shape*> users_;
};

// Six 32-bit fields: collision group/mask, sensor group/mask, fluid group/mask. Shared by
// reference; changes take effect at the next step.
class InteractionFilter {
public:
    static constexpr std::uint32_t kAll = 0xFFFFFFFFu;
    // The default filter: every group 1, every mask all bits.
    static constexpr std::uint32_t kDefaultGroup = 1u;
    static constexpr std::uint32_t kDefaultMask = kAll;

    static std::shared_ptr<InteractionFilter> make();
    static std::shared_ptr<InteractionFilter> make(std::uint32_t collisionGroup, std::uint32_t collisionMask,
                                                   std::uint32_t sensorGroup, std::uint32_t sensorMask, std::uint32_t fluidGroup,
                                                   std::uint32_t fluidMask);
    InteractionFilter() = default;
    InteractionFilter(std::uint32_t cg, std::uint32_t cm, std::uint32_t sg, std::uint32_t sm, std::uint32_t fg, std::uint32_t fm)
        : collisionGroup(cg), collisionMask(cm), sensorGroup(sg), sensorMask(sm), fluidGroup(fg), fluidMask(fm) {}
    std::shared_ptr<InteractionFilter> copy() const;

    bool shouldCollide(const InteractionFilter& o) const {
        return (collisionGroup & o.collisionMask) != 0 && (o.collisionGroup & collisionMask) != 0;
    }
    bool shouldSense(const InteractionFilter& o) const {
        return (sensorGroup & o.sensorMask) != 0 && (o.sensorGroup & sensorMask) != 0;
    }
    bool shouldFlow(const InteractionFilter& o) const {
        return (fluidGroup & o.fluidMask) != 0 && (o.fluidGroup & fluidMask) != 0;
    }

    std::uint32_t collisionGroup = kDefaultGroup;
    std::uint32_t collisionMask = kDefaultMask;
    std::uint32_t sensorGroup = kDefaultGroup;
    std::uint32_t sensorMask = kDefaultMask;
    std::uint32_t fluidGroup = kDefaultGroup;
    std::uint32_t fluidMask = kDefaultMask;
};

// Named values of any type, kept by bodies and shapes for their owners. Some are looked up
// every frame for every body (a body's picture): names are taken as views, so a lookup
// builds no string, and are ordered by length first, so it mostly compares lengths. The
// last few entries found are remembered and tried first, and a walk over many bodies can ask
// for their cache lines ahead (readAhead), so that a lookup found again reads one entry
// instead of the tree's nodes down to it.
class UserData {
    struct NameOrder {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const {
            return a.size() != b.size() ? a.size() < b.size() : a.compare(b) < 0;
        }
    };

public:
    using Values = std::map<std::string, std::any, NameOrder>;

    UserData() = default;
    // A copy or a move remembers nothing of the other's entries.
    UserData(const UserData& other) : values_(other.values_) {}
    UserData(UserData&& other) noexcept : values_(std::move(other.values_)) { other.forgetAll(); }
    UserData& operator=(const UserData& other) {
        if (this != &other) {
            values_ = other.values_;
            forgetAll();
        }
        return *this;
    }
    UserData& operator=(UserData&& other) noexcept {
        if (this != &other) {
            values_ = std::move(other.values_);
            forgetAll();
            other.forgetAll();
        }
        return *this;
    }

    void set(std::string_view key, std::any value) {
        if (auto it = values_.find(key); it != values_.end()) it->second = std::move(value);
        else values_.emplace(std::string(key), std::move(value));
    }
    bool has(std::string_view key) const { return entry(key) != nullptr; }
    void erase(std::string_view key) {
        if (auto it = values_.find(key); it != values_.end()) {
            for (auto*& e : found_)
                if (e == &*it) e = nullptr;
            values_.erase(it);
        }
    }
    void clear() {
        values_.clear();
        forgetAll();
    }
    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    // The value under key when it holds a T, else null.
    template <typename T>
    T* get(std::string_view key) {
        Values::value_type* e = entry(key);
        return e ? std::any_cast<T>(&e->second) : nullptr;
    }
    template <typename T>
    const T* get(std::string_view key) const {
        const Values::value_type* e = entry(key);
        return e ? std::any_cast<T>(&e->second) : nullptr;
    }
    template <typename T>
    T value(std::string_view key, T fallback) const {
        const T* v = get<T>(key);
        return v ? *v : fallback;
    }
    const Values& values() const { return values_; }
    // Asks for the cache lines of the entries found last.
    void readAhead() const {
        for (const auto* e : found_) {
            if (!e) continue;
            __builtin_prefetch(e);
            __builtin_prefetch(reinterpret_cast<const char*>(e) + sizeof(Values::value_type) - 1);
        }
    }

private:
    static constexpr std::size_t kFound = 3;
    Values::value_type* entry(std::string_view key) const {
        for (auto* e : found_)
            if (e && e->first == key) return e;
        auto it = values_.find(key);
        if (it == values_.end()) return nullptr;
        // The map's entries stay where they are until erased; the oldest remembered one goes.
        auto* e = const_cast<Values::value_type*>(&*it);
        found_[nextFound_] = e;
        nextFound_ = (nextFound_ + 1) % kFound;
        return e;
    }
    void forgetAll() {
        for (auto*& e : found_) e = nullptr;
    }

    Values values_;
    mutable Values::value_type* found_[kFound] = {};
    mutable std::uint8_t nextFound_ = 0;
};

}  // namespace engine::physics
