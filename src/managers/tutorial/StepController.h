#pragma once
// The gate through which a step machine moves its step: start only a step that
// is ready, complete only a step in use.
namespace tristate {

class Step;

class StepController {
public:
    Step* parent = nullptr;
    // "readyToUse" -> "use": true; otherwise false and nothing changes.
    bool onStart();
    // "use" -> "done": true; otherwise false and nothing changes.
    bool onComplete();
    void dispose() { parent = nullptr; }
};

}  // namespace tristate
