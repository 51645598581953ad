/*
 * Checks and stores the values behind collision-type sets, materials and interaction filters.
 * Numbers pass through the accept functions, which log a refusal and return false, so a setter
 * returns with its field unchanged. Each real change to a type set gives it a new stamp from one
 * process-wide counter. A material's new density is passed on to the shapes in its user list,
 * which then update their mass.
 */
#include "engine/physics/Types.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "engine/physics/ChipmunkMemory.h"
#include "engine/physics/Shape.h"
#include "engine/runtime/Log.h"

namespace engine::physics {

bool acceptFinite(double value, std::string_view what) {
    if (std::isfinite(value)) return true;
    engine::logLine("physics: refused a non-finite value for " + std::string(what));
    return false;
}

bool acceptFinite(Vec2 value, std::string_view what) {
    if (value.finite()) return true;
    engine::logLine("physics: refused a non-finite value for " + std::string(what));
    return false;
}

namespace {
// The first create() returns id 3, the next 4; ids are never handed back.
std::uint32_t nextCbTypeId = 3;  // 1 and 2 are the built-in types
}

const CbType CbType::ANY_BODY{1};
const CbType CbType::ANY_SHAPE{2};

CbType CbType::create() { return CbType(nextCbTypeId++); }

CbTypeSet::CbTypeSet(std::initializer_list<CbType> types) {
    for (CbType t : types) add(t);
}

namespace {
// Starts at 1 because 0 is the stamp a moved-from set is left with.
std::atomic<std::uint64_t> nextStamp{1};
}

// The stamp travels with the contents it describes; the source ends empty, with stamp 0, so it
// cannot pass for the set it gave away.
CbTypeSet::CbTypeSet(CbTypeSet&& other) noexcept : types_(std::move(other.types_)), stamp_(other.stamp_) {
    other.types_.clear();
    other.stamp_ = 0;
}

CbTypeSet& CbTypeSet::operator=(CbTypeSet&& other) noexcept {
    // Without this test, a self-move would end in the clear below and lose the set's own types.
    if (this != &other) {
        types_ = std::move(other.types_);
        stamp_ = other.stamp_;
        other.types_.clear();
        other.stamp_ = 0;
    }
    return *this;
}

// Relaxed order is enough: a stamp only has to be unique, and it publishes no other data.
void CbTypeSet::changed() { stamp_ = nextStamp.fetch_add(1, std::memory_order_relaxed); }

void CbTypeSet::add(CbType type) {
    // A duplicate leaves both the list and the stamp alone, so a stamp moves only when the
    // contents do.
    if (has(type)) return;
    types_.push_back(type);
    changed();
}

void CbTypeSet::remove(CbType type) {
    if (std::erase(types_, type) != 0) changed();
}

void CbTypeSet::clear() {
    if (types_.empty()) return;
    types_.clear();
    changed();
}

bool CbTypeSet::has(CbType type) const { return std::find(types_.begin(), types_.end(), type) != types_.end(); }

// Compares every pair until one matches; an empty set on either side gives false. The built-in
// types get no special treatment here.
bool CbTypeSet::intersects(const CbTypeSet& other) const {
    for (CbType t : types_)
        if (other.has(t)) return true;
    return false;
}

std::shared_ptr<Material> Material::make() { return std::make_shared<Material>(); }

std::shared_ptr<Material> Material::make(double e, double df, double sf, double d, double rf) {
    return std::make_shared<Material>(e, df, sf, d, rf);
}

// Goes through the setters so that each argument is checked by itself: a refused one keeps the
// member's initial value while the others still apply.
Material::Material(double e, double df, double sf, double d, double rf) {
    setElasticity(e);
    setDynamicFriction(df);
    setStaticFriction(sf);
    setDensity(d);
    setRollingFriction(rf);
}

Material::~Material() = default;

// Only the five numbers are carried over, so the copy does not take on this material's users.
std::shared_ptr<Material> Material::copy() const {
    return make(elasticity_, dynamicFriction_, staticFriction_, density_, rollingFriction_);
}

void Material::assign(const Material& o) {
    changed();
    elasticity_ = o.elasticity_;
    dynamicFriction_ = o.dynamicFriction_;
    staticFriction_ = o.staticFriction_;
    rollingFriction_ = o.rollingFriction_;
    // Recomputing mass reaches every user shape, so it is skipped when the density is equal.
    if (density_ != o.density_) {
        density_ = o.density_;
        densityChanged();
    }
}

namespace {
bool acceptNonNegative(double v, std::string_view what) {
    // Must come first: NaN < 0.0 is false, so NaN would slip through the sign test below.
    if (!acceptFinite(v, what)) return false;
    if (v < 0.0) {
        engine::logLine("physics: refused a negative value for " + std::string(what));
        return false;
    }
    return true;
}
}  // namespace

void Material::setElasticity(double v) {
    if (!acceptNonNegative(v, "material elasticity")) return;
    elasticity_ = v;
    changed();
}
void Material::setDynamicFriction(double v) {
    if (!acceptNonNegative(v, "material dynamic friction")) return;
    dynamicFriction_ = v;
    changed();
}
void Material::setStaticFriction(double v) {
    if (!acceptNonNegative(v, "material static friction")) return;
    staticFriction_ = v;
    changed();
}
void Material::setDensity(double v) {
    if (!acceptNonNegative(v, "material density") || v == density_) return;
    density_ = v;
    densityChanged();
}
void Material::setRollingFriction(double v) {
    if (!acceptNonNegative(v, "material rolling friction")) return;
    rollingFriction_ = v;
    changed();
}

void Material::densityChanged() {
    // Walks a copy, so the loop's iterators stay valid even if a call alters users_. The pointers
    // are plain, so each shape must live until its turn.
    std::vector<Shape*> users(users_.begin(), users_.end());
    for (Shape* s : users) s->massPropertiesChanged();
}

// Filters are read for every pair on every step: they come from the layer's heap, where
// those made together lie together (a shape without a filter of its own gets one).
std::shared_ptr<InteractionFilter> InteractionFilter::make() {
    // The filter and its reference counts share one block from the pool.
    return std::allocate_shared<InteractionFilter>(chipmunkmemory::PooledAllocator<InteractionFilter>{});
}

std::shared_ptr<InteractionFilter> InteractionFilter::make(std::uint32_t cg, std::uint32_t cm, std::uint32_t sg, std::uint32_t sm,
                                                           std::uint32_t fg, std::uint32_t fm) {
    return std::allocate_shared<InteractionFilter>(chipmunkmemory::PooledAllocator<InteractionFilter>{}, cg, cm, sg, sm, fg, fm);
}

std::shared_ptr<InteractionFilter> InteractionFilter::copy() const {
    return std::allocate_shared<InteractionFilter>(chipmunkmemory::PooledAllocator<InteractionFilter>{}, *this);
}

}  // namespace engine::physics
