// The one process reset returns the registry, the screen metrics, the level's
// registered sources and the engine singletons to their state at load.
#include "ProcessReset.h"

#include <gtest/gtest.h>

#include "Main.h"
#include "Options.h"
#include "constants/GameModeType.h"
#include "engine/tween/TweenManager.h"
#include "managers/LocalizationManager.h"

namespace tristate {

TEST(ProcessReset, RestoresEveryRegistryTouchedByARun) {
    Options::levelID = LevelRef{42};
    Options::inGame = Options::isEnd = Options::inPause = true;
    Options::joystickID = "joystick";
    Options::bgGameTexture = "cave";
    Main::NEED_WIDTH = 640;
    Main::logText = "InitLoadingScreenCommand";
    GameModeType::setCurrentModeSource([] { return std::string(GameModeType::SMALL_LIGHT); });
    ASSERT_EQ(GameModeType::nowLayerNameEnd(), "SL");
    LocalizationManager::getInctance().setData(LocalizationManager::Json::object(), LocalizationManager::LANGUAGE_RU);
    int holder = 0;
    bool fired = false;
    engine::tween::TweenManager::shared().delayedCall(&holder, 0.1, [&] { fired = true; });

    resetProcessState();

    EXPECT_EQ(Options::levelID, LevelRef{});
    EXPECT_FALSE(Options::inGame || Options::isEnd || Options::inPause);
    EXPECT_EQ(Options::joystickID, "swipes");
    EXPECT_EQ(Options::bgGameTexture, "green");
    EXPECT_FALSE(Options::initialised());
    EXPECT_EQ(Main::NEED_WIDTH, 1024);
    EXPECT_TRUE(Main::logText.empty());
    EXPECT_EQ(GameModeType::nowLayerNameEnd(), "");
    EXPECT_EQ(engine::tween::TweenManager::shared().count(), 0u);
    engine::tween::TweenManager::shared().advance(1);
    EXPECT_FALSE(fired);
    // A fresh instance: the language of the earlier one is gone.
    EXPECT_TRUE(LocalizationManager::getInctance().language().empty());
}

}  // namespace tristate
