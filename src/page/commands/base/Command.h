#pragma once
// The base of every command: holds its controller, reports once.
//
// execute() and destroy() do nothing here; each command overrides them.
// onCompleted() first runs destroy(), then tells the controller. A second
// onCompleted() is ignored with a log line, so a controller never hears a
// command twice. A detached command reports to nobody.
#include <any>
#include <string>

#include "page/commands/base/ICommand.h"

namespace tristate {

class Command : public ICommand {
public:
    Command() = default;
    ~Command() override = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    void execute() override {}
    void destroy() override {}
    void onCompleted(const std::any& value = {}) override;
    void setController(IController* controller) override { controller_ = controller; }

    IController* controller() const { return controller_; }
    bool completed() const { return completed_; }

    // The concrete class's name without namespace ("InitLoadingScreenCommand"),
    // for log lines such as "start InitLoadingScreenCommand".
    std::string className() const;

private:
    IController* controller_ = nullptr;
    bool completed_ = false;
};

}  // namespace tristate
