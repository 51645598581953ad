#pragma once
// Intro scene states and the animations they play, in playing order: "scene1"
// plays "Scene1", "scene2" "Scene2", "scene3" "Scene3", "scene4" plays
// "Scene4", "Scene4_5", "seed_portal" and "Scene5" at once; "dispose" ends it.
#include <string_view>

namespace tristate {

struct IntroSceneState {
    static constexpr std::string_view SCENE_1 = "scene1";
    static constexpr std::string_view SCENE_1_1 = "Scene1";
    static constexpr std::string_view SCENE_2 = "scene2";
    static constexpr std::string_view SCENE_2_1 = "Scene2";
    static constexpr std::string_view SCENE_3 = "scene3";
    static constexpr std::string_view SCENE_3_1 = "Scene3";
    static constexpr std::string_view SCENE_4 = "scene4";
    static constexpr std::string_view SCENE_4_1 = "Scene4";
    static constexpr std::string_view SCENE_4_2 = "Scene4_5";
    static constexpr std::string_view SCENE_4_3 = "seed_portal";
    static constexpr std::string_view SCENE_4_4 = "Scene5";
    static constexpr std::string_view DISPOSE = "dispose";
};

}  // namespace tristate
