/*
 * Passes the controller calls on to one command slot; a command leaves the pending place before it
 * executes, not after.
 */
#include "page/commands/base/SpriteController.h"

namespace tristate {

void SpriteController::onCompletedCommand(ICommand&, const std::any&) {}

void SpriteController::executeCommand() {
    if (auto command = commands_.takePending()) command->execute();
}

void SpriteController::setCommand(ICommandPtr command, bool autoExecute) {
    commands_.set(*this, std::move(command));
    if (autoExecute) executeCommand();
}

}  // namespace tristate
