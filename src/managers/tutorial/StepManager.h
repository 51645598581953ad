#pragma once
// What the tutorial and the hint step machines share: a doubly linked chain of
// steps made from the level data of their layer reader, played one at a time.
// A machine hears the whole gameplay event bus through one catch-all callback;
// while it runs, each event goes to its own named listeners (the current step's
// completion, and for an on/off step its hide and show). A step completes on one
// of its events when the event has no argument (or a false one) or when the
// argument is the step's name; the next step then starts, unless its events list
// is missing, empty or holds the empty name, in which case the chain ends (the
// controls are unlocked, the machine stops listening).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "events/BaseEventDispatcher.h"
#include "events/Subscription.h"
#include "managers/tutorial/Step.h"

namespace engine::display {
class DisplayObjectContainer;
}

namespace tristate {

class RectModelNew;

class StepManager : public BaseEventDispatcher {
public:
    using Records = Step::Records;
    ~StepManager() override;

    // Registers the bus callback and makes step n for each entry n of stepObjectsArr.
    void init(const std::vector<std::optional<Records>>& stepObjectsArr,
              const std::map<int, std::shared_ptr<RectModelNew>>& triggersDic,
              const std::map<int, engine::formats::Value>& triggersParamDic);
    void addStep(std::unique_ptr<Step> step);
    // Starts the first step, if the chain has one.
    void startFirst();
    // Completes the current step without moving the chain on (the finish flower).
    void completeNowStep();

    Step* nowStep() const { return now_; }
    Step* startStep() const { return start_; }
    Step* endStep() const { return end_; }
    bool isRunning() const { return running_; }
    // Every step made, in chain order.
    std::vector<Step*> steps() const;
    // Whether the data completes the current step (the completion rule above).
    static bool completes(const EventArgs& args, const Step& step);

    void dispose() override;

protected:
    // kind: "tutorial" or "hint" (trace and log lines).
    explicit StepManager(std::string kind) : kind_(std::move(kind)) {}
    // The world layer the steps' containers go on.
    virtual engine::display::DisplayObjectContainer* pictureLayer() const = 0;
    // The bus callback: while running, the event goes to the machine's own listeners.
    void dispatchStepEvent(const EventArgs& nameAndArgs);
    // The end of the chain.
    void endChain();

private:
    void startThisStep(Step* step = nullptr);
    void startNextStep(const EventArgs& args);
    void traceStep(const Step& step) const;

    std::string kind_;
    std::vector<std::unique_ptr<Step>> steps_;
    Step* start_ = nullptr;
    Step* now_ = nullptr;
    Step* end_ = nullptr;
    bool running_ = false;
    bool disposed_ = false;
    Subscription bus_;
    EventCallback startNextStep_;
};

}  // namespace tristate
