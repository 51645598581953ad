/*
 * Moves commands from pending to running to released, keeping each owned until it reports.
 */
#include "page/commands/base/CommandSlot.h"

#include <algorithm>

namespace tristate {

CommandSlot::~CommandSlot() {
    // Both members are emptied first, and each command is detached before destroy(), so none can
    // report to the dying controller.
    auto pending = std::move(pending_);
    auto running = std::move(running_);
    if (pending) pending->setController(nullptr);
    for (auto& c : running) {
        c->setController(nullptr);
        c->destroy();
    }
}

void CommandSlot::set(IController& owner, ICommandPtr command) {
    // Setting the same command again must not detach it, as the replacement path below would.
    if (command == pending_) {
        if (command) command->setController(&owner);
        return;
    }
    auto replaced = std::move(pending_);
    pending_ = std::move(command);
    if (replaced) replaced->setController(nullptr);
    if (pending_) pending_->setController(&owner);
}

ICommandPtr CommandSlot::takePending() {
    auto command = std::move(pending_);
    if (command) running_.push_back(command);
    return command;
}

ICommandPtr CommandSlot::release(ICommand& command) {
    // A command may report without having been taken for running; an unknown one yields null.
    if (pending_.get() == &command) return std::move(pending_);
    auto it = std::find_if(running_.begin(), running_.end(), [&](const ICommandPtr& c) { return c.get() == &command; });
    if (it == running_.end()) return nullptr;
    ICommandPtr owned = std::move(*it);
    running_.erase(it);
    return owned;
}

}  // namespace tristate
