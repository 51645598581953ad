#pragma once
// Base of every configuration record. A record declares its bindable fields in
// an explicit binding table (name -> member); setData binds a parsed JSON object
// onto them, key by key in the object's own order:
//   - a key the record does not declare is ignored;
//   - a field that holds a record binds the value onto that record;
//   - an int field takes a text or number truncated (non-numbers give 0), a real
//     field the parsed number (NaN when it is none), a text field the value's
//     text form; array and object fields take the value whole.
// Fields the object does not mention keep their values. An array or object
// field given a value of another kind keeps its value, with a log line.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/formats/Value.h"

namespace tristate {

class BaseVO {
public:
    using Json = engine::formats::Value;

    BaseVO() = default;
    BaseVO(const BaseVO&) = default;
    BaseVO& operator=(const BaseVO&) = default;
    virtual ~BaseVO() = default;

    virtual void setData(const Json& data);

protected:
    struct ArrayField {
        Json* value;
    };
    struct ObjectField {
        Json* value;
    };
    using Target = std::variant<int*, double*, std::string*, ArrayField, ObjectField, BaseVO*>;
    struct Field {
        std::string_view name;
        Target target;
    };

    // The record's binding table.
    virtual std::vector<Field> fields() { return {}; }
    // The record's name in log lines.
    virtual std::string_view recordName() const = 0;

    // The base rule, for records that replace setData and still bind their entries.
    void bindFields(const Json& data);
};

}  // namespace tristate
