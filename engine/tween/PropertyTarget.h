#pragma once
// Anything a tween can move: an object that reads and writes named numeric
// properties ("x", "alpha", "volume", "frequency", "value", ...). Flags such as
// "visible" are numbers too: 0 is false, anything else true.
//
// Each target carries a liveness token, made when a tween first asks for it. A
// tween holds it weakly, so a target destroyed while tweens still run is simply
// no longer written; owners should still kill their tweens in their disposal.
//
// Tweens are found by the whole object a target belongs to (see tweenKey), so a
// class that is a target through one of several bases is killed by any pointer
// to it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::tween {

class PropertyTarget {
public:
    PropertyTarget() = default;
    PropertyTarget(const PropertyTarget&) {}                            // a copy is a target of its own
    PropertyTarget& operator=(const PropertyTarget&) { return *this; }  // keeps its own identity
    virtual ~PropertyTarget() = default;

    // False when the target has no such property.
    virtual bool getProperty(std::string_view name, double& value) const = 0;
    virtual bool setProperty(std::string_view name, double value) = 0;

    std::weak_ptr<void> liveness() const {
        if (!alive_) alive_ = std::make_shared<char>(0);
        return alive_;
    }

private:
    mutable std::shared_ptr<char> alive_;
};

// The key tweens of a target are found by: the address of the whole object, the
// same address a pointer to that object converted to `const void*` gives.
inline const void* tweenKey(const PropertyTarget* target) { return target ? dynamic_cast<const void*>(target) : nullptr; }

// A plain record of named numbers; `value` is the common single field.
class Record : public PropertyTarget {
public:
    Record() = default;
    explicit Record(double value) { values_["value"] = value; }

    double get(std::string_view name, double fallback = 0) const;
    void set(std::string_view name, double value) { values_[std::string(name)] = value; }
    double value() const { return get("value"); }
    void setValue(double v) { set("value", v); }

    bool getProperty(std::string_view name, double& value) const override;
    bool setProperty(std::string_view name, double value) override;

private:
    std::map<std::string, double, std::less<>> values_;
};

// Binds property names to fields of an existing object (float or double),
// e.g. a physics joint's frequency and damping or an anchor's x and y.
class FieldTarget : public PropertyTarget {
public:
    FieldTarget& bind(std::string name, double* field);
    FieldTarget& bind(std::string name, float* field);

    bool getProperty(std::string_view name, double& value) const override;
    bool setProperty(std::string_view name, double value) override;

private:
    struct Field {
        std::string name;
        double* d = nullptr;
        float* f = nullptr;
    };
    const Field* find(std::string_view name) const;
    std::vector<Field> fields_;
};

}  // namespace engine::tween
