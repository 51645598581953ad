/*
 * Lets a command wait for an asset group: a listener on the shared counter ends the wait, while a
 * timer only reports a slow one. Completion stops the timer and then runs the stored callback,
 * which may destroy the command's subscriptions.
 */
#include "page/commands/GroupLoadCommand.h"

#include "engine/display/Framework.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "managers/LoadManager.h"
#include "page/StartClass.h"

namespace tristate {

void GroupLoadCommand::traceStart() {
    engine::logLine("start " + className());
    engine::trace("command", {{"name", className()}, {"phase", "start"}});
}

void GroupLoadCommand::waitForGroup(const std::string& group, const std::function<void()>& load,
                                    std::function<void()> onComplete) {
    auto counter = StartClass::startLoadManager;
    if (!counter || !counter->dispatcher()) {
        engine::logLine("[" + className() + "] no load counter; " + group + " is not awaited");
        if (load) load();
        // Runs before waitForGroup() returns, so a command may already be completed when its
        // execute() continues.
        onComplete();
        return;
    }
    onComplete_ = std::move(onComplete);
    EventCallback listener([this, counter] {
        if (counter->dispatcher()) counter->dispatcher()->removeEventListeners();
        stopWaiting();
        // Moved to a local first: the callback may reach destroy(), which clears onComplete_ and
        // would otherwise destroy the function while it runs.
        auto done = std::move(onComplete_);
        onComplete_ = nullptr;
        if (done) done();
    });
    // Set before the load starts, so a load that completes at once finds the timer and stops it.
    if (auto* fw = engine::display::Framework::current()) {
        std::string name = className();
        timer_ = fw->juggler().subscribeDelayCall(
            [this, name, group] {
                timedOut_ = true;
                engine::logLine("[StartClass] " + name + " still waiting for " + group + " after " +
                                std::to_string(static_cast<int>(TIMEOUT)) + " s; the loading overlay stays");
                engine::trace("commandTimeout", {{"name", name}, {"group", group}});
            },
            TIMEOUT);
    }
    loaded_ = counter->dispatcher()->subscribe(LoadManager::COMPLETE, listener);
    counter->start(1);
    if (load) load();
}

void GroupLoadCommand::stopWaiting() { timer_.reset(); }

void GroupLoadCommand::destroy() {
    stopWaiting();
    loaded_.reset();
    onComplete_ = nullptr;
}

}  // namespace tristate
