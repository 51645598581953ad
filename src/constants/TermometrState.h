#pragma once
// The thermometer's aggregate states; the same numbers are a droplet's current state everywhere.
namespace tristate {

struct TermometrState {
    static constexpr int ICE = 0;
    static constexpr int WATER = 1;
    static constexpr int GAS = 2;
};

}  // namespace tristate
