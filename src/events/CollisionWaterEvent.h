#pragma once
// Raised by a droplet's contact trackers when the first contact of their kind
// starts and when the last one ends.
#include <string_view>

namespace tristate {

struct CollisionWaterEvent {
    static constexpr std::string_view BEGIN_WATER_VS_FLOOR = "begin_water_vs_floor";
    static constexpr std::string_view END_WATER_VS_FLOOR = "end_water_vs_floor";
    static constexpr std::string_view BEGIN_WATER_VS_WEB = "begin_water_vs_web";
    static constexpr std::string_view END_WATER_VS_WEB = "end_water_vs_web";
    static constexpr std::string_view BEGIN_WATER_VS_SPONGE = "begin_water_vs_sponge";
    static constexpr std::string_view END_WATER_VS_SPONGE = "end_water_vs_sponge";
    static constexpr std::string_view BEGIN_WATER_VS_BORDER = "begin_water_vs_border";
    static constexpr std::string_view END_WATER_VS_BORDER = "end_water_vs_border";
};

}  // namespace tristate
