#pragma once
// Base of the start-up commands that wait for an asset group on the root's
// load counter. A group that has not completed after TIMEOUT seconds of the
// framework's clock is logged once ("... still waiting for <group>"): the
// chain stays where it is, in order, but leaves a clear trace.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Juggler.h"
#include "events/EventCallback.h"
#include "events/Subscription.h"
#include "page/commands/base/Command.h"

namespace tristate {

class GroupLoadCommand : public Command {
public:
    static constexpr double TIMEOUT = 30.0;
    void destroy() override;
    bool timedOut() const { return timedOut_; }

protected:
    // Listens for the counter's "complete", starts it at 1 and runs load.
    // onComplete runs once, with every counter listener removed first.
    void waitForGroup(const std::string& group, const std::function<void()>& load, std::function<void()> onComplete);
    // Writes "start <class name>" to the log and the trace.
    void traceStart();

private:
    void stopWaiting();
    // The wait on the counter's "complete"; it ends with the command.
    Subscription loaded_;
    std::function<void()> onComplete_;
    Subscription timer_;
    bool timedOut_ = false;
};

}  // namespace tristate
