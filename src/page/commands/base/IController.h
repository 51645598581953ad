#pragma once
// Runs commands: holds one pending command, hands it itself, runs it and hears
// its completion.
//
// Ownership: the controller owns a command from setCommand until the command
// reports, also after executeCommand has forgotten it as the pending one, so a
// command that completes later (on a load or a timer) stays alive without any
// other owner. A controller that goes away first detaches and destroys the
// commands it still owns.
#include <any>
#include <memory>

#include "page/commands/base/ICommand.h"

namespace tristate {

class IController {
public:
    virtual ~IController() = default;

    // The completed command reports here, after its own destroy().
    virtual void onCompletedCommand(ICommand& command, const std::any& value = {}) = 0;
    // Runs the pending command, if any, and forgets it as the pending one.
    virtual void executeCommand() = 0;
    // The command becomes the pending one and gets this controller; with
    // autoExecute it runs at once. A pending command that is replaced before it
    // ran is detached and dropped.
    virtual void setCommand(ICommandPtr command, bool autoExecute = false) = 0;

    // Called by a reporting command right before onCompletedCommand: the
    // controller gives up its ownership and hands it to the caller (null when
    // it did not own the command).
    virtual ICommandPtr releaseCommand(ICommand& command) = 0;
};

}  // namespace tristate
