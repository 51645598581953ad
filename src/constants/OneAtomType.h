#pragma once
// Atom types and the atom panel's pictures.
#include <optional>
#include <string_view>

namespace tristate {

struct OneAtomType {
    static constexpr std::string_view TYPE_O = "typeO";
    static constexpr std::string_view TYPE_H = "typeH";

    // "O" and "H" (as written in levels) to their types; anything else gives nothing.
    static std::optional<std::string_view> getTypeFromHOType(std::string_view letter) {
        if (letter == "O") return TYPE_O;
        if (letter == "H") return TYPE_H;
        return std::nullopt;
    }
    // "atom_1" for "typeO", "atom_2" for "typeH"; anything else gives nothing.
    static std::optional<std::string_view> getTextureNameFromType(std::string_view type) {
        if (type == TYPE_O) return std::string_view("atom_1");
        if (type == TYPE_H) return std::string_view("atom_2");
        return std::nullopt;
    }
};

}  // namespace tristate
