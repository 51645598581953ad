#pragma once
// A display-framework sprite that runs commands (the root screen is one).
// onCompletedCommand does nothing here; subclasses override it.
#include "engine/display/DisplayObjectContainer.h"
#include "page/commands/base/CommandSlot.h"
#include "page/commands/base/IController.h"

namespace tristate {

class SpriteController : public engine::display::Sprite, public IController {
public:
    SpriteController() = default;
    ~SpriteController() override = default;

    void onCompletedCommand(ICommand& command, const std::any& value = {}) override;
    void executeCommand() override;
    void setCommand(ICommandPtr command, bool autoExecute = false) override;
    ICommandPtr releaseCommand(ICommand& command) override { return commands_.release(command); }

    ICommand* pendingCommand() const { return commands_.pending(); }
    std::size_t runningCommands() const { return commands_.running(); }

private:
    CommandSlot commands_;
};

}  // namespace tristate
