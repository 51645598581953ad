#pragma once
// Kinds of the level windows' bottom button panel and which buttons each shows.
// Any other kind shows no button.
#include <string_view>

namespace tristate {

struct BottomPanelButtonsType {
    static constexpr std::string_view FOR_WIN = "forWin";
    static constexpr std::string_view FOR_LOSE = "forLose";
    static constexpr std::string_view FOR_PAUSE = "forPause";

    static bool needStarButton(std::string_view type) { return type == FOR_WIN || type == FOR_PAUSE; }
    static bool needHomeButton(std::string_view type) { return isKnown(type); }
    static bool needReplayButton(std::string_view type) { return isKnown(type); }
    static bool needNextButton(std::string_view type) { return type == FOR_WIN; }
    static bool needPlayButton(std::string_view type) { return type == FOR_WIN || type == FOR_PAUSE; }

private:
    static bool isKnown(std::string_view type) { return type == FOR_WIN || type == FOR_LOSE || type == FOR_PAUSE; }
};

}  // namespace tristate
