#pragma once
// The four commands of the start-up chain, run by the root screen in order.
#include <functional>
#include <memory>

#include "page/commands/GroupLoadCommand.h"

namespace tristate {

class IntroScene;

// Creates the shared load counter and loads the loading-screen group
// (asset manager, the "Sounds" and "Music" groups).
class InitLoadingScreenCommand : public GroupLoadCommand {
public:
    void execute() override;
};

// Shows the loading overlay, hides the launch picture and loads the main assets.
class LoadMainAssetsCommand : public GroupLoadCommand {
public:
    static constexpr const char* HIDE_LAUNCH_SCREEN = "hideLaunchScreen";
    // Hides the launch picture; the launcher fills it while it lives (empty: no picture).
    inline static std::function<void()> hideLaunchScreen;
    void execute() override;
};

// Sets up the run-wide managers: gates, puzzles, notifications, social network.
class InitManagersCommand : public GroupLoadCommand {
public:
    void execute() override;
};

// The first run's intro: loads the intro group, plays the scene, releases the group.
class ShowFirstRunIntroScreenCommand : public GroupLoadCommand {
public:
    void execute() override;
    void destroy() override;
    IntroScene* introScene() const { return intro_.get(); }
    // The scene's end handler (its end or a skip).
    void onIntroEnd();

private:
    std::shared_ptr<IntroScene> intro_;
};

}  // namespace tristate
