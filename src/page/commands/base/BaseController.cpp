/*
 * Runs the pending command, then drops the controller's own listeners.
 */
#include "page/commands/base/BaseController.h"

namespace tristate {

void BaseController::onCompletedCommand(ICommand&, const std::any&) {}

void BaseController::executeCommand() {
    // This local copy can still be tested after execute() has ended the controller's life.
    std::weak_ptr<bool> alive = alive_;
    if (auto command = commands_.takePending()) command->execute();
    if (!alive.expired()) removeEventListeners();
}

void BaseController::setCommand(ICommandPtr command, bool autoExecute) {
    commands_.set(*this, std::move(command));
    if (autoExecute) executeCommand();
}

}  // namespace tristate
