#pragma once
// A display-framework event dispatcher that runs commands. Like
// SpriteController, and executeCommand() also removes every event listener
// registered on the controller itself, pending command or not; subclasses
// call it as their disposal.
#include <memory>

#include "engine/display/EventDispatcher.h"
#include "page/commands/base/CommandSlot.h"
#include "page/commands/base/IController.h"

namespace tristate {

class BaseController : public engine::display::EventDispatcher, public IController {
public:
    BaseController() = default;
    ~BaseController() override = default;

    void onCompletedCommand(ICommand& command, const std::any& value = {}) override;
    void executeCommand() override;
    void setCommand(ICommandPtr command, bool autoExecute = false) override;
    ICommandPtr releaseCommand(ICommand& command) override { return commands_.release(command); }

    ICommand* pendingCommand() const { return commands_.pending(); }
    std::size_t runningCommands() const { return commands_.running(); }

private:
    CommandSlot commands_;
    // Expires with the controller: a command may end its controller's life
    // inside execute() (by completing at once).
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tristate
