#pragma once
// Class-name helpers: the readable name of an object's dynamic class, with or
// without its namespace path.
#include <string>
#include <typeinfo>

namespace tristate {

class BaseUtility {
public:
    // "tristate::PauseManager" for a type whose mangled name is given.
    static std::string getNameClass(const std::type_info& type);
    // "PauseManager": the name without its namespace path.
    static std::string getShortNameClass(const std::type_info& type);

    template <class T>
    static std::string getNameClass(const T& object) {
        return getNameClass(typeid(object));
    }
    template <class T>
    static std::string getShortNameClass(const T& object) {
        return getShortNameClass(typeid(object));
    }

    // Strips the namespace path of a readable class name, leaving template
    // arguments as they are ("a::b::C<d::E>" gives "C<d::E>").
    static std::string shortName(const std::string& qualifiedName);
};

}  // namespace tristate
