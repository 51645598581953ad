#pragma once
// The program's version constants.
namespace tristate {

struct Version {
    static constexpr int Major = 1;
    static constexpr int Minor = 0;
    static constexpr int Build = 0;
    static constexpr int Revision = 0;
    static const char* const v;  // "1.0.0.0"
};

}  // namespace tristate
