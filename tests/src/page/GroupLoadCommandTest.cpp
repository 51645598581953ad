// A start-up step whose asset group never completes: logged after the timeout,
// and the chain stays in order (the step completes only with its group).
#include <gtest/gtest.h>

#include <memory>

#include "engine/display/Framework.h"
#include "engine/runtime/Log.h"
#include "managers/LoadManager.h"
#include "page/StartClass.h"
#include "page/commands/GroupLoadCommand.h"
#include "page/commands/base/SpriteController.h"

using namespace tristate;

namespace {

// The start callback is empty, so the step begins waiting without loading anything. The test
// searches the log for this class name, so renaming the class means changing that search text too.
class WaitingCommand : public GroupLoadCommand {
public:
    void execute() override {
        waitForGroup(
            "the test group", [] {}, [this] { onCompleted(); });
    }
};

// Counts completions and starts no following command, so the number shows exactly how often the
// step reported.
class Counting : public SpriteController {
public:
    void onCompletedCommand(ICommand&, const std::any&) override { ++completions; }
    int completions = 0;
};

}  // namespace

TEST(GroupLoadCommand, AGroupThatNeverCompletesIsLoggedAndTheStepWaits) {
    engine::setLogEcho(false);
    std::vector<std::string> lines;
    int sink = engine::addLogSink([&](std::string_view line) { lines.emplace_back(line); });
    engine::display::Framework fw([] { return engine::display::makeSprite(); }, 1024, 640);
    fw.start();
    // Has to exist before the command runs: the step's completion hangs on this manager's COMPLETE
    // event.
    StartClass::startLoadManager = std::make_shared<LoadManager>();
    auto controller = std::make_shared<Counting>();
    auto command = std::make_shared<WaitingCommand>();
    controller->setCommand(command, true);

    fw.advanceTime(GroupLoadCommand::TIMEOUT - 1);
    EXPECT_FALSE(command->timedOut());
    // Together with the advance above this makes TIMEOUT + 1, so the two checks lie on either side
    // of the limit.
    fw.advanceTime(2);
    EXPECT_TRUE(command->timedOut());
    EXPECT_EQ(controller->completions, 0);
    fw.advanceTime(GroupLoadCommand::TIMEOUT * 2);  // logged once only
    int timeoutLines = 0;
    for (const auto& l : lines)
        if (l.find("WaitingCommand still waiting for the test group") != std::string::npos) ++timeoutLines;
    EXPECT_EQ(timeoutLines, 1);
    // The group arrives late: the step completes then, once.
    StartClass::startLoadManager->remove(1);
    EXPECT_EQ(controller->completions, 1);
    // The listener is gone after completion, so a later COMPLETE cannot finish the step a second
    // time.
    EXPECT_EQ(StartClass::startLoadManager->dispatcher()->hasEventListener(LoadManager::COMPLETE), false);

    // The sink writes into the local lines by reference and must be removed before that vector is
    // destroyed.
    engine::removeLogSink(sink);
    StartClass::resetStatics();
    engine::setLogEcho(true);
}
