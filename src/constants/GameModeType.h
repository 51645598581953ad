#pragma once
// Game mode ids and the layer-label suffix of each mode.
#include <functional>
#include <string>
#include <string_view>

namespace tristate {

struct GameModeType {
    static constexpr std::string_view NORMAL = "NormalGameMode";
    static constexpr std::string_view SMALL_LIGHT = "SmallLightGameMode";
    static constexpr std::string_view BOOSTERS = "BoostersGameMode";

    // "SL" for the firefly mode, the empty text for every other mode.
    static std::string_view getLayerNameEnd(std::string_view mode);

    // The suffix of the running level's mode. The level registers where its
    // mode comes from (its game-mode rules) with setCurrentModeSource; with no
    // source the suffix is empty.
    static std::string_view nowLayerNameEnd();
    static void setCurrentModeSource(std::function<std::string()> source);
    static void resetStatics();
};

}  // namespace tristate
