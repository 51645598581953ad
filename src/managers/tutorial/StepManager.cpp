/*
 * Plays a chain of steps driven by gameplay events. init() subscribes to the bus and builds the
 * steps; while the chain runs, dispatchStepEvent() passes bus events to the machine's own
 * listeners, where startNextStep() completes the current step and starts the one after it.
 * startThisStep() adds a step's listeners and completeNowStep() removes them. steps_ owns the
 * steps, so the raw start, now and end pointers stay valid until dispose() clears them.
 */
#include "managers/tutorial/StepManager.h"

#include "Options.h"
#include "events/ControlScheme.h"
#include "constants/StepStatus.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Trace.h"
#include "managers/EventStatisticManager.h"
#include "managers/tutorial/StepController.h"

namespace tristate {

namespace {
constexpr const char* kBegin = "beginTriggerStep";
constexpr const char* kEnd = "endTriggerStep";

// The "events" param as a list of names; any other value (or a non-text entry) is logged and
// read as no list, so the step never completes by an event.
std::optional<std::vector<std::string>> eventsOf(const engine::formats::Value& params, const std::string& step) {
    if (!params.is_object()) return std::nullopt;
    const auto it = params.find("events");
    if (it == params.end() || it->is_null()) return std::nullopt;
    std::vector<std::string> names;
    if (it->is_array()) {
        // One non-text entry spoils the whole list: ["a", 3] is logged and dropped, while []
        // passes as an empty list without a log line.
        bool texts = true;
        for (const auto& e : *it) {
            if (!e.is_string()) texts = false;
            else names.push_back(e.get<std::string>());
        }
        if (texts) return names;
    }
    engine::logLine("[StepManager] step " + step + ": \"events\" is not a list of names; no event completes it");
    return std::nullopt;
}

bool eventListUsable(const std::optional<std::vector<std::string>>& events) {
    if (!events || events->empty()) return false;
    for (const auto& name : *events)
        if (name.empty()) return false;
    return true;
}
}  // namespace

StepManager::~StepManager() { dispose(); }

void StepManager::init(const std::vector<std::optional<Records>>& stepObjectsArr,
                       const std::map<int, std::shared_ptr<RectModelNew>>& triggersDic,
                       const std::map<int, engine::formats::Value>& triggersParamDic) {
    startNextStep_ = EventCallback([this](const EventArgs& args) { startNextStep(args); });
    if (Options::eventStatisticManager)
        bus_ =
            Options::eventStatisticManager->subscribe(EventCallback([this](const EventArgs& args) { dispatchStepEvent(args); }));
    for (std::size_t k = 0; k < stepObjectsArr.size(); ++k) {
        // Steps count from 1: entry 0 becomes step "1" and takes the rect and params under key 1,
        // if present.
        const int n = int(k) + 1;
        const auto rect = triggersDic.find(n);
        const auto params = triggersParamDic.find(n);
        engine::formats::Value param = params != triggersParamDic.end() ? params->second : engine::formats::Value();
        // Read here because the params are moved into the step below.
        auto events = eventsOf(param, std::to_string(n));
        addStep(std::make_unique<Step>(std::to_string(n), stepObjectsArr[k], rect != triggersDic.end() ? rect->second : nullptr,
                                       std::move(param), std::move(events), std::make_unique<StepController>()));
    }
}

void StepManager::addStep(std::unique_ptr<Step> step) {
    if (!step) return;
    Step* s = step.get();
    s->onStatus = [this](Step& changed) { traceStep(changed); };
    steps_.push_back(std::move(step));
    if (!start_) {
        // now_ also starts at the first step, and later additions leave it alone.
        start_ = now_ = end_ = s;
        return;
    }
    end_->next = s;
    s->prev = end_;
    end_ = s;
}

std::vector<Step*> StepManager::steps() const {
    std::vector<Step*> out;
    for (const auto& s : steps_) out.push_back(s.get());
    return out;
}

void StepManager::startFirst() { startThisStep(start_); }

void StepManager::startThisStep(Step* step) {
    if (!step) step = start_;
    if (!step || disposed_) return;
    running_ = true;
    if (auto* layer = pictureLayer(); layer && step->visual) layer->addChild(step->visual);
    // A step that is not ready, such as one already used, gets no listeners.
    if (!step->controller() || !step->controller()->onStart()) return;
    if (step->completeEventNameArr)
        for (const auto& name : *step->completeEventNameArr) addEventListener(name, startNextStep_);
    if (step->isOnOff()) {
        addEventListener(kBegin, step->hideCallback());
        addEventListener(kEnd, step->showCallback());
    }
}

// An argument of a type not tested here completes nothing. For step "2", the text "2", an empty
// text, false and 0 all complete it; the text "3", true and the number 2 do not.
bool StepManager::completes(const EventArgs& args, const Step& step) {
    if (args.empty()) return true;
    const std::any& data = args.front();
    if (!data.has_value()) return true;
    if (const auto* text = std::any_cast<std::string>(&data)) return text->empty() || *text == step.name;
    if (const auto* flag = std::any_cast<bool>(&data)) return !*flag;
    if (const auto* i = std::any_cast<int>(&data)) return *i == 0;
    if (const auto* d = std::any_cast<double>(&data)) return *d == 0;
    if (std::any_cast<std::nullptr_t>(&data)) return true;
    return false;
}

// now_ stays on the completed step; with its listeners gone, its events no longer move the chain.
void StepManager::completeNowStep() {
    Step* step = now_;
    if (!step || step->status() != StepStatus::USE) return;
    if (step->isOnOff()) {
        removeEventListener(kBegin, step->hideCallback());
        removeEventListener(kEnd, step->showCallback());
    }
    // Listeners come off before onComplete(), which may dispose the step and with it the event
    // list read here.
    if (step->completeEventNameArr)
        for (const auto& name : *step->completeEventNameArr) removeEventListener(name, startNextStep_);
    if (step->controller()) step->controller()->onComplete();
}

void StepManager::startNextStep(const EventArgs& args) {
    Step* step = now_;
    if (!step || !completes(args, *step)) return;
    completeNowStep();
    Step* next = step->next;
    if (!next) {
        endChain();
        return;
    }
    now_ = next;
    // This check covers successors; startFirst() starts the first step whatever its list holds.
    if (eventListUsable(next->completeEventNameArr)) startThisStep(next);
    else endChain();
}

// The step objects stay owned until dispose(); clearing running_ is what stops further bus events
// from being passed on.
void StepManager::endChain() {
    now_ = nullptr;
    running_ = false;
    if (Options::mainJoystick) Options::mainJoystick->unLockButton();
    engine::trace("tutorialEnd", {{"machine", kind_}});
}

void StepManager::dispatchStepEvent(const EventArgs& nameAndArgs) {
    if (!running_ || nameAndArgs.empty()) return;
    const auto* name = std::any_cast<std::string>(&nameAndArgs.front());
    if (!name || !hasEventListener(*name)) return;  // most events complete no step: nothing is copied
    const std::string event = *name;                // the list below may change under the dispatch
    // The name is cut off: {"x", "2"} reaches the listeners of "x" as {"2"}, the form completes()
    // reads.
    dispatchEventArgs(event, EventArgs(nameAndArgs.begin() + 1, nameAndArgs.end()));
}

void StepManager::traceStep(const Step& step) const {
    if (!engine::Trace::instance().enabled()) return;  // the fields are not even built
    engine::trace("tutorialStep", {{"machine", kind_}, {"step", step.name}, {"status", std::string(step.status())}});
}

void StepManager::dispose() {
    if (disposed_) return;
    // Set first, so after a derived destructor's call the base destructor finds nothing left to
    // do, and startThisStep() refuses from here on.
    disposed_ = true;
    removeAllListener();
    running_ = false;
    bus_.reset();
    // onStatus is still set here, so these disposals can be traced; it is cleared afterwards
    // because it captures this machine.
    for (auto& step : steps_) step->dispose();  // a step that disposed itself stays so
    for (auto& step : steps_) step->onStatus = nullptr;
    steps_.clear();
    start_ = now_ = end_ = nullptr;
}

}  // namespace tristate
