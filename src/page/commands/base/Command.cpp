/*
 * Carries a command's single report: clean up, leave the controller's ownership, then notify it.
 */
#include "page/commands/base/Command.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/runtime/Log.h"
#include "page/commands/base/IController.h"

namespace tristate {

void Command::onCompleted(const std::any& value) {
    if (completed_) {
        engine::logLine("[Command] " + className() + " reported a second time; ignored");
        return;
    }
    // Set before destroy(), so a report made during the clean-up is already ignored.
    completed_ = true;
    destroy();
    IController* c = controller_;
    if (!c) return;
    // Keeps this command alive through the report, even when the controller
    // goes away inside onCompletedCommand.
    ICommandPtr hold = c->releaseCommand(*this);
    c->onCompletedCommand(*this, value);
}

std::string Command::className() const {
    const char* raw = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : raw;
    std::free(demangled);
    // "tristate::InitLoadingScreenCommand" has its last "::" at 8, so the name starts at 10. A
    // name without "::" is returned whole.
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace tristate
