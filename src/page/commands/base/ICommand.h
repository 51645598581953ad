#pragma once
// A unit of work run by a controller. A command reports exactly once, through
// onCompleted, when its work is done (possibly inside its own execute()).
#include <any>
#include <memory>

namespace tristate {

class IController;

class ICommand {
public:
    virtual ~ICommand() = default;

    virtual void execute() = 0;
    // Releases whatever the command holds (listeners, objects); called by
    // onCompleted, and by a controller that goes away while the command runs.
    // A second call must be harmless.
    virtual void destroy() = 0;
    virtual void onCompleted(const std::any& value = {}) = 0;
    // Null detaches the command: it then reports to nobody.
    virtual void setController(IController* controller) = 0;
};

using ICommandPtr = std::shared_ptr<ICommand>;

}  // namespace tristate
