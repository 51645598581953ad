/*
 * Stores and finds named numbers for tweens in two ways: a record owns its values in a map, while
 * a field target writes through pointers into an object it does not own. Bound fields must
 * therefore outlive their use here.
 */
#include "engine/tween/PropertyTarget.h"

namespace engine::tween {

double Record::get(std::string_view name, double fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

bool Record::getProperty(std::string_view name, double& value) const {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    value = it->second;
    return true;
}

// Creates the entry when the name is new, so unlike getProperty it cannot report a missing
// property.
bool Record::setProperty(std::string_view name, double value) {
    values_[std::string(name)] = value;
    return true;
}

FieldTarget& FieldTarget::bind(std::string name, double* field) {
    fields_.push_back({std::move(name), field, nullptr});
    return *this;
}

FieldTarget& FieldTarget::bind(std::string name, float* field) {
    fields_.push_back({std::move(name), nullptr, field});
    return *this;
}

const FieldTarget::Field* FieldTarget::find(std::string_view name) const {
    // The first binding of a name wins; a later duplicate is never reached.
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

bool FieldTarget::getProperty(std::string_view name, double& value) const {
    const Field* f = find(name);
    if (!f) return false;
    // Each bind overload fills one of the two pointers, so a null d means the float is used.
    value = f->d ? *f->d : static_cast<double>(*f->f);
    return true;
}

bool FieldTarget::setProperty(std::string_view name, double value) {
    const Field* f = find(name);
    if (!f) return false;
    if (f->d) *f->d = value;
    else *f->f = static_cast<float>(value);
    return true;
}

}  // namespace engine::tween
