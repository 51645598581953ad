/*
 * Checks how a command and the controller running it work together, by comparing a journal of
 * events with the exact order expected. StepCommand writes its execution, its destroy() call and
 * its real deletion; Chain and Manager write each report they hear, then call a hook through which
 * a test starts a further step or drops the controller. setCommand runs a command at once when its
 * second argument is true, otherwise the command stays pending until executeCommand. The journal
 * is shared by reference, so it is declared before the objects that write to it and outlives them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "page/commands/base/BaseController.h"
#include "page/commands/base/Command.h"
#include "page/commands/base/SpriteController.h"

using namespace tristate;

namespace {

using Journal = std::vector<std::string>;

// Writes what happens to it; completes at once when `immediate` is set.
class StepCommand : public Command {
public:
    StepCommand(Journal& journal, std::string name, bool immediate = false)
        : journal_(journal), name_(std::move(name)), immediate_(immediate) {}
    // Unlike destroy(), this marks the moment the last owner lets go, so the journal shows how
    // long a command outlives its report.
    ~StepCommand() override { journal_.push_back(name_ + " gone"); }
    void execute() override {
        journal_.push_back("execute " + name_);
        // Completing here nests the controller's reaction, and a step it starts, inside this
        // execute() call.
        if (immediate_) onCompleted();
    }
    void destroy() override { journal_.push_back("destroy " + name_); }
    const std::string& name() const { return name_; }

private:
    Journal& journal_;
    std::string name_;
    bool immediate_;
};

// A root-like controller: each completion may start the next step.
class Chain : public SpriteController {
public:
    explicit Chain(Journal& journal) : journal_(journal) {}
    void onCompletedCommand(ICommand& command, const std::any&) override {
        // The cast is unchecked: only StepCommand objects may be given to this controller.
        auto& step = static_cast<StepCommand&>(command);
        journal_.push_back("completed " + step.name());
        // Called after the entry is written, so whatever a new step writes follows "completed".
        // With no hook set the chain ends here.
        if (next) next(step);
    }
    std::function<void(StepCommand&)> next;

private:
    Journal& journal_;
};

class Manager : public BaseController {
public:
    explicit Manager(Journal& journal) : journal_(journal) {}
    void onCompletedCommand(ICommand& command, const std::any&) override {
        journal_.push_back("completed " + static_cast<StepCommand&>(command).name());
        // Must stay last: the hook may delete this manager, after which no member can be touched.
        if (onDone) onDone();
    }
    std::function<void()> onDone;

private:
    Journal& journal_;
};

}  // namespace

TEST(Command, ReportsOnceAndDestroysBeforeTheControllerHears) {
    Journal j;
    auto chain = std::make_shared<Chain>(j);
    std::weak_ptr<StepCommand> weak;
    {
        auto load = std::make_shared<StepCommand>(j, "load");
        weak = load;
        chain->setCommand(load, true);
        EXPECT_EQ(load->controller(), chain.get());
    }
    // Forgotten as the pending one, but still alive until it reports.
    EXPECT_EQ(chain->pendingCommand(), nullptr);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(chain->runningCommands(), 1u);

    engine::LogCapture log;
    // The controller drops its share after the first report, so this pointer keeps the object
    // alive for the second call.
    auto command = weak.lock();
    command->onCompleted();
    command->onCompleted();
    EXPECT_EQ(j, (Journal{"execute load", "destroy load", "completed load"}));
    EXPECT_TRUE(log.contains("StepCommand reported a second time; ignored"));
    EXPECT_EQ(chain->runningCommands(), 0u);
    command.reset();
    EXPECT_TRUE(weak.expired()) << "the controller let go of the reported command";
}

TEST(Command, ChainRunsStepsInOrderAlsoWhenTheyCompleteAtOnce) {
    Journal j;
    auto chain = std::make_shared<Chain>(j);
    // Weak, so that the test does not delay the "second gone" entry.
    std::weak_ptr<StepCommand> second;
    chain->next = [&](StepCommand& done) {
        if (done.name() == "first") {
            auto s = std::make_shared<StepCommand>(j, "second");
            second = s;
            chain->setCommand(s, true);
        } else if (done.name() == "second") {
            chain->setCommand(std::make_shared<StepCommand>(j, "third", true), true);
        }
    };
    chain->setCommand(std::make_shared<StepCommand>(j, "first", true), true);
    // "first gone" comes last because the second step starts inside the first one's report, while
    // the first is still held by the call that ran it.
    EXPECT_EQ(j, (Journal{"execute first", "destroy first", "completed first", "execute second", "first gone"}));
    EXPECT_EQ(chain->runningCommands(), 1u);

    // The waiting step completes later, as from a load callback.
    j.clear();
    second.lock()->onCompleted();
    // The third step runs and dies inside the second one's report; the temporary from lock() holds
    // the second until the whole statement ends.
    EXPECT_EQ(j, (Journal{"destroy second", "completed second", "execute third", "destroy third", "completed third", "third gone",
                          "second gone"}));
    EXPECT_EQ(chain->runningCommands(), 0u);
    EXPECT_EQ(chain->pendingCommand(), nullptr);
}

TEST(Command, PendingCommandWaitsAndAReplacedOneIsDetached) {
    Journal j;
    auto chain = std::make_shared<Chain>(j);
    auto a = std::make_shared<StepCommand>(j, "a");
    auto b = std::make_shared<StepCommand>(j, "b");
    chain->setCommand(a);
    EXPECT_EQ(chain->pendingCommand(), a.get());
    EXPECT_EQ(j, Journal{});
    chain->setCommand(b);
    EXPECT_EQ(a->controller(), nullptr);
    a->onCompleted();  // reports to nobody
    chain->executeCommand();
    chain->executeCommand();  // nothing pending: nothing runs
    b->onCompleted();
    // The replaced command never executes. Its one "destroy a" comes from its own report, as
    // replacing it only detaches it.
    EXPECT_EQ(j, (Journal{"destroy a", "execute b", "destroy b", "completed b"}));
}

TEST(Command, BaseControllerDropsItsListenersOnExecute) {
    Journal j;
    Manager manager(j);
    int heard = 0;
    manager.addEventListener("change", [&](engine::display::Event&) { ++heard; });
    manager.executeCommand();  // nothing pending: the listeners go all the same
    manager.dispatchEventWith("change");
    EXPECT_EQ(heard, 0);

    manager.addEventListener("change", [&](engine::display::Event&) { ++heard; });
    manager.setCommand(std::make_shared<StepCommand>(j, "mode", true), true);
    manager.dispatchEventWith("change");
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(j, (Journal{"execute mode", "destroy mode", "completed mode", "mode gone"}));
}

TEST(Command, ControllerGoingAwayFirstIsSafe) {
    Journal j;
    // A controller disposed while its command waits: the command is destroyed
    // and detached, and its late report reaches nobody.
    std::shared_ptr<StepCommand> waiting = std::make_shared<StepCommand>(j, "waiting");
    {
        auto chain = std::make_shared<Chain>(j);
        chain->setCommand(waiting, true);
    }
    EXPECT_EQ(waiting->controller(), nullptr);
    waiting->onCompleted();
    // The first destroy comes from the controller's end, the second from the late report. No
    // "gone" entry yet, since the test still holds the command.
    EXPECT_EQ(j, (Journal{"execute waiting", "destroy waiting", "destroy waiting"}));

    // A controller that ends its own life when it hears the report.
    Journal k;
    auto manager = std::make_unique<Manager>(k);
    manager->onDone = [&] { manager.reset(); };
    manager->setCommand(std::make_shared<StepCommand>(k, "last", true), true);
    // The manager was deleted while setCommand was still running, and "last gone" shows the
    // command outliving it.
    EXPECT_EQ(manager, nullptr);
    EXPECT_EQ(k, (Journal{"execute last", "destroy last", "completed last", "last gone"}));
}
