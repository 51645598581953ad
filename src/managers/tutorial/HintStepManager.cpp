/*
 * Supplies Game's current hint layer as the home of step pictures.
 */
#include "managers/tutorial/HintStepManager.h"

#include "game/Game.h"

namespace tristate {

engine::display::DisplayObjectContainer* HintStepManager::pictureLayer() const { return Game::hintLayer(); }

}  // namespace tristate
