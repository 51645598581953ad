/*
 * Demangles a type's name through the C++ ABI and, for the short form, cuts the namespace path off
 * the result.
 */
#include "com/utility/BaseUtility.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace tristate {

std::string BaseUtility::getNameClass(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer is released with std::free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !readable) return type.name();
    return readable.get();
}

std::string BaseUtility::getShortNameClass(const std::type_info& type) { return shortName(getNameClass(type)); }

std::string BaseUtility::shortName(const std::string& qualifiedName) {
    // Only the part before the first '<' is searched, since a "::" inside template arguments must
    // not be taken for the class's own path.
    std::size_t end = qualifiedName.find('<');
    std::string_view head(qualifiedName.data(), end == std::string::npos ? qualifiedName.size() : end);
    std::size_t cut = head.rfind("::");
    return cut == std::string_view::npos ? qualifiedName : qualifiedName.substr(cut + 2);
}

}  // namespace tristate
