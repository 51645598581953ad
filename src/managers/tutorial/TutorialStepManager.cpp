/*
 * Hands the step chain whatever layer Game::tutorialLayer() returns when asked.
 */
#include "managers/tutorial/TutorialStepManager.h"

#include "game/Game.h"

namespace tristate {

engine::display::DisplayObjectContainer* TutorialStepManager::pictureLayer() const { return Game::tutorialLayer(); }

}  // namespace tristate
