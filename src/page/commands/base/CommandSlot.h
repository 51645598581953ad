#pragma once
// The bookkeeping shared by the controllers: the one pending command and the
// commands that ran and have not reported yet (IController.h: ownership).
#include <cstddef>
#include <vector>

#include "page/commands/base/IController.h"

namespace tristate {

class CommandSlot {
public:
    CommandSlot() = default;
    // Detaches every owned command; those that ran are destroyed as well, so
    // none is left listening for a load or a timer on behalf of a dead controller.
    ~CommandSlot();
    CommandSlot(const CommandSlot&) = delete;
    CommandSlot& operator=(const CommandSlot&) = delete;

    // The command becomes the pending one and gets `owner`.
    void set(IController& owner, ICommandPtr command);
    // Empties the pending slot; the command stays owned until it reports.
    ICommandPtr takePending();
    ICommandPtr release(ICommand& command);

    ICommand* pending() const { return pending_.get(); }
    // Commands that ran and have not reported.
    std::size_t running() const { return running_.size(); }

private:
    ICommandPtr pending_;
    std::vector<ICommandPtr> running_;
};

}  // namespace tristate
