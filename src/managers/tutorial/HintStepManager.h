#pragma once
// The level's hints: the chain of the level document's "HintStep" + n layers and
// "HintTrigger" rects, shown on the level's hint layer, which stays hidden until
// the player taps the hint button; the chain runs either way
// (Options::hintStepManager while a level runs).
#include "managers/tutorial/StepManager.h"

namespace tristate {

class HintStepManager : public StepManager {
public:
    HintStepManager() : StepManager("hint") {}
    ~HintStepManager() override { dispose(); }
    bool isUseHint() const { return isRunning(); }
    void dispatchHintEvent(const EventArgs& nameAndArgs) { dispatchStepEvent(nameAndArgs); }
    void endHint() { endChain(); }

protected:
    engine::display::DisplayObjectContainer* pictureLayer() const override;
};

}  // namespace tristate
